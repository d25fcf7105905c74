// Two models worked on side by side, saved as a project, the page cleared and the project
// opened again: every model back with every field.
#include "journeykit.h"

#include "boxmodelio.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>

using namespace journey;

namespace {

QStringList rowTexts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

class TestJourneyProject : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    void init() { freshStart(); }

    void projectRoundTrip();

private:
    // The user drags row `from` of the model list onto row `to`. Offscreen there is no drag
    // session and Qt delivers no drop event, so the drop is handed to the filters of the list's
    // viewport as the event loop would, and the row moves in the list as an internal move
    // moves it.
    static void dragRow(QListWidget* list, int from, int to) {
        QMimeData nothing;
        QDropEvent drop(QPointF(list->visualItemRect(list->item(to)).center()), Qt::MoveAction,
                        &nothing, Qt::LeftButton, Qt::NoModifier);
        for (QWidget* w = list->parentWidget(); w; w = w->parentWidget())
            if (auto* page = qobject_cast<EnclosureWidget*>(w)) {
                QObject* filter = page;
                QVERIFY(!filter->eventFilter(list->viewport(), &drop));
            }
        QVERIFY(list->model()->moveRow(QModelIndex(), from, QModelIndex(), to));
        QCoreApplication::processEvents();
    }
    static QDoubleSpinBox* box(EnclosureWidget* page, const char* name) {
        return named<QDoubleSpinBox>(page, QString::fromLatin1(name));
    }
};

void TestJourneyProject::projectRoundTrip() {
    QCOMPARE(storeDrivers({wooferWithLimits()}).size(), 1);
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* page = w.findChild<EnclosureWidget*>();
    auto* list = named<QListWidget>(page, QStringLiteral("encModelList"));
    auto* tabs = named<QTabWidget>(page, QStringLiteral("encParamTabs"));
    auto* typeCombo = named<QComboBox>(page, QStringLiteral("encType"));

    // A vented model of the woofer: 45 L at 33 Hz, a 90 mm port.
    QVERIFY(click(button(page, QStringLiteral("Add"))));
    QVERIFY(choose(named<QComboBox>(page, QStringLiteral("encDriverCombo")),
                   QStringLiteral("Acme W10  (fs 30.0 Hz, Qts 0.350)")));
    QVERIFY(clickTab(tabs, QStringLiteral("ENCLOSURE")));
    QVERIFY(choose(typeCombo, QStringLiteral("Vented (ported)")));
    type(box(page, "encVolume"), QStringLiteral("45"));
    type(box(page, "encTuning"), QStringLiteral("33"));
    QVERIFY(clickTab(tabs, QStringLiteral("PORT")));
    type(box(page, "encPortDiameter"), QStringLiteral("90"));
    QCOMPARE(rowTexts(list), QStringList{QStringLiteral("Acme W10 / 45 L / vented")});

    // Duplicated, the copy made a 6th-order bandpass with a 25 L front chamber at 62 Hz.
    QVERIFY(click(button(page, QStringLiteral("Duplicate"))));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->currentRow(), 1);
    QVERIFY(clickTab(tabs, QStringLiteral("ENCLOSURE")));
    QVERIFY(choose(typeCombo, QStringLiteral("Bandpass, 6th order")));
    type(box(page, "encVolumeFront"), QStringLiteral("25"));
    type(box(page, "encTuningFront"), QStringLiteral("62"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Acme W10 / 45+25 L / BP6"));

    // Renamed and recoloured.
    prompt.textAnswer = QStringLiteral("  Sixth-order trial  ");
    QVERIFY(click(button(page, QStringLiteral("Rename…"))));
    QCOMPARE(list->item(1)->text(), QStringLiteral("Sixth-order trial"));
    const QColor chosen(QStringLiteral("#12ab34"));
    prompt.colorAnswer = chosen;
    const QPoint onRow = list->visualItemRect(list->item(1)).center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onRow,
                                 list->viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(list->viewport(), &rightClick);
    QCOMPARE(prompt.callsOf(QStringLiteral("color")).size(), 1);
    QCOMPARE(prompt.callsOf(QStringLiteral("color")).first().title,
             QStringLiteral("Choose plot colour"));
    QVERIFY2(columnsWith(picture(list), chosen, 2) > 0, "the list shows no dot in the new colour");

    // The bandpass dragged to the top of the list.
    dragRow(list, 1, 0);
    QCOMPARE(rowTexts(list), (QStringList{QStringLiteral("Sixth-order trial"),
                                          QStringLiteral("Acme W10 / 45 L / vented")}));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(typeCombo->currentText(), QStringLiteral("Bandpass, 6th order"));
    const QList<BoxModel> worked = page->boxModels();
    QCOMPARE(worked.size(), 2);
    QCOMPARE(worked[0].color, chosen);

    // Saved as a project.
    const QString path = Home::path() + QStringLiteral("/two boxes.kvproj");
    prompt.fileAnswers << path;
    QVERIFY(click(button(page, QStringLiteral("Save project…"))));
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).size(), 1);
    QCOMPARE(prompt.callsOf(QStringLiteral("save")).first().text,
             Home::path() + QStringLiteral("/2x_Acme.kvproj"));
    QCOMPARE(named<QLabel>(page, QStringLiteral("encStatus"))->text(),
             QStringLiteral("Project saved: two boxes.kvproj"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QCOMPARE(doc.value(QStringLiteral("type")).toString(), QStringLiteral("kvproj"));
    QCOMPARE(doc.value(QStringLiteral("version")).toInt(), 2);
    QCOMPARE(doc.value(QStringLiteral("models")).toArray().size(), 2);

    // The page cleared.
    QVERIFY(click(button(page, QStringLiteral("Remove"))));
    QVERIFY(click(button(page, QStringLiteral("Remove"))));
    QCOMPARE(list->count(), 0);
    QVERIFY(page->boxModels().isEmpty());
    QVERIFY(!tabs->isEnabled());

    // Opened again: the same two models, in the same order, with every field.
    prompt.fileAnswers << path;
    QVERIFY(click(button(page, QStringLiteral("Open project…"))));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
    QVERIFY(prompt.callsOf(QStringLiteral("warning")).isEmpty());
    QCOMPARE(named<QLabel>(page, QStringLiteral("encStatus"))->text(),
             QStringLiteral("Project loaded: two boxes.kvproj"));
    QCOMPARE(rowTexts(list), (QStringList{QStringLiteral("Sixth-order trial"),
                                          QStringLiteral("Acme W10 / 45 L / vented")}));
    const QList<BoxModel> back = page->boxModels();
    QCOMPARE(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(back[i].color, worked[i].color);
        QCOMPARE(boxmodelio::modelToJson(back[i]), boxmodelio::modelToJson(worked[i]));
    }
    QVERIFY(columnsWith(picture(list), chosen, 2) > 0);

    // What the tabs show for each.
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(clickTab(tabs, QStringLiteral("ENCLOSURE")));
    QCOMPARE(typeCombo->currentText(), QStringLiteral("Bandpass, 6th order"));
    QCOMPARE(box(page, "encVolume")->value(), 45.0);
    QCOMPARE(box(page, "encVolumeFront")->value(), 25.0);
    QCOMPARE(box(page, "encTuning")->value(), 33.0);
    QCOMPARE(box(page, "encTuningFront")->value(), 62.0);
    clickRow(list, 1);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(typeCombo->currentText(), QStringLiteral("Vented (ported)"));
    QCOMPARE(box(page, "encVolume")->value(), 45.0);
    QCOMPARE(box(page, "encTuning")->value(), 33.0);
    QVERIFY(clickTab(tabs, QStringLiteral("PORT")));
    QCOMPARE(box(page, "encPortDiameter")->value(), 90.0);
    QVERIFY(clickTab(tabs, QStringLiteral("DRIVER")));
    QCOMPARE(byTip(page, QStringLiteral("Free-air resonance"))->text(), QStringLiteral("30.00 Hz"));
    QVERIFY(label(page, QStringLiteral("As in the database")));
}

KV_JOURNEY_MAIN(TestJourneyProject)
#include "tst_journey_project.moc"
