#pragma once

// Shared by the driver CSV tests: files in the test folder, drivers to export, and the driver
// page with a recording prompt, importing a given text.

#include "drivercsv.h"
#include "driverlistwidget.h"
#include "driverpagefixture.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline QByteArray fixture(const char* name) {
    QFile f(QDir::cleanPath(QStringLiteral(KV_TEST_DATA_DIR "/../../data/data/") +
                            QLatin1String(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A driver with every field of the record set, each inside its field's range.
inline DriverRecord everyField() {
    DriverRecord r = driver(QStringLiteral("Acme, \"Audio\""), QStringLiteral("W8 Mk2"), 31.25);
    r.date_measured = QDate(2025, 6, 14);
    r.measured_by = QStringLiteral("Ann");
    r.notes = QStringLiteral("paper cone,\nfoam surround");
    r.v_meas = 2.83;
    r.r_series = 47;
    r.voltage_mode = 1;
    r.Re = 5.8;
    r.Zmax = 42.1;
    r.f1 = 24.2;
    r.f2 = 40.9;
    r.delta_m = 0.012;
    r.fo = 24.8;
    r.Dd = 0.132;
    r.Zmin = 6.1;
    r.f3 = 310;
    r.Z12 = 15.9;
    r.fs_verify = 31.4;
    r.R0 = 7.26;
    r.Qms = 4.12;
    r.Qes = 0.417;
    r.Qts = 0.379;
    r.mms = 0.0186;
    r.Rms = 0.893;
    r.BL = 7.12;
    r.Cms = 0.00137;
    r.Sd = 0.0137;
    r.Vas = 0.0361;
    r.Le = 0.00042;
    r.Znom = 8;
    r.fLe = 10000;
    r.KLe = 0.0021;
    r.Xmax = 6.5;
    r.Xlim = 9;
    r.Pe = 60;
    r.Hg = 6;
    r.Vd = 89;
    r.spl = 88.5;
    r.is_dvc = true;
    r.dvc_wiring = 1;
    r.field_origins = 3582;
    r.user_entered_fields = 513;
    return r;
}

inline QString header() {
    return drivercsv::exportCsv({});
}

// One driver's line as the export writes it, split into its fields (plain texts only).
inline QStringList fieldsOf(const DriverRecord& r) {
    QString line = drivercsv::exportCsv({r}).mid(header().size());
    line.chop(1);
    return line.split(QLatin1Char(','));
}

inline QStringList models(const QList<DriverRecord>& list) {
    QStringList out;
    for (const DriverRecord& r : list)
        out << r.model;
    out.sort();
    return out;
}

inline QList<int> ids(const QList<DriverRecord>& list) {
    QList<int> out;
    for (const DriverRecord& r : list)
        out << r.id;
    std::sort(out.begin(), out.end());
    return out;
}

// "make model" of each driver, sorted.
inline QStringList names(const QList<DriverRecord>& list) {
    QStringList out;
    for (const DriverRecord& r : list)
        out << r.make + QLatin1Char(' ') + r.model;
    out.sort();
    return out;
}

// Presses Cancel on the page's progress dialog as soon as its text starts with `label` and it
// stands at `atLeast` (of 1000) or more; runs whenever the page lets events through.
class CancelProgress {
public:
    CancelProgress(QWidget* page, const QString& label, int atLeast) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, page, label, atLeast] {
            auto* dialog = page->findChild<QProgressDialog*>(QStringLiteral("csvProgress"));
            if (!dialog || !dialog->labelText().startsWith(label) || dialog->value() < atLeast)
                return;
            m_cancelledAt = dialog->value();
            m_timer.stop();
            dialog->cancel();
        });
        m_timer.start();
    }
    // Where the dialog stood when Cancel was pressed; -1 while it was not.
    int cancelledAt() const { return m_cancelledAt; }

private:
    QTimer m_timer;
    int m_cancelledAt = -1;
};

// A file of 100,000 drivers, as the page exports them (made once).
inline const QByteArray& hundredThousandDrivers() {
    static const QByteArray bytes = [] {
        QList<DriverRecord> list;
        list.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            list << driver(QStringLiteral("Bulk"), QStringLiteral("B%1").arg(i), 20 + i % 50);
        return drivercsv::exportCsv(list).toUtf8();
    }();
    return bytes;
}

class DriverCsvPageFixture : public DriverPageFixture {
protected:
    void openPage() {
        openDatabase();
        m_page = std::make_unique<DriverListWidget>(m_db.get());
        m_page->setPrompt(&m_prompt);
    }
    void closePage() {
        m_page.reset();
        m_prompt = RecordingPrompt();
        closeDatabase();
    }

    QString path(const char* name) const { return m_dir->filePath(QLatin1String(name)); }
    void click(const char* name) {
        QTest::mouseClick(m_page->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    // Imports a file whose content is `csv`, answering the choice with `choose`.
    void importText(const QString& csv, int choose,
                    QMessageBox::StandardButton ask = QMessageBox::NoButton) {
        QVERIFY(writeFile(path("in.csv"), csv.toUtf8()));
        m_prompt.fileAnswers = {path("in.csv")};
        m_prompt.chooseAnswer = choose;
        m_prompt.askAnswer = ask;
        click("driverImport");
    }

    RecordingPrompt m_prompt;
    std::unique_ptr<DriverListWidget> m_page;
};
