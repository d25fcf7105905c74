#pragma once

// The enclosure page's ENCLOSURE and PORT tabs as a user reaches them: fields by object name or
// caption, models put on the page through "Open model…", combo choices and typed values.

#include "boxmodelio.h"
#include "enclosuretab.h"
#include "formkit.h"
#include "pagefixture.h"
#include "porttab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

class FormFixture : public PageFixture {
protected:
    EnclosureTab* encTab() const { return page->findChild<EnclosureTab*>(); }
    PortTab* portTab() const { return page->findChild<PortTab*>(); }
    QTabWidget* paramTabs() const { return find<QTabWidget>(QStringLiteral("encParamTabs")); }
    QComboBox* typeCombo() const { return find<QComboBox>(QStringLiteral("encType")); }
    QDoubleSpinBox* field(const char* name) const {
        return find<QDoubleSpinBox>(QString::fromLatin1(name));
    }

    // The caption label of a row of `in` whose text starts with `caption`.
    static QLabel* caption(QWidget* in, const QString& text) {
        for (QLabel* l : in->findChildren<QLabel*>())
            if (l->property("role").toString() == QLatin1String("field") &&
                l->text().startsWith(text))
                return l;
        return nullptr;
    }
    // The first spin box inside `in` whose tooltip starts with `tip`.
    template <class T = QDoubleSpinBox> static T* byTip(QWidget* in, const QString& tip) {
        for (T* s : in->findChildren<T*>())
            if (s->toolTip().startsWith(tip)) return s;
        return nullptr;
    }
    // The combo box inside `in` that lists `item`.
    static QComboBox* comboWith(QWidget* in, const QString& item) {
        for (QComboBox* c : in->findChildren<QComboBox*>())
            if (c->findText(item) >= 0) return c;
        return nullptr;
    }
    // Picks a row of a combo as its popup does.
    static void choose(QComboBox* combo, int row) {
        QVERIFY(combo);
        QVERIFY(row < combo->count());
        combo->setCurrentIndex(row);
    }
    // Replaces the value of a spin box by typing, as after a click into it, then Return (which
    // emits the value once more).
    static void retype(QAbstractSpinBox* box, const QString& text, bool pressReturn = true) {
        QVERIFY(box);
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        if (pressReturn) QTest::keyClick(box, Qt::Key_Return);
    }
    static void retype(QAbstractSpinBox* box, double value, int decimals) {
        retype(box, QString::number(value, 'f', decimals));
    }

    // Puts `m` on the page as the user would with a saved model file; it becomes active.
    void open(const BoxModel& m) {
        const QString path = dir->filePath(QStringLiteral("model%1.kvbox").arg(++opened));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(QJsonDocument(boxmodelio::kvboxDocument(m)).toJson()) > 0);
        f.close();
        prompt.fileAnswers << path;
        click(QStringLiteral("Open model…"));
        QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    }

    // The stored fields of a model, as its file would hold them.
    static QJsonObject fileFields(const BoxModel& m) {
        return boxmodelio::kvboxDocument(m).value(QStringLiteral("model")).toObject();
    }

    const BoxModel& activeModel() const { return models().at(page->activeModelIndex()); }

    int opened = 0;
};
