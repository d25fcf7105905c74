#pragma once

// What the journeys share: a program started as main() starts it, inside a home folder of its
// own, and the ways a user reaches the window's pages, boxes, buttons, tabs and menus.

#include "driverdb.h"
#include "driverrecord.h"
#include "enclosurewidget.h"
#include "mainwindow.h"
#include "offscreenscreens.h"
#include "ppcore.h"
#include "startup.h"
#include "testsupport.h"
#include "theme.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <cmath>
#include <memory>

namespace journey {

// A home folder that lives as long as the test program: HOME and the XDG folders point into
// it before the application object exists, so settings and the database are real files that
// no user ever owned.
class Home {
public:
    Home() {
        const QString root = m_dir.path();
        qputenv("HOME", QFile::encodeName(root));
        for (const auto& [variable, sub] :
             {std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
              std::pair{"XDG_CACHE_HOME", "/cache"}}) {
            QDir().mkpath(root + QLatin1String(sub));
            qputenv(variable, QFile::encodeName(root + QLatin1String(sub)));
        }
    }
    static QString path() { return QDir::homePath(); }

private:
    QTemporaryDir m_dir;
};

// The driver database file the window opens.
inline QString databasePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/kalvex_drivers.db");
}

// Every folder the program writes to lies inside the temporary home.
inline bool insideHome() {
    const QString home = Home::path();
    return home.startsWith(QDir::tempPath()) && databasePath().startsWith(home) &&
           QSettings().fileName().startsWith(home);
}

// A first start: no database file, no settings, the dark theme, the default speed of sound.
inline void freshStart() {
    const QString db = databasePath();
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(db + suffix);
    QSettings().clear();
    QSettings().sync();
    Theme::instance().setMode(Theme::Dark);
    pp::g_C = 344.0;
}

// The journeys' woofer, Acme W10: fs 30 Hz, Qes 0.4 and Qms 2.8 (Qts = 1.12 / 3.2 = 0.35),
// Vas 50 L, Re 6 Ω, Sd 250 cm².
inline DriverRecord woofer() {
    DriverRecord r;
    r.make = QStringLiteral("Acme");
    r.model = QStringLiteral("W10");
    r.date_measured = QDate(2024, 5, 1);
    r.fs = 30;
    r.Qes = 0.4;
    r.Qms = 2.8;
    r.Qts = 0.35;
    r.Vas = 0.05;
    r.Re = 6;
    r.mms = 0.05;
    r.BL = 10;
    r.Sd = 0.025;
    return r;
}

// The same woofer with its limits: Xmax 8 mm, Xlim 14 mm, Pe 200 W.
inline DriverRecord wooferWithLimits() {
    DriverRecord r = woofer();
    r.Xmax = 8;
    r.Xlim = 14;
    r.Pe = 200;
    return r;
}

// Drivers already in the database before the window opens; their ids in order.
inline QList<int> storeDrivers(QList<DriverRecord> records) {
    QList<int> ids;
    DriverDatabase db;
    if (!db.open()) {
        qWarning() << db.lastError();
        return ids;
    }
    for (DriverRecord& r : records) {
        if (!db.saveDriver(r)) qWarning() << db.lastError();
        ids << r.id;
    }
    db.close();
    return ids;
}

// Runs statements on the database file through a connection of the test's own, as another
// program on the machine would.
inline bool execOnFile(const QStringList& statements) {
    bool ok = true;
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journey_other"));
        other.setDatabaseName(databasePath());
        ok = other.open();
        QSqlQuery q(other);
        for (const QString& s : statements) {
            if (!ok) break;
            ok = q.exec(s);
            if (!ok) qWarning() << q.lastError().text();
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("journey_other"));
    return ok;
}

// Rows of "make|model|fs" read from the file by that other connection, in id order.
inline QStringList storedDrivers() {
    QStringList rows;
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journey_other"));
        other.setDatabaseName(databasePath());
        if (other.open()) {
            QSqlQuery q(other);
            if (q.exec(QStringLiteral("SELECT make, model, fs FROM drivers ORDER BY id")))
                while (q.next())
                    rows << QStringLiteral("%1|%2|%3")
                                .arg(q.value(0).toString(), q.value(1).toString(),
                                     QString::number(q.value(2).toDouble()));
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("journey_other"));
    return rows;
}

// One number of every stored driver, in id order, read by that other connection.
inline QList<double> storedColumn(const QString& column) {
    QList<double> values;
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("journey_other"));
        other.setDatabaseName(databasePath());
        if (other.open()) {
            QSqlQuery q(other);
            // The column name is one of the test's own literals.
            if (q.exec(QStringLiteral("SELECT %1 FROM drivers ORDER BY id").arg(column)))
                while (q.next())
                    values << q.value(0).toDouble();
        }
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("journey_other"));
    return values;
}

// ---- Finding what the user sees -------------------------------------------------------------

template <class T = QWidget> T* named(QWidget* root, const QString& objectName) {
    T* w = root->findChild<T*>(objectName);
    if (!w) qWarning() << "no widget named" << objectName;
    return w;
}

// The button whose text, without the padding blanks, is `text`.
inline QPushButton* button(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text().trimmed() == text) return b;
    qWarning() << "no button" << text;
    return nullptr;
}

// The field of the form row whose label reads `label`; for a row that holds several widgets,
// the first T inside it.
template <class T> T* field(QWidget* root, const QString& label) {
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* l = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* f = form->itemAt(row, QFormLayout::FieldRole);
            auto* caption = l ? qobject_cast<QLabel*>(l->widget()) : nullptr;
            if (!caption || caption->text() != label || !f || !f->widget()) continue;
            if (auto* direct = qobject_cast<T*>(f->widget())) return direct;
            if (auto* inner = f->widget()->findChild<T*>()) return inner;
        }
    }
    qWarning() << "no form row" << label;
    return nullptr;
}

// The spin box whose tooltip starts with `tip`.
template <class T = QDoubleSpinBox> T* byTip(QWidget* root, const QString& tip) {
    for (T* s : root->findChildren<T*>())
        if (s->toolTip().startsWith(tip)) return s;
    qWarning() << "no box with the tip" << tip;
    return nullptr;
}

// The label whose text is exactly `text`.
inline QLabel* label(QWidget* root, const QString& text) {
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

// ---- Acting as the user ---------------------------------------------------------------------

inline bool click(QAbstractButton* b) {
    if (!b || !b->isVisible() || !b->isEnabled()) {
        qWarning() << "cannot click" << (b ? b->text() : QStringLiteral("(none)"));
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    return true;
}

// Clicks into the box (which selects its text) and types over it; Return at the end unless
// `enter` is false (in a dialog Return presses the default button).
inline void type(QAbstractSpinBox* box, const QString& text, bool enter = true) {
    if (!box) return;
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
    if (enter) QTest::keyClick(box, Qt::Key_Return);
}

inline void type(QLineEdit* edit, const QString& text) {
    if (!edit) return;
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Picks an entry of a closed combo from the keyboard: Home when it lies above, then Down until
// it is reached. True when the combo got there (it may move on by itself, as "Manage…" does).
inline bool choose(QComboBox* combo, const QString& text) {
    if (!combo) return false;
    const int row = combo->findText(text);
    if (row < 0) {
        qWarning() << "no entry" << text << "in" << combo->objectName();
        return false;
    }
    if (combo->currentIndex() == row) return true;
    bool reached = false;
    const QMetaObject::Connection watch =
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                         [&reached, row](int index) { reached = reached || index == row; });
    combo->setFocus(Qt::TabFocusReason);
    int at = combo->currentIndex();
    if (row < at) {
        QTest::keyClick(combo, Qt::Key_Home);
        at = 0;
    }
    for (; at < row && !reached; ++at)
        QTest::keyClick(combo, Qt::Key_Down);
    QObject::disconnect(watch);
    return reached;
}

// Clicks the tab whose text is `text`.
inline bool clickTab(QTabBar* bar, const QString& text) {
    if (!bar) return false;
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i).remove(QLatin1Char('&')) != text) continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        return bar->currentIndex() == i;
    }
    qWarning() << "no tab" << text;
    return false;
}

inline bool clickTab(QTabWidget* tabs, const QString& text) {
    return tabs && clickTab(tabs->tabBar(), text);
}

// Clicks a row of a list.
inline void clickRow(QListWidget* list, int row) {
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Opens the "New Entry" menu of the sidebar and clicks the entry that contains `entry`.
inline bool newEntry(MainWindow& w, const QString& entry) {
    QPushButton* opener = button(&w, QStringLiteral("New Entry  ▾"));
    bool picked = false;
    QTimer::singleShot(0, &w, [&picked, entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (!a->text().contains(entry)) continue;
            picked = true;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
        menu->close();
    });
    return click(opener) && picked;
}

// A sidebar entry ("Enclosure Model", "Driver Database", "Advanced Settings", ...).
inline bool sidebar(MainWindow& w, const QString& entry) {
    return click(button(named(&w, QStringLiteral("sidebar")), entry));
}

// ---- Looking at pictures --------------------------------------------------------------------

inline bool nearColour(QRgb pixel, const QColor& c, int tolerance) {
    return std::abs(qRed(pixel) - c.red()) <= tolerance &&
           std::abs(qGreen(pixel) - c.green()) <= tolerance &&
           std::abs(qBlue(pixel) - c.blue()) <= tolerance;
}

// The widget as it is on screen.
inline QImage picture(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Columns of the picture that hold a pixel of this colour: a curve drawn across the plot
// fills hundreds, a legend swatch a dozen.
inline int columnsWith(const QImage& img, const QColor& c, int tolerance = 24) {
    int columns = 0;
    for (int x = 0; x < img.width(); ++x) {
        for (int y = 0; y < img.height(); ++y) {
            if (nearColour(img.pixel(x, y), c, tolerance)) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// Mean height of the coloured pixels in each column (-1 where there is none).
inline QList<double> curveRows(const QImage& img, const QColor& c, int tolerance = 24) {
    QList<double> rows(img.width(), -1.0);
    for (int x = 0; x < img.width(); ++x) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            if (nearColour(img.pixel(x, y), c, tolerance)) {
                sum += y;
                ++n;
            }
        if (n > 0) rows[x] = sum / n;
    }
    return rows;
}

// ---- Reading the texts a widget paints ------------------------------------------------------

// A paint device that keeps every line of text drawn on it, where and in which colour. It
// measures like an image of its size, so a widget lays its text out as on screen.
class TextRecorder : public QPaintDevice {
public:
    struct Run {
        QPointF at; // baseline start, device pixels
        QString text;
        QColor colour;
        double end = 0; // x where the text ends
    };

    explicit TextRecorder(const QSize& size) : m_size(size), m_engine(this) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<Run>& runs() const { return m_runs; }

protected:
    int metric(PaintDeviceMetric m) const override {
        static const QImage like(1, 1, QImage::Format_ARGB32_Premultiplied);
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / like.logicalDpiX());
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / like.logicalDpiY());
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return like.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return like.logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyPen) m_colour = state.pen().color();
            if (state.state() & DirtyTransform) m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QPointF at = m_transform.map(p);
            QList<Run>& runs = m_owner->m_runs;
            // Text that goes on where the last run ended (a glyph from another font) joins it.
            if (!runs.isEmpty() && std::abs(runs.last().at.y() - at.y()) < 0.01 &&
                std::abs(runs.last().end - at.x()) < 0.01) {
                runs.last().text += item.text();
                runs.last().end += item.width();
                return;
            }
            runs.append({at, item.text(), m_colour, at.x() + item.width()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* m_owner;
        QColor m_colour;
        QTransform m_transform;
    };
    QSize m_size;
    mutable Engine m_engine;
    QList<Run> m_runs;
};

// The texts the widget paints, as it paints them on screen.
inline QList<TextRecorder::Run> paintedTexts(QWidget* w) {
    TextRecorder rec(w->size());
    w->render(&rec);
    return rec.runs();
}

inline bool paints(QWidget* w, const QString& text) {
    for (const TextRecorder::Run& r : paintedTexts(w))
        if (r.text == text) return true;
    return false;
}

// ---- Reading files back ---------------------------------------------------------------------

// Output of a tool run to its end; empty when it could not run.
inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The "Pages:" line of pdfinfo; 0 when the file is no PDF.
inline int pdfPages(const QString& path) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return 0;
}

// The text of a PDF with its ligatures spelt out, so that "fi" and "fl" read as typed.
inline QString pdfText(const QString& path) {
    QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.replace(QChar(0xFB01), QStringLiteral("fi"));
    text.replace(QChar(0xFB02), QStringLiteral("fl"));
    return text;
}

} // namespace journey

// main() as the program's own: the temporary home first, then the application object prepared
// as start-up prepares it.
#define KV_JOURNEY_MAIN(TestObject)                                                                \
    int main(int argc, char** argv) {                                                              \
        journey::Home home;                                                                        \
        /* A desktop with room for the window as it opens by default. */                           \
        if (!useOffscreenScreens(journey::Home::path() + QStringLiteral("/screens.json"),          \
                                 {{"desktop", 0, 1920, 1160}}))                                    \
            return 1;                                                                              \
        QApplication app(argc, argv);                                                              \
        prepareApplication(app);                                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
