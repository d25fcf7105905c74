/*
 * Builds the tabbed About dialog out of HTML strings. createDialog() gets the version's date from
 * releaseDate(), passes both to aboutHtml(), and puts that text, the release notes, the formulas
 * and the shortcuts into read-only browsers made by htmlTab(). The text builders keep no state and
 * touch no widgets, so they can be called without a dialog.
 */
#include "aboutdialog.h"

#include "releasenotes.h"
#include "sensitivity.h"
#include "theme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace about {

namespace {
// Both constants must stay plain ASCII: they are wrapped in QLatin1String below, which would
// garble other characters.
const char* const kDonateUrl = "https://kalvex.app/donate";
const char* const kFeedbackMail = "feedback@kalvex.app";

// The browser is created without a parent. QTabWidget::addTab() takes it over; a caller that gives
// it no parent has to delete it.
QTextBrowser* htmlTab(const QString& html, const QString& objectName) {
    auto* b = new QTextBrowser;
    b->setObjectName(objectName);
    // Hands web and mail links to the desktop; without it QTextBrowser would try to load the
    // target as its own page.
    b->setOpenExternalLinks(true);
    b->setFrameShape(QFrame::NoFrame);
    b->setHtml(html);
    return b;
}
} // namespace

// The texts must match exactly, so "1.2" does not find "1.2.0". The empty result makes aboutHtml()
// drop the date.
QString releaseDate(const QString& version) {
    for (const releasenotes::Release& r : releasenotes::all()) {
        if (r.version == version) return r.date;
    }
    return {};
}

QString aboutHtml(const QString& version, const QString& date) {
    QString html =
        QStringLiteral("<h3>Kalvex</h3><p><b>Version ") + version + QStringLiteral("</b>");
    // The separator goes together with the date: version 1.2 without a date reads just "Version
    // 1.2", with no dangling dot.
    if (!date.isEmpty()) html += QStringLiteral(" &nbsp;&middot;&nbsp; ") + date;
    // Begins by closing the paragraph opened before the version, so the two literals have to
    // change together.
    html += QStringLiteral(
        "</p><p>Loudspeaker Thiele/Small parameter management and enclosure-modelling tool.</p>"
        "<p><b>What it does:</b></p><ul>"
        "<li><b>Driver database</b> &mdash; capture raw impedance and added-mass measurements, "
        "compute the full Thiele/Small parameter set (small- and large-signal), and store drivers "
        "in a local SQLite database with CSV import/export and side-by-side compare views.</li>"
        "<li><b>Measurement entry</b> &mdash; full datasheet form, a minimal quick-entry form, and "
        "a step-by-step wizard that walks through the guided impedance measurements and the "
        "delta-mass procedure.</li>"
        "<li><b>Enclosure modeller</b> &mdash; compare sealed, vented, infinite-baffle, bandpass "
        "and transmission-line designs simultaneously, with SPL, group delay, power, excursion, "
        "port-velocity, impedance and max-SPL plots, plus a port calculator for round and "
        "rectangular ports.</li></ul><hr>");
    html += QStringLiteral(
        "<p><b>Support the project:</b><br>Kalvex is a free, one-person side project. If it has "
        "been useful and you'd like to help keep it actively developed, a small donation of any "
        "amount is genuinely appreciated &mdash; there's no minimum.<br>");
    // arg() works on this literal alone, before the append, so a percent sign in the text gathered
    // so far is not taken for a placeholder.
    html += QStringLiteral("<a href=\"%1\">Make a donation</a></p>").arg(QLatin1String(kDonateUrl));
    // One arg() call fills both %1 places, the link target and the visible text.
    html += QStringLiteral("<p><b>Bugs &amp; feedback:</b><br>Found a bug, or have a feature "
                           "request? Email <a href=\"mailto:%1\">%1</a>.</p>")
                .arg(QLatin1String(kFeedbackMail));
    return html;
}

// The formulas are fixed text, but the constants in them are filled in from `sensitivity` and
// follow it when it changes. %3 stands twice and gets the same value. The density has three
// significant digits (1.184 would show as 1.18), the speed of sound no decimals.
QString formulasHtml() {
    // The air and the reference level are the calculator's own.
    return QStringLiteral(
               "<p><b>Formulae implemented:</b><br>Z₁₂ = √(Rₑ·Zmax)<br>R₀ = Zmax/Rₑ<br>Qms = "
               "fₛ/(f₂−f₁)·√R₀<br>Qes = Qms/(R₀−1)<br>Qts = Qms·Qes/(Qms+Qes)<br>mms = "
               "Δm/((fₛ/f₀)²−1)<br>Rms = 2π·fₛ·mms/Qms<br>BL  = √((Zmax−Rₑ)·Rms)<br>Cms = "
               "1/((2π·fₛ)²·mms)<br>Sᵈ  = π·(Dᵈ/2)²<br>Vas = Cms·ρ·c²·Sᵈ²  (ρ=%1 kg/m³, c=%2 "
               "m/s)<br>Lₑ  = [(Rₑ·20000/(2π·f₃))+0.5]·10⁻³/20<br>η₀  = 4π²·fₛ³·Vas/(c³·Qes),  "
               "SPL = %3 + 10·log₁₀(η₀)  (1 W / 1 m, half space; %3 = 10·log₁₀(ρ·c/(2π·p₀²)), "
               "p₀ = 20 µPa)<br>SPL₂.₈₃ᵥ = SPL₁ᵂ + 10·log₁₀(8/Rₑ)<br>fLe = f₃  (frequency the "
               "Lₑ figure applies at)<br>Znom ≈ Rₑ/0.75 → nearest standard rating  "
               "(1/2/4/6/8/16/32 Ω)</p>")
        .arg(QString::number(sensitivity::kRho, 'g', 3), QString::number(sensitivity::kC, 'f', 0),
             QString::number(sensitivity::kLevelAt1W_dB, 'f', 3));
}

// Plain text that binds no keys: a shortcut changed elsewhere has to be changed here too.
QString shortcutsHtml() {
    return QStringLiteral(
        "<p><b>Global:</b></p><p>Ctrl+1 &mdash; Enclosure model<br>Ctrl+2 &mdash; Driver "
        "database<br>Ctrl+3 &mdash; Quick measurement<br>Ctrl+4 &mdash; Datasheet entry<br>Ctrl+5 "
        "&mdash; Guided wizard<br>Ctrl+, &mdash; Advanced settings<br>F1 &mdash; About</p><p><b>"
        "Enclosure page:</b></p><p>Ctrl+S &mdash; save project<br>Ctrl+O &mdash; load "
        "project</p><p><b>Database page:</b></p><p>Ctrl+F &mdash; focus search<br>Ctrl+click "
        "&mdash; select multiple drivers (2&ndash;4) to compare</p>");
}

QDialog* createDialog(QWidget* parent, const QString& version, bool whatsNew) {
    auto* dlg = new QDialog(parent);
    dlg->setObjectName(QStringLiteral("aboutDialog"));
    dlg->setWindowTitle(QStringLiteral("Kalvex – About"));
    dlg->resize(580, 540);
    auto* layout = new QVBoxLayout(dlg);

    auto* tabs = new QTabWidget(dlg);
    tabs->setObjectName(QStringLiteral("aboutTabs"));
    tabs->addTab(htmlTab(aboutHtml(version, releaseDate(version)), QStringLiteral("aboutText")),
                 QStringLiteral("About"));
    tabs->addTab(htmlTab(releasenotes::html(version), QStringLiteral("whatsNewText")),
                 QStringLiteral("What's new"));
    tabs->addTab(htmlTab(formulasHtml(), QStringLiteral("formulasText")),
                 QStringLiteral("Formulas"));
    tabs->addTab(htmlTab(shortcutsHtml(), QStringLiteral("shortcutsText")),
                 QStringLiteral("Shortcuts"));
    // Index 1 follows from the order of the addTab() calls above; a tab inserted before What's new
    // would shift it.
    if (whatsNew) tabs->setCurrentIndex(1);
    layout->addWidget(tabs);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dlg);
    // The platform's close icon is dark ink that vanishes on the dark theme.
    buttons->button(QDialogButtonBox::Close)->setIcon(Theme::instance().clearIcon());
    // The Close button has the reject role, so the box emits rejected() for it; this connection is
    // what closes the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    layout->addWidget(buttons);
    return dlg;
}

} // namespace about
