// The driver database as a catalogue: a CSV file of thirty drivers added, searched, filtered,
// three compared and copied out; and an overwriting import while the enclosure page has models
// of the old drivers, once through and once refused by the database.
#include "journeykit.h"

#include "boxmodelio.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QJsonObject>
#include <QTabWidget>
#include <QTableWidget>

using namespace journey;

namespace {

// Driver i of the catalogue: three makes in turn, fs 20 + 2i Hz, Qts 0.20 + 0.02i, Vas
// 10 + 2i L, Re 6 Ω (3.2 Ω for every fifth), BL 5 + 0.5i Tm.
struct CatalogueDriver {
    QString make, model;
    // Units are those the page shows: Hz, litres, ohms and Tm. The CSV holds Vas in m³ instead, so
    // catalogueCsv divides vas_L by 1000.
    double fs, qts, vas_L, re, bl;
};

// The tests work out their expected values with this same function, so a change to a formula here
// also moves the hand-written numbers and row counts below. Example: i = 13 gives Borealis, Ltd
// W13 with fs 46, Qts 0.46, Vas 36, Re 6 and BL 11.5.
CatalogueDriver catalogueDriver(int i) {
    // The comma in the second make is deliberate test data: it forces quoting in the import file
    // and in the copied comparison.
    static const QString makes[3] = {QStringLiteral("Acme"), QStringLiteral("Borealis, Ltd"),
                                     QStringLiteral("Cobalt")};
    // The number is padded to two digits (W07), and the tests get i back from a model name with
    // mid(1).toInt().
    return {makes[i % 3], QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0')),
            20.0 + 2 * i, 0.20 + 0.02 * i,
            10.0 + 2 * i, i % 5 == 0 ? 3.2 : 6.0,
            5.0 + 0.5 * i};
}

// Quotes a field only if it holds a comma or a quote, doubling the quotes inside. Line breaks are
// not looked for, so the text must not contain one.
QString csvCell(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))) return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// A driver file as another program writes one: the columns it has, in its own order, SI units.
QString catalogueCsv(int first, int count) {
    QString out = QStringLiteral("make,model,date,measured_by,Re,fs,Qts,Qes,Qms,Vas_m3,BL,notes\n");
    for (int i = first; i < first + count; ++i) {
        // The 8 here must match the literal 8 in the Qms column below. For i = 13: 8 · 0.46 / 7.54
        // = 0.488064.
        const CatalogueDriver d = catalogueDriver(i);
        // Qes and Qms with Qts = Qes·Qms/(Qes+Qms): Qms = 8, Qes = 8·Qts/(8 − Qts).
        const double qes = 8 * d.qts / (8 - d.qts);
        // All values go into one arg() call, so the markers are filled in a single pass and a
        // percent sign in a value could not be taken for a marker. The day is 1 + i % 28, which
        // stays a valid March date for any i from 0 up. The notes cell is quoted by hand because
        // it contains a comma.
        out +=
            QStringLiteral("%1,%2,2024-03-%3,Kim,%4,%5,%6,%7,8,%8,%9,\"bench, batch %10\"\n")
                .arg(csvCell(d.make), d.model, QString::number(1 + i % 28).rightJustified(2, '0'),
                     QString::number(d.re, 'f', 1), QString::number(d.fs, 'f', 1),
                     QString::number(d.qts, 'f', 2), QString::number(qes, 'f', 6),
                     QString::number(d.vas_L / 1000, 'f', 4), QString::number(d.bl, 'f', 2),
                     QString::number(i / 10));
    }
    return out;
}

// Writes the text as UTF-8 under the test home, replacing a file of that name. Returns the path,
// or an empty string if opening or writing fails, which the callers check before using it.
QString writeFile(const QString& name, const QString& text) {
    const QString path = Home::path() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        return {};
    return path;
}

// The fields of one CSV line, quotes taken off.
QStringList csvFields(const QString& line) {
    // Reads character by character with one flag, quoted, that decides whether a comma ends the
    // field or belongs to it.
    QStringList out;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one; otherwise its first half
            // would end the quoted part. One quote is kept and the second is skipped.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last field has no comma after it, so it is added here. An empty line therefore gives one
    // empty field, and first() on the result is valid for any line.
    out << cell;
    return out;
}

// Reads the display text through the model, so rows count as the view's model has them after
// searching and filtering.
QString cell(QAbstractItemView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}

// Clicks a row of the table, with Ctrl to add it to the selection.
void clickRow(QAbstractItemView* table, int row, Qt::KeyboardModifiers keys = {}) {
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the view
    // itself. Nothing scrolls here: the row must already be in view.
    const QRect r = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, keys, r.center());
}

// The row of the table that shows this make and model, or -1.
int rowOf(QAbstractItemView* table, const QString& make, const QString& model) {
    // Compares make and model exactly, in columns 0 and 1, and returns the first match. The tests
    // use it so as not to depend on the table's sort order.
    for (int r = 0; r < table->model()->rowCount(); ++r)
        if (cell(table, r, 0) == make && cell(table, r, 1) == model) return r;
    return -1;
}

} // namespace

class TestJourneyCatalogue : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests. If it fails, Qt Test runs none of them, so no driver is written
    // to a database outside the test home.
    void initTestCase() { QVERIFY2(insideHome(), qPrintable(databasePath())); }
    // Qt Test calls this before each test method, so neither test relies on drivers the other left
    // behind.
    void init() { freshStart(); }

    void importSearchFilterCompare();
    void overwriteWhileModelsAreBound();

private:
    static QWidget* listPage(MainWindow& w) {
        return w.findChild<QStackedWidget*>()->widget(MainWindow::DriverListPage);
    }
};

// One window carries its state through the steps: the search text stays in force while the filters
// are set, and the comparison works on the three rows that remain. Changing an early step changes
// the counts expected later.
void TestJourneyCatalogue::importSearchFilterCompare() {
    const QString path = writeFile(QStringLiteral("catalogue.csv"), catalogueCsv(0, 30));
    QVERIFY(!path.isEmpty());
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
    QWidget* page = listPage(w);
    QCOMPARE(w.findChild<QStackedWidget*>()->currentWidget(), page);
    auto* table = named<QAbstractItemView>(page, QStringLiteral("driverTable"));
    auto* count = named<QLabel>(page, QStringLiteral("driverCount"));
    QCOMPARE(count->text(), QStringLiteral("0 drivers"));

    // Import, adding to the (empty) database.
    prompt.fileAnswers << path;
    // The answer is an index into the prompt's buttons, checked below: 0 adds, 1 overwrites. It
    // and the file path must be set before the click, which runs the whole import.
    prompt.chooseAnswer = 0;
    QVERIFY(click(button(page, QStringLiteral("Import CSV"))));
    QCOMPARE(prompt.callsOf(QStringLiteral("choose")).size(), 1);
    const RecordingPrompt::Call how = prompt.callsOf(QStringLiteral("choose")).first();
    QCOMPARE(how.text, QStringLiteral("Found <b>30 drivers</b> in the file.<br><br>How should "
                                      "they be imported?"));
    QCOMPARE(how.informativeText, QStringLiteral("The database currently has <b>0 drivers</b>."));
    QCOMPARE(how.buttons,
             (QStringList{QStringLiteral("Add to database"), QStringLiteral("Overwrite database"),
                          QStringLiteral("Cancel")}));
    // The success message must be the last prompt, so an error shown after it would fail here.
    QCOMPARE(prompt.calls.last().kind, QStringLiteral("information"));
    QCOMPARE(prompt.calls.last().text, QStringLiteral("Imported <b>30 drivers</b> successfully."));
    QCOMPARE(count->text(), QStringLiteral("30 drivers"));
    // The table and the stored drivers are both counted, since either could be right without the
    // other.
    QCOMPARE(table->model()->rowCount(), 30);
    QCOMPARE(storedDrivers().size(), 30);
    const int w13 = rowOf(table, QStringLiteral("Borealis, Ltd"), QStringLiteral("W13"));
    QVERIFY(w13 >= 0);
    // For i = 13 the day is 1 + 13, fs is 20 + 26 Hz, Qts is 0.20 + 0.26, and Vas is written as
    // 0.0360 m³ but shown as 36 litres.
    QCOMPARE(cell(table, w13, 2), QStringLiteral("2024-03-14"));
    QCOMPARE(cell(table, w13, 3), QStringLiteral("Kim"));
    QCOMPARE(cell(table, w13, 4), QStringLiteral("46.0"));
    QCOMPARE(cell(table, w13, 5), QStringLiteral("0.460"));
    QCOMPARE(cell(table, w13, 6), QStringLiteral("36.00"));

    // Search: the ten drivers of one make.
    type(named<QLineEdit>(page, QStringLiteral("driverSearch")), QStringLiteral("borealis"));
    // The make belongs to i = 1, 4, ..., 28, which is ten drivers. The lower-case search text also
    // checks that case is ignored.
    QCOMPARE(table->model()->rowCount(), 10);
    QCOMPARE(count->text(), QStringLiteral("10 drivers"));

    // Filters: fs 40–70 Hz and Qts 0.41–0.59 leave i = 13, 16, 19 (fs 46, 52, 58 Hz; Qts 0.46,
    // 0.52, 0.58) of the make's i = 1, 4, 7, ..., 28.
    QVERIFY(click(named<QPushButton>(page, QStringLiteral("driverFilters"))));
    QVERIFY(named<QWidget>(page, QStringLiteral("driverFilterPanel"))->isVisible());
    type(named<QDoubleSpinBox>(page, QStringLiteral("filterFsFrom")), QStringLiteral("40"));
    type(named<QDoubleSpinBox>(page, QStringLiteral("filterFsTo")), QStringLiteral("70"));
    // Both limits are inclusive: i = 10 has exactly 40 Hz and i = 25 exactly 70 Hz, and both count
    // among the six.
    QCOMPARE(table->model()->rowCount(), 6); // the make's i = 10, 13, ..., 25
    type(named<QDoubleSpinBox>(page, QStringLiteral("filterQtsFrom")), QStringLiteral("0.41"));
    type(named<QDoubleSpinBox>(page, QStringLiteral("filterQtsTo")), QStringLiteral("0.59"));
    // The Qts limits lie between catalogue values, so rounding cannot decide a match: i = 10
    // (0.40) and i = 22 (0.64) are clearly outside.
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(count->text(), QStringLiteral("3 drivers  (filtered)"));
    // The button counts the four limits that are set; the search text is not one of them.
    QCOMPARE(named<QPushButton>(page, QStringLiteral("driverFilters"))->text(),
             QStringLiteral("Filters · 4 ▴"));
    QStringList shownModels;
    for (int r = 0; r < 3; ++r)
        shownModels << cell(table, r, 1);
    // Sorted so that the check does not depend on the order of the rows.
    shownModels.sort();
    QCOMPARE(shownModels, (QStringList{"W13", "W16", "W19"}));

    // The three compared, then copied.
    auto* compare = named<QPushButton>(page, QStringLiteral("driverCompare"));
    QVERIFY(!compare->isEnabled());
    // The plain click starts a new selection; the next two hold Ctrl to extend it.
    clickRow(table, 0);
    clickRow(table, 1, Qt::ControlModifier);
    clickRow(table, 2, Qt::ControlModifier);
    QVERIFY(compare->isEnabled());
    QStringList columnOrder, headers;
    bool shown = false;
    // Cleared first, so that text already on the clipboard cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    // The handler must be in place before the click that opens the dialog. It closes whatever
    // modal window appears, even an unexpected one, so the test is not left waiting; in that case
    // headers stays empty and the size check below fails.
    whenModal(
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            auto* grid = dialog
                             ? dialog->findChild<QTableWidget*>(QStringLiteral("comparisonTable"))
                             : nullptr;
            if (grid) {
                for (int c = 0; c < grid->columnCount(); ++c)
                    headers << grid->horizontalHeaderItem(c)->text();
                click(button(dialog, QStringLiteral("Copy as CSV")));
            }
            modal->close();
        },
        &shown);
    QVERIFY(click(compare));
    QVERIFY(shown);
    QCOMPARE(headers.size(), 3);
    for (const QString& h : headers) {
        QVERIFY2(h.startsWith(QStringLiteral("Borealis, Ltd\nW")), qPrintable(h));
        // The headers read make, line break, model. The part after the break gives the drivers in
        // column order, which the expected values below follow.
        columnOrder << h.mid(h.indexOf(QLatin1Char('\n')) + 1);
    }

    // The copy: a header and one line per compared parameter, one column per driver.
    const QString copied = QGuiApplication::clipboard()->text();
    QStringList lines = copied.split(QLatin1Char('\n'));
    QVERIFY2(copied.endsWith(QLatin1Char('\n')), qPrintable(copied));
    // The text ends with a line break, so split() leaves an empty last element that is not a line
    // of the table.
    lines.removeLast();
    // One header line and 17 parameters.
    QCOMPARE(lines.size(), 18);
    QStringList header{QStringLiteral("Parameter")};
    for (const QString& model : columnOrder)
        header << QStringLiteral("Borealis, Ltd ") + model;
    QCOMPARE(csvFields(lines[0]), header);
    for (const QString& line : lines)
        QVERIFY2(csvFields(line).size() == 4, qPrintable(line));
    // Returns the values of the named parameter without its name, or an empty list if no line has
    // it, which then fails the comparison with three expected values.
    const auto row = [&lines](const QString& name) {
        for (const QString& line : lines)
            if (csvFields(line).first() == name) return csvFields(line).mid(1);
        return QStringList();
    };
    QStringList fs, qts, qms, vas, bl, re;
    for (const QString& model : columnOrder) {
        // Expected values come from the catalogue formulas, not from the table, so the check
        // covers import, storage and copy together. W13 should read 46.0, 0.460, 8.000, 36.00,
        // 11.50 and 6.00.
        const CatalogueDriver d = catalogueDriver(model.mid(1).toInt());
        fs << QString::number(d.fs, 'f', 1);
        qts << QString::number(d.qts, 'f', 3);
        qms << QStringLiteral("8.000");
        vas << QString::number(d.vas_L, 'f', 2);
        bl << QString::number(d.bl, 'f', 2);
        re << QString::number(d.re, 'f', 2);
    }
    QCOMPARE(row(QStringLiteral("fs (Hz)")), fs);
    QCOMPARE(row(QStringLiteral("Qts")), qts);
    QCOMPARE(row(QStringLiteral("Qms")), qms);
    QCOMPARE(row(QStringLiteral("Vas (L)")), vas);
    QCOMPARE(row(QStringLiteral("BL (Tm)")), bl);
    QCOMPARE(row(QStringLiteral("Rₑ (Ω)")), re);
    // Values the file did not have are empty, not 0.
    QCOMPARE(row(QStringLiteral("Xmax (mm)")), (QStringList{"", "", ""}));
    QVERIFY(prompt.callsOf(QStringLiteral("critical")).isEmpty());
}

// Models are made from drivers W10 and W11, the database is replaced under them, and then a second
// replacement is made to fail. The later steps need the state left by the earlier ones.
void TestJourneyCatalogue::overwriteWhileModelsAreBound() {
    // Two drivers of the old catalogue on the enclosure page.
    const QString first = writeFile(QStringLiteral("old.csv"), catalogueCsv(10, 2));
    // The new file holds i = 20 to 22, which shares no driver with the old one, so a model that
    // picked up a new driver's values would show it.
    const QString replacement = writeFile(QStringLiteral("new.csv"), catalogueCsv(20, 3));
    QVERIFY(!first.isEmpty() && !replacement.isEmpty());
    RecordingPrompt prompt;
    MainWindow w(&prompt);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
    // The local variable hides the static method of the same name, hence the class name in the
    // call.
    QWidget* listPage = TestJourneyCatalogue::listPage(w);
    auto* table = named<QAbstractItemView>(listPage, QStringLiteral("driverTable"));
    prompt.fileAnswers << first;
    prompt.chooseAnswer = 0;
    QVERIFY(click(button(listPage, QStringLiteral("Import CSV"))));
    QCOMPARE(table->model()->rowCount(), 2);

    auto* page = w.findChild<EnclosureWidget*>();
    for (const QString& model : {QStringLiteral("W10"), QStringLiteral("W11")}) {
        // Using a driver switches to the enclosure page, so each round has to return to the
        // database first.
        QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
        const QString make = catalogueDriver(model.mid(1).toInt()).make;
        clickRow(table, rowOf(table, make, model));
        QVERIFY(click(named<QPushButton>(listPage, QStringLiteral("driverUse"))));
        QCOMPARE(w.findChild<QStackedWidget*>()->currentWidget(), page);
    }
    auto* list = named<QListWidget>(page, QStringLiteral("encModelList"));
    const QStringList names{QStringLiteral("Borealis, Ltd W10 / 40 L / sealed"),
                            QStringLiteral("Cobalt W11 / 40 L / sealed")};
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), names[0]);
    QCOMPARE(list->item(1)->text(), names[1]);
    // A copy taken before the overwrite, to compare the models with afterwards.
    const QList<BoxModel> before = page->boxModels();

    // Overwritten by three other drivers.
    QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
    prompt.fileAnswers << replacement;
    prompt.chooseAnswer = 1;
    // Overwriting asks a second question. This answer stays set and also confirms the overwrite at
    // the end of the test.
    prompt.askAnswer = QMessageBox::Yes;
    QVERIFY(click(button(listPage, QStringLiteral("Import CSV"))));
    const RecordingPrompt::Call confirm = prompt.callsOf(QStringLiteral("ask")).last();
    QCOMPARE(confirm.title, QStringLiteral("Confirm overwrite"));
    QVERIFY(confirm.text.startsWith(QStringLiteral(
        "This will permanently delete all 2 existing drivers and replace them with the 3 "
        "imported drivers.")));
    QCOMPARE(prompt.calls.last().text, QStringLiteral("Imported <b>3 drivers</b> successfully."));
    QCOMPARE(table->model()->rowCount(), 3);
    const QStringList overwritten = storedDrivers();
    // Each entry is make, model and fs; for i = 20 the fs is 20 + 40 = 60 Hz.
    QCOMPARE(overwritten, (QStringList{"Cobalt|W20|60", "Acme|W21|62", "Borealis, Ltd|W22|64"}));

    // The page's models keep their own driver values and names, and let go of the ids that
    // now name other drivers.
    QVERIFY(sidebar(w, QStringLiteral("Enclosure Model")));
    QCOMPARE(list->item(0)->text(), names[0]);
    QCOMPARE(list->item(1)->text(), names[1]);
    auto* fs = byTip(page, QStringLiteral("Free-air resonance"));
    auto* qts = byTip(page, QStringLiteral("Total Q"));
    for (int row = 0; row < 2; ++row) {
        clickRow(list, row);
        // Row 0 was made from driver 10 and row 1 from driver 11, so the fields must show 40.00 Hz
        // and 0.400, then 42.00 Hz and 0.420.
        const CatalogueDriver d = catalogueDriver(10 + row);
        QCOMPARE(fs->text(), QStringLiteral("%1 Hz").arg(QString::number(d.fs, 'f', 2)));
        QCOMPARE(qts->text(), QString::number(d.qts, 'f', 3));
        QJsonObject now = boxmodelio::modelToJson(page->boxModels()[row]);
        QJsonObject was = boxmodelio::modelToJson(before[row]);
        // -1 marks a model tied to no stored driver; the combo box shows such a model as a manual
        // entry.
        QCOMPARE(page->boxModels()[row].driverId, -1);
        QCOMPARE(page->boxModels()[row].name, before[row].name);
        // These two keys may differ after the overwrite, so they are taken out of both sides;
        // everything else modelToJson writes must be equal.
        for (const char* key : {"driverId", "autoName"}) {
            now.remove(QLatin1String(key));
            was.remove(QLatin1String(key));
        }
        QCOMPARE(now, was);
        QCOMPARE(named<QComboBox>(page, QStringLiteral("encDriverCombo"))->currentText(),
                 QStringLiteral("(manual entry)"));
    }
    // A later edit keeps the name the model had (an automatic one would now read "41 L").
    clickRow(list, 0);
    named<QTabWidget>(page, QStringLiteral("encParamTabs"))->setCurrentIndex(1);
    type(named<QDoubleSpinBox>(page, QStringLiteral("encVolume")), QStringLiteral("41"));
    QCOMPARE(page->boxModels()[0].volumeL, 41.0);
    QCOMPARE(list->item(0)->text(), names[0]);

    // An overwrite the database refuses half-way leaves it as it was.
    QVERIFY(execOnFile({QStringLiteral("CREATE TRIGGER refuse_w11 BEFORE INSERT ON drivers "
                                       "WHEN NEW.model = 'W11' BEGIN SELECT RAISE(ABORT, "
                                       "'disk quota reached'); END")}));
    QVERIFY(sidebar(w, QStringLiteral("Driver Database")));
    prompt.fileAnswers << first;
    prompt.chooseAnswer = 1;
    QVERIFY(click(button(listPage, QStringLiteral("Import CSV"))));
    const RecordingPrompt::Call failed = prompt.calls.last();
    QCOMPARE(failed.kind, QStringLiteral("critical"));
    QCOMPARE(failed.title, QStringLiteral("Import error"));
    QVERIFY2(failed.text.startsWith(QStringLiteral("Failed to overwrite the database; nothing was "
                                                   "changed:\n")),
             qPrintable(failed.text));
    QVERIFY2(failed.text.contains(QStringLiteral("disk quota reached")), qPrintable(failed.text));
    // The same three drivers as after the successful overwrite: neither the deletion nor W10 may
    // remain.
    QCOMPARE(storedDrivers(), overwritten);
    QCOMPARE(table->model()->rowCount(), 3);
    QCOMPARE(named<QLabel>(listPage, QStringLiteral("driverCount"))->text(),
             QStringLiteral("3 drivers"));
}

KV_JOURNEY_MAIN(TestJourneyCatalogue)
#include "tst_journey_catalogue.moc"
