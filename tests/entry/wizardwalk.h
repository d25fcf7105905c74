#pragma once

// Shared by the wizard tests: a settings store of their own, the readings of one measurement
// and a walk through the real wizard that types them in page by page.

#include "testsupport.h"
#include "theme.h"
#include "tswizard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace walk {

// Settings and data under the test's own home; the locale of the program.
inline void setUpApplication(const char* name) {
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale::c());
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexTest"));
    QCoreApplication::setApplicationName(QLatin1String(name));
    QSettings().clear();
    Theme::instance().applyToApplication(qApp);
}

// One measurement as the user reads it off the meter. The defaults: V 1, Rs 50, Re 6 and a
// peak of 0.5 V give Zmax = 50 Ω; a minimum of 0.1 V gives Zmin = 50·0.1/0.9 Ω.
struct Readings {
    double dd_mm = 165;
    double re = 6;
    double vmeas = 1;
    double rs = 50;
    bool peakToPeak = false;
    double fs = 48;
    double vpeak = 0.5;
    double f1 = 40;
    double f2 = 60;
    double vmin = 0.1;
    double f3 = 400;
    double dm_g = 10;
    double fo = 36;
    QString make = QStringLiteral("Acme");
    QString model = QStringLiteral("W8");
    QString measuredBy = QStringLiteral("Kim");
};

template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c) qWarning("missing child %s", name);
    return c;
}

inline QDoubleSpinBox* box(QWizard& w, const char* name) {
    return child<QDoubleSpinBox>(&w, name);
}

// Selects the box's number and types the value over it.
inline void type(QWizard& w, const char* name, double value, int decimals) {
    QDoubleSpinBox* b = box(w, name);
    b->selectAll();
    QTest::keyClicks(b, QString::number(value, 'f', decimals));
}

inline void typeText(QWizard& w, const char* name, const QString& text) {
    auto* edit = child<QLineEdit>(&w, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void next(QWizard& w) {
    click(w.button(QWizard::NextButton));
}

// Types the readings of the current page.
inline void fill(QWizard& w, const Readings& r) {
    switch (w.currentId()) {
    case TSWizard::Piston:
        type(w, "Dd_mm", r.dd_mm, 1);
        break;
    case TSWizard::DCResistance:
        type(w, "Re", r.re, 3);
        break;
    case TSWizard::MeasurementSetup:
        type(w, "vmeas", r.vmeas, 3);
        type(w, "rs", r.rs, 1);
        click(child<QRadioButton>(&w, r.peakToPeak ? "voltagePeakToPeak" : "voltageRms"));
        break;
    case TSWizard::FreeAir:
        type(w, "fs", r.fs, 2);
        type(w, "Vpeak", r.vpeak, 4);
        type(w, "f1", r.f1, 2);
        type(w, "f2", r.f2, 2);
        break;
    case TSWizard::Physical:
        type(w, "Zmin", r.vmin, 4);
        type(w, "f3", r.f3, 1);
        break;
    case TSWizard::AddedMass:
        type(w, "deltaM_g", r.dm_g, 2);
        type(w, "fo", r.fo, 2);
        break;
    case TSWizard::Identity:
        typeText(w, "make", r.make);
        typeText(w, "model", r.model);
        typeText(w, "measuredBy", r.measuredBy);
        break;
    default:
        break;
    }
}

// Fills every page before `target` and presses Next on it; true when the wizard got there.
inline bool walkTo(QWizard& w, int target, const Readings& r = {}) {
    while (w.currentId() < target) {
        const int at = w.currentId();
        fill(w, r);
        next(w);
        if (w.currentId() == at) return false;
    }
    return w.currentId() == target;
}

// A shown wizard that reports through `prompt`.
inline std::unique_ptr<TSWizard> open(RecordingPrompt& prompt) {
    auto w = std::make_unique<TSWizard>();
    w->setPrompt(&prompt);
    w->show();
    return w;
}

inline QString labelText(QWizard& w, const char* name) {
    return child<QLabel>(&w, name)->text();
}

} // namespace walk
