/*
 * Builds the navigation strip at the window's left edge and keeps its look in step with the theme,
 * the current page and the folded state. buildSidebar creates the widgets once and ends by styling
 * them and connecting the signals. restyleSidebar sets the colours that depend on the theme alone,
 * then calls applySidebarState, which sets what also depends on sidebarExpanded. updateActiveNav
 * marks the entry of the page shown in the stack. These methods share navEntries, whose first
 * three places have a fixed meaning, and find some widgets again by object name.
 */
#include "mainwindow.h"
#include "sidebarwidths.h"

#include "theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

// An 18 × 18 navigation or menu icon in one colour, drawn at twice the size for dense
// screens. Drawn rather than taken from a font: emoji fonts are missing on many systems.
QPixmap navPixmap(const QString& key, const QColor& colour) {
    // 36 device pixels at a ratio of 2 give the painter a space of 18 × 18 units, so the
    // coordinates below run from 0 to 18 with the centre at (9, 9).
    QPixmap pm(36, 36);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Puts the empty brush back afterwards, so that outlines drawn later stay hollow.
    const auto filledCircle = [&](const QRectF& r) {
        p.setBrush(colour);
        p.drawEllipse(r);
        p.setBrush(Qt::NoBrush);
    };

    // A key that matches no branch gives a fully transparent pixmap, not a null one: the button
    // keeps the icon's space but shows nothing in it.
    if (key == QLatin1String("box")) {
        p.drawRoundedRect(QRectF(3, 3, 12, 12), 1.5, 1.5);
        p.drawEllipse(QRectF(6, 6.7, 6, 6));
        filledCircle(QRectF(8.1, 8.8, 1.8, 1.8));
    } else if (key == QLatin1String("db")) {
        p.drawEllipse(QRectF(4, 2.5, 10, 4));
        p.drawLine(QPointF(4, 4.5), QPointF(4, 13.5));
        p.drawLine(QPointF(14, 4.5), QPointF(14, 13.5));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. 2880
        // is 180°, so the arc starts at the left, runs half a turn and draws the lower half of the
        // ellipse.
        p.drawArc(QRectF(4, 11.5, 10, 4), 2880, 2880);
        p.drawArc(QRectF(4, 7, 10, 4), 2880, 2880);
    } else if (key == QLatin1String("pencil")) {
        p.drawLine(QPointF(5, 13), QPointF(11.6, 6.4));
        p.drawLine(QPointF(7, 15), QPointF(13.6, 8.4));
        p.drawLine(QPointF(11.6, 6.4), QPointF(13.6, 8.4));
        p.drawLine(QPointF(5, 13), QPointF(4.2, 15.8));
        p.drawLine(QPointF(4.2, 15.8), QPointF(7, 15));
    } else if (key == QLatin1String("gear")) {
        p.drawEllipse(QRectF(5.4, 5.4, 7.2, 7.2));
        filledCircle(QRectF(7.8, 7.8, 2.4, 2.4));
        // Eight teeth, 45° apart, each a short line from radius 4.4 to 6.2 around the centre. For
        // k = 0 it runs from (13.4, 9) to (15.2, 9), clear of the ring, whose radius is 3.6.
        for (int k = 0; k < 8; ++k) {
            const double a = k * std::numbers::pi / 4;
            const double c = std::cos(a), s = std::sin(a);
            p.drawLine(QPointF(9 + 4.4 * c, 9 + 4.4 * s), QPointF(9 + 6.2 * c, 9 + 6.2 * s));
        }
    } else if (key == QLatin1String("book")) {
        p.drawLine(QPointF(9, 4.8), QPointF(9, 13.4));
        QPainterPath path;
        path.moveTo(9, 4.8);
        path.cubicTo(7.2, 3.5, 4.8, 3.5, 3.2, 4.5);
        path.lineTo(3.2, 12.4);
        path.cubicTo(4.8, 11.5, 7.2, 11.5, 9, 13.4);
        // Starts a second subpath back at the top of the spine. Without the move the right page
        // would continue from the foot of the left one and add a stray curve.
        path.moveTo(9, 4.8);
        path.cubicTo(10.8, 3.5, 13.2, 3.5, 14.8, 4.5);
        path.lineTo(14.8, 12.4);
        path.cubicTo(13.2, 11.5, 10.8, 11.5, 9, 13.4);
        p.drawPath(path);
    } else if (key == QLatin1String("info")) {
        p.drawEllipse(QRectF(2.7, 2.7, 12.6, 12.6));
        filledCircle(QRectF(8.1, 5, 1.8, 1.8));
        // The stem's pen is as wide as the dot's diameter, 1.8, so the two parts of the letter
        // match.
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(9, 8.3), QPointF(9, 12.4));
    } else if (key == QLatin1String("bolt")) {
        const QPointF bolt[] = {{10.6, 2.2}, {4.6, 10.2}, {8.8, 10.2},
                                {7.4, 15.8}, {13.4, 7.8}, {9.2, 7.8}};
        p.drawPolygon(bolt, 6);
    } else if (key == QLatin1String("scope")) {
        // A microscope: the tilted tube with its eyepiece, the stage, the arm and the foot.
        const QPointF tube[] = {{5.6, 4.6}, {8.2, 2.8}, {11.6, 8.0}, {9.0, 9.8}};
        p.drawPolygon(tube, 4);
        p.drawLine(QPointF(4.6, 3.6), QPointF(7.0, 2.0));
        p.drawLine(QPointF(10.3, 8.9), QPointF(11.2, 10.6));
        p.drawLine(QPointF(7.8, 12.2), QPointF(12.6, 12.2));
        QPainterPath arm;
        arm.moveTo(10.4, 5.2);
        arm.cubicTo(15.4, 6.6, 15.6, 12.6, 12.2, 15.2);
        p.drawPath(arm);
        p.drawLine(QPointF(4.4, 15.4), QPointF(14.4, 15.4));
    } else if (key == QLatin1String("clipboard")) {
        p.drawRoundedRect(QRectF(4, 3.6, 10, 12.2), 1.5, 1.5);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(6.6, 2.2, 4.8, 2.8), 0.8, 0.8);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(6.5, 8.2), QPointF(11.5, 8.2));
        p.drawLine(QPointF(6.5, 10.6), QPointF(11.5, 10.6));
        p.drawLine(QPointF(6.5, 13.0), QPointF(9.8, 13.0));
    }
    return pm;
}

} // namespace

// Needs sidebar and stack to exist already. Widgets are added from top to bottom, and the order of
// the addNav calls also fixes the indexes in navEntries, so a new entry placed before the first
// three would break updateActiveNav.
void MainWindow::buildSidebar() {
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(sidebarwidths::kExpanded);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The logo folds and unfolds the sidebar; its label lets the clicks through to the button.
    titleButton = new QPushButton;
    titleButton->setObjectName(QStringLiteral("appTitle"));
    titleButton->setFlat(true);
    titleButton->setCursor(Qt::PointingHandCursor);
    auto* logo = new QLabel;
    // This name is how applySidebarState and restyleSidebar find the logo label again, as no
    // member points to it. Renaming it here alone would leave the logo without text, silently,
    // because both skip a label they cannot find.
    logo->setObjectName(QStringLiteral("appTitleInner"));
    logo->setTextFormat(Qt::RichText);
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* logoLayout = new QHBoxLayout(titleButton);
    // Starting values only: applySidebarState sets the margins again for each state, and the
    // unfolded ones there are these same four numbers.
    logoLayout->setContentsMargins(14, 20, 4, 6);
    logoLayout->addWidget(logo);
    connect(titleButton, &QPushButton::clicked, this, &MainWindow::toggleSidebar);
    layout->addWidget(titleButton);

    subtitleLabel = new QLabel(QStringLiteral("  T/S Parameter Tool"));
    subtitleLabel->setObjectName(QStringLiteral("appSub"));
    layout->addWidget(subtitleLabel);

    const auto addSeparator = [&] {
        auto* sep = new QFrame;
        sep->setObjectName(QStringLiteral("sidebarSep"));
        sep->setFrameShape(QFrame::HLine);
        layout->addWidget(sep);
    };
    addSeparator();

    const auto addNav = [&](const QString& label, const QString& icon) {
        auto* button = new QPushButton(label);
        button->setObjectName(QStringLiteral("sidebarNav"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
        // The caption is kept beside the button because folding empties the button's own text;
        // unfolding restores it from here.
        navEntries.append({button, icon, label});
        return button;
    };

    QPushButton* enclosureNav = addNav(QStringLiteral("Enclosure Model"), QStringLiteral("box"));
    enclosureNav->setToolTip(QStringLiteral("Enclosure Model  (Ctrl+1)"));
    QPushButton* databaseNav = addNav(QStringLiteral("Driver Database"), QStringLiteral("db"));
    databaseNav->setToolTip(QStringLiteral("Driver Database  (Ctrl+2)"));

    auto* newEntryNav = new QPushButton(QStringLiteral("New Entry  ▾"));
    newEntryNav->setObjectName(QStringLiteral("sidebarNav"));
    newEntryNav->setFlat(true);
    newEntryNav->setCursor(Qt::PointingHandCursor);
    layout->addWidget(newEntryNav);
    // The label is stored without the arrow. applySidebarState compares it with exactly this text
    // to decide whether to append the arrow again, so both places must change together.
    navEntries.append({newEntryNav, QStringLiteral("pencil"), QStringLiteral("New Entry")});

    // Exclusive by hand: updateActiveNav checks the one that matches the current page.
    for (QPushButton* b : {enclosureNav, databaseNav, newEntryNav}) {
        // Just these three stand for pages and can stay marked. The entries made further down
        // start an action and remain uncheckable.
        b->setCheckable(true);
        b->setAutoExclusive(false);
    }

    // The object name lets applySidebarState find the menu and repaint its icons when the theme
    // changes.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebarMenu"));
    // The keys in the texts are labels only; the window's shortcuts carry them. Each action's
    // data is the key of its drawn icon (applySidebarState paints it in the theme's colours).
    const auto addEntry = [menu](const QString& text, const QString& icon) {
        QAction* action = menu->addAction(text);
        action->setData(icon);
        return action;
    };
    // The part of the text after the tab is shown by QMenu in its shortcut column.
    connect(addEntry(QStringLiteral("Quick Measurement\tCtrl+3"), QStringLiteral("bolt")),
            &QAction::triggered, this, &MainWindow::showQuickMeasurement);
    connect(addEntry(QStringLiteral("Guided Wizard\tCtrl+5"), QStringLiteral("scope")),
            &QAction::triggered, this, &MainWindow::launchWizard);
    // A separator is an action too, but carries no data; applySidebarState recognises it by that
    // and leaves it without an icon.
    menu->addSeparator();
    connect(addEntry(QStringLiteral("Manual / Datasheet\tCtrl+4"), QStringLiteral("clipboard")),
            &QAction::triggered, this, &MainWindow::showDatasheetEntry);
    connect(newEntryNav, &QPushButton::clicked, this, [this, menu, newEntryNav] {
        // Opens at the button's lower left corner and blocks until the menu closes. A chosen
        // action has run by then, so the marking below is taken from the page it led to, or from
        // the old page if the menu was dismissed.
        menu->exec(newEntryNav->mapToGlobal(QPoint(0, newEntryNav->height())));
        // The click toggled the button; put the marking back to the current page.
        updateActiveNav();
    });

    addSeparator();

    QPushButton* settingsNav = addNav(QStringLiteral("Advanced Settings"), QStringLiteral("gear"));
    settingsNav->setToolTip(QStringLiteral("Advanced Settings  (Ctrl+,)"));
    QPushButton* educateNav = addNav(QStringLiteral("Educate"), QStringLiteral("book"));
    educateNav->setToolTip(
        QStringLiteral("Open the interactive Thiele/Small report in your browser"));
    QPushButton* aboutNav = addNav(QStringLiteral("About"), QStringLiteral("info"));
    aboutNav->setToolTip(QStringLiteral("About  (F1)"));

    // Takes up the spare height, which holds the database summary and the version at the bottom
    // edge.
    layout->addStretch();
    dbInfoLabel = new QLabel;
    dbInfoLabel->setObjectName(QStringLiteral("appSub"));
    dbInfoLabel->setWordWrap(true);
    layout->addWidget(dbInfoLabel);

    versionButton =
        new QPushButton(QStringLiteral("Version ") + QCoreApplication::applicationVersion());
    versionButton->setObjectName(QStringLiteral("sidebarVersion"));
    versionButton->setFlat(true);
    versionButton->setCursor(Qt::PointingHandCursor);
    versionButton->setToolTip(QStringLiteral("What's new in this version"));
    connect(versionButton, &QPushButton::clicked, this, &MainWindow::showWhatsNew);
    layout->addWidget(versionButton);

    connect(enclosureNav, &QPushButton::clicked, this, &MainWindow::showEnclosureModel);
    connect(databaseNav, &QPushButton::clicked, this, &MainWindow::showDatabase);
    connect(settingsNav, &QPushButton::clicked, this, &MainWindow::showAdvancedSettings);
    connect(educateNav, &QPushButton::clicked, this, &MainWindow::openReferenceDocument);
    connect(aboutNav, &QPushButton::clicked, this, &MainWindow::showAbout);
    // Connected after the page slots, and Qt calls slots in the order of connection, so the
    // marking sees the new page. The stack's signal is not enough: a click on the entry of the
    // page already shown unchecks its button while the stack does not change and emits nothing.
    connect(enclosureNav, &QPushButton::clicked, this, &MainWindow::updateActiveNav);
    connect(databaseNav, &QPushButton::clicked, this, &MainWindow::updateActiveNav);

    // Comes after the last widget is made, because the styling dereferences the title, subtitle,
    // summary and version widgets without a check, and the menu must exist to receive its icons.
    restyleSidebar();

    // Covers page changes that do not start with a click here, such as those from the keyboard
    // shortcuts. The direct call after it marks the starting page, for which no change is
    // signalled.
    connect(stack, &QStackedWidget::currentChanged, this, &MainWindow::updateActiveNav);
    updateActiveNav();
    connect(&Theme::instance(), &Theme::themeChanged, this, &MainWindow::restyleSidebar);
}

// Works by position: entry 0 is the enclosure page, 1 the driver list and its detail page, 2 both
// entry forms. With DriverDetailPage current, only entry 1 ends up checked; on a page outside
// these groups all three are cleared. setChecked emits no clicked signal, so this does not call
// itself through the connections above.
void MainWindow::updateActiveNav() {
    if (navEntries.size() < 3) return;
    const int i = stack->currentIndex();
    navEntries[0].button->setChecked(i == EnclosurePage);
    navEntries[1].button->setChecked(i == DriverListPage || i == DriverDetailPage);
    navEntries[2].button->setChecked(i == QuickEntryPage || i == DatasheetPage);
}

// Sets the whole look from sidebarExpanded and the theme and keeps nothing from the previous call,
// so it may run repeatedly and in either state. It leaves the width alone: callers that change the
// state set that themselves, as toggleSidebar and restoreWindowState do.
void MainWindow::applySidebarState() {
    const bool expanded = sidebarExpanded;
    const Theme& t = Theme::instance();
    const QString accent = t.accent().name();
    const QString secondary = t.textSecondary().name();
    const QString primary = t.textPrimary().name();
    const QString onAccent = t.textOnAccent().name();
    const QString hoverBg = (t.mode() == Theme::Light ? t.sunkenBg() : t.panelBg()).name();

    // The first two letters take the accent colour and the rest the secondary one; folded, just
    // "Ka" is left, which fits the narrow strip.
    const QString name = QStringLiteral("Kalvex");
    if (auto* logo = titleButton->findChild<QLabel*>(QStringLiteral("appTitleInner"))) {
        if (expanded) {
            logo->setText(QStringLiteral("<span style=\"color:%1\">%2</span>"
                                         "<span style=\"color:%3\">%4</span>")
                              .arg(accent, name.left(2), secondary, name.mid(2)));
        } else {
            logo->setText(QStringLiteral("<div align=\"center\"><span style=\"color:%1\">%2"
                                         "</span></div>")
                              .arg(accent, name.left(2)));
        }
    }
    if (expanded) {
        titleButton->setStyleSheet(
            QStringLiteral("QPushButton { background:transparent; border:none; text-align:left;  "
                           "font-size:20pt; font-weight:bold;  padding:20px 4px 6px 14px; "
                           "letter-spacing:-1px; }QPushButton:hover { background:%1; }")
                .arg(hoverBg));
    } else {
        titleButton->setStyleSheet(
            QStringLiteral("QPushButton { background:transparent; border:none;  padding:14px 0 "
                           "6px 0; }QPushButton:hover { background:%1; }")
                .arg(hoverBg));
    }

    // A push button sizes itself by its own text, not by the layout inside it; without this
    // the folded button is shorter than the logo label and cuts it off. Folded, the two
    // letters need the strip's whole width to stay whole and centred.
    if (QLayout* logoLayout = titleButton->layout()) {
        logoLayout->setContentsMargins(expanded ? 14 : 0, 20, expanded ? 4 : 0, 6);
        // Read after the margins are set, since the layout's minimum size includes them: 20 above
        // and 6 below the label in both states.
        titleButton->setMinimumHeight(logoLayout->minimumSize().height());
    }

    // Hidden widgets give up their place in the layout, so the navigation entries move up when the
    // strip folds.
    subtitleLabel->setVisible(expanded);
    dbInfoLabel->setVisible(expanded);
    versionButton->setVisible(expanded);

    // The accent is passed twice, as %3 for text and border and as %4 for the pressed background.
    // The unchecked state has a transparent border 3 px wide, so that checking an entry colours
    // the border without shifting its icon and caption.
    const QString navStyle =
        expanded ? QStringLiteral(
                       "QPushButton { background:transparent; color:%1; border:none;  "
                       "border-left:3px solid transparent;  text-align:left; padding:13px 17px; "
                       "font-size:10pt; }QPushButton:hover { background:%2; color:%3; }"
                       "QPushButton:pressed { background:%4; color:%5; }QPushButton:checked { "
                       "background:%2; color:%3;  border-left:3px solid %3; font-weight:bold; }")
                       .arg(primary, hoverBg, accent, accent, onAccent)
                 : QStringLiteral(
                       "QPushButton { background:transparent; color:%1; border:none;  "
                       "border-left:3px solid transparent;  text-align:center; padding:12px 1px; "
                       "font-size:14pt; }QPushButton:hover { background:%2; color:%3; }"
                       "QPushButton:pressed { background:%4; color:%5; }QPushButton:checked { "
                       "background:%2;  border-left:3px solid %3; }")
                       .arg(primary, hoverBg, accent, accent, onAccent);

    for (const NavEntry& e : std::as_const(navEntries)) {
        e.button->setStyleSheet(navStyle);
        QIcon icon;
        // The Off pixmap serves the unchecked button and the On pixmap the checked one, so the
        // icon follows setChecked without further code. The colours are painted into the pixmaps,
        // which is why a change of theme has to draw them anew.
        icon.addPixmap(navPixmap(e.icon, t.textPrimary()), QIcon::Normal, QIcon::Off);
        icon.addPixmap(navPixmap(e.icon, t.accent()), QIcon::Normal, QIcon::On);
        e.button->setIcon(icon);
        e.button->setIconSize(QSize(18, 18));
        // Folded, an empty text leaves the icon alone in the strip; the tooltips set in
        // buildSidebar still name the entries that have one.
        if (!expanded)
            e.button->setText(QString());
        else if (e.label == QLatin1String("New Entry"))
            e.button->setText(e.label + QStringLiteral("  ▾"));
        else
            e.button->setText(e.label);
    }
    // The New Entry menu's icons, in the menu's text colour and, on the row under the mouse,
    // in its accent.
    if (auto* menu = findChild<QMenu*>(QStringLiteral("sidebarMenu"))) {
        for (QAction* action : menu->actions()) {
            const QString key = action->data().toString();
            if (key.isEmpty()) continue;
            QIcon icon;
            icon.addPixmap(navPixmap(key, t.textPrimary()), QIcon::Normal);
            // Qt takes the Active pixmap for the highlighted row and the Normal one for the
            // others.
            icon.addPixmap(navPixmap(key, t.accent()), QIcon::Active);
            action->setIcon(icon);
        }
    }
}

// Runs at the end of buildSidebar and again at each change of theme. The check covers only a
// missing sidebar; once there is one, the title, subtitle, summary and version widgets must exist
// too.
void MainWindow::restyleSidebar() {
    if (!sidebar) return;
    const Theme& t = Theme::instance();
    const QString muted = t.textMuted().name();
    // The selector limits the background to the panel itself; a bare rule would be inherited by
    // the widgets inside it.
    sidebar->setStyleSheet(
        QStringLiteral("#sidebar { background-color: %1; }").arg(t.sidebarBg().name()));
    if (auto* logo = titleButton->findChild<QLabel*>(QStringLiteral("appTitleInner")))
        logo->setStyleSheet(QStringLiteral(
            "background:transparent; font-size:20pt; font-weight:bold; letter-spacing:-1px;"));
    subtitleLabel->setStyleSheet(
        QStringLiteral("color:%1; font-size:8pt; padding:0 14px 18px 14px;").arg(muted));
    dbInfoLabel->setStyleSheet(
        QStringLiteral("color:%1; font-size:8pt; padding:10px 14px 0 14px;").arg(muted));
    versionButton->setStyleSheet(
        QStringLiteral("QPushButton { background:transparent; border:none; color:%1;  "
                       "text-align:left; font-size:8pt; padding:6px 14px 12px 16px; }"
                       "QPushButton:hover { color:%2; }")
            .arg(muted, t.accent().name()));
    // The separators are looked up by their shared object name, so one added through addSeparator
    // is styled without being registered anywhere.
    const auto seps = sidebar->findChildren<QFrame*>(QStringLiteral("sidebarSep"));
    for (QFrame* sep : seps)
        sep->setStyleSheet(
            QStringLiteral("color:%1; background:%1; max-height:1px;").arg(t.border().name()));
    // Comes with every restyling, because the logo text, the entries' style sheets and the drawn
    // icons hold theme colours as well.
    applySidebarState();
}

// Flips the state first, since applySidebarState reads it. Folding from 210 to 48 strips the
// captions, fixes the new width and then runs the animation; unfolding does the same without the
// first step and brings the captions back when the animation has finished.
void MainWindow::toggleSidebar() {
    const bool wasExpanded = sidebarExpanded;
    sidebarExpanded = !sidebarExpanded;
    int target = sidebarwidths::kExpanded;
    if (wasExpanded) {
        // Texts vanish before the movement when folding, and appear after it when unfolding.
        applySidebarState();
        target = sidebarwidths::kFolded;
    }
    // Read before setFixedWidth, which can resize the sidebar at once and leave no distance to
    // animate.
    const int start = sidebar->width();
    sidebar->setFixedWidth(target);

    auto* anim = new QVariantAnimation(this);
    anim->setStartValue(start);
    anim->setEndValue(target);
    anim->setDuration(180);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int v = value.toInt();
        // The second pane gets what the sidebar and the handle leave: with a splitter 1000 wide
        // and a handle of 5, a sidebar of 48 leaves 947.
        splitter->setSizes({v, splitter->width() - splitter->handleWidth() - v});
    });
    connect(anim, &QVariantAnimation::finished, this, [this] {
        // Asks for the state at the end, not at the start: a second click within the 180 ms may
        // have folded the strip again, and the captions must then stay hidden.
        if (sidebarExpanded) applySidebarState();
    });
    // Each toggle makes its own animation, which deletes itself once it stops, so they do not pile
    // up under the window.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
