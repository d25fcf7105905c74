#pragma once

// The enclosure page on a real driver database file in a temporary folder, with a recording
// prompt, and the widgets a user reaches.

#include "driverdb.h"
#include "enclosurewidget.h"
#include "ppcore.h"
#include "testsupport.h"
#include "theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A driver that qualifies for the enclosure page and raises no parameter warning: fs 30 Hz,
// Qts 0.4, Vas 50 L, Qes 0.45, Qms 3.6 (Qts = Qes·Qms/(Qes+Qms) = 1.62/4.05 = 0.4), Re 6 Ω,
// mms 50 g, BL 10, Sd 250 cm² (Vas = ρc²·Sd²/((2π·fs)²·mms) = 49.96 L).
inline DriverRecord storedWoofer(const QString& make = QStringLiteral("Acme"),
                                 const QString& model = QStringLiteral("W10")) {
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.date_measured = QDate(2024, 5, 1);
    r.fs = 30;
    r.Qts = 0.4;
    r.Qes = 0.45;
    r.Qms = 3.6;
    r.Vas = 0.05;
    r.Re = 6;
    r.mms = 0.05;
    r.BL = 10;
    r.Sd = 0.025;
    r.Xmax = 8;
    r.Xlim = 14;
    r.Pe = 200;
    return r;
}

class PageFixture : public QObject {
protected:
    static void setUpApplication(const char* name) {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
        QCoreApplication::setApplicationName(QString::fromLatin1(name));
        QSettings().clear();
        Theme::instance().applyToApplication(qApp);
    }

    // A fresh database file; opened unless `open` is false. The page is built by makePage().
    void setUpDatabase(bool open = true) {
        page.reset();
        db.reset();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        db = std::make_unique<DriverDatabase>(dir->filePath(QStringLiteral("drivers.db")));
        if (open) QVERIFY(db->open());
        pp::g_C = 344;
    }

    int store(DriverRecord r) {
        if (!db->saveDriver(r)) qWarning() << db->lastError();
        return r.id;
    }

    void makePage() {
        page = std::make_unique<EnclosureWidget>(db.get());
        page->setPrompt(&prompt);
        page->resize(1400, 900);
    }

    void tearDownPage() {
        page.reset();
        db.reset();
        dir.reset();
        prompt = RecordingPrompt();
        pp::g_C = 344;
    }

    template <class T = QWidget> T* find(const QString& name) const {
        return page->findChild<T*>(name);
    }
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    void click(const QString& text) {
        QPushButton* b = button(text);
        QVERIFY2(b, qPrintable(text));
        QVERIFY2(b->isEnabled(), qPrintable(text));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The spin box whose tooltip starts with `tip` (the DRIVER tab's fields carry their row's).
    QDoubleSpinBox* spin(const QString& tip) const {
        for (QDoubleSpinBox* s : page->findChildren<QDoubleSpinBox*>())
            if (s->toolTip().startsWith(tip)) return s;
        return nullptr;
    }
    // Types a value into a spin box as a user would: click in (which selects the text), type.
    static void type(QAbstractSpinBox* box, const QString& text) {
        QVERIFY(box);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The DRIVER tab's "Quantity" box (1 to 16).
    QSpinBox* quantity() const {
        for (QSpinBox* s : page->findChildren<QSpinBox*>())
            if (s->minimum() == 1 && s->maximum() == 16) return s;
        return nullptr;
    }
    QListWidget* list() const { return find<QListWidget>(QStringLiteral("encModelList")); }
    QComboBox* driverCombo() const { return find<QComboBox>(QStringLiteral("encDriverCombo")); }
    const QList<BoxModel>& models() const { return page->boxModels(); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DriverDatabase> db;
    std::unique_ptr<EnclosureWidget> page;
    RecordingPrompt prompt;
};
