/*
 * Feeds small CSV texts and byte arrays to the driver import and compares what comes back: the
 * records, the notes about single cells and skipped rows, and the error for a file that cannot be
 * read. Most tests come as a pair, a table of cases and a slot that imports one case of that
 * table. Text goes through importCsv, raw bytes through importBytes, and some tests run both to
 * check that they agree. Notes are compared as short strings of the form row|column|cell, so a
 * change to their order, trimming or row count shows up here. The tests share no state; each one
 * builds its own input.
 */
#include "drivercsv.h"
#include "drivercsvfixture.h"

#include <QtTest>

using drivercsv::ImportResult;
using drivercsv::ParseIssue;

namespace {

// An unopenable file gives an empty array and no failure here, so a test that uses a fixture has
// to notice the empty input itself. KV_TEST_DATA_DIR must be a string literal, because it is
// joined to "/" at compile time.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(KV_TEST_DATA_DIR "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, and runs a slot of the same name with _data first to
// fill its table. Renaming one of a pair without the other leaves QFETCH without its data.
class TestDriverCsvImport : public QObject {
    Q_OBJECT
private slots:
    void rowsThePagesCannotUseAreSkipped();
    void decimalComma();
    void notesNameTheLineOfTheirRow_data();
    void notesNameTheLineOfTheirRow();
    void everyIssueKindWithRowAndColumn();
    void numberCells_data();
    void numberCells();
    void wholeNumberCells_data();
    void wholeNumberCells();
    void valuesBeyondTheRangesAreHeldAndNamed_data();
    void valuesBeyondTheRangesAreHeldAndNamed();
    void otherSeparatorsAreNamed_data();
    void otherSeparatorsAreNamed();
    void voiceCoilCells_data();
    void voiceCoilCells();
    void bytesDecoding_data();
    void bytesDecoding();
    void openQuoteIsReported_data();
    void openQuoteIsReported();
};

void TestDriverCsvImport::rowsThePagesCannotUseAreSkipped() {
    // A driver is stored only when the pages can open and use it: make, model and fs above 0.
    // A skipped row is named with its reason; its unreadable and held cells are not.
    const QString text = QStringLiteral("make,model,re,fs,qts,re,notes,date\n"
                                        "Vifa,,,30,,\n"
                                        ",W8,6,30,0.4\n"
                                        "  , B ,6,30\n"
                                        ",,1,2,3,4\n"
                                        ",,,,,,,\n"
                                        "A,B,,,0.4,,,31.12.2025\n"
                                        "A,C,6,3O,0.4,500\n"
                                        "A,D,6,-30,0.4\n"
                                        "A,E,6,0\n"
                                        ",F,6,,0.4\n"
                                        "X,Y,1,2,3,4,  n  \n");
    const ImportResult r = drivercsv::importCsv(text);
    QVERIFY(r.ok);
    // Rows are counted from 1 after the header. Row 3 shows that a make of spaces only counts as
    // missing, row 5 that a line of bare commas is still a row, and row 10 that the make/model
    // reason and the fs reason are joined with "; ".
    QCOMPARE(skippedTexts(r),
             (QStringList{"1|no model", "2|no make", "3|no make", "4|no make and no model",
                          "5|no make and no model", "6|no fs", "7|fs \"3O\" is not a number",
                          "8|fs \"-30\" is not above 0", "9|fs \"0\" is not above 0",
                          "10|no make; no fs"}));
    // Row 6 carries the date 31.12.2025 and row 7 a last "re" of 500, above the 200 ohm limit.
    // Both would be noted in a stored row, but these rows are skipped, so the two lists stay
    // empty.
    QCOMPARE(issueTexts(r), QStringList{});
    QCOMPARE(heldTexts(r), QStringList{});
    QCOMPARE(r.drivers.size(), 1);
    const DriverRecord& d = r.drivers[0];
    QCOMPARE(d.make, QStringLiteral("X"));
    QCOMPARE(d.id, -1);
    QCOMPARE(d.Re, 4.0);                        // the last "re" column wins
    QCOMPARE(d.notes, QStringLiteral("  n  ")); // notes are not trimmed
    // Row 11 has seven cells and ends before the date column, so the record takes the current
    // date.
    QCOMPARE(d.date_measured, QDate::currentDate());
    QVERIFY(!d.is_dvc);
    // Ties the import's skip rule to the record check: what the import lets through must also pass
    // isUsableRecord.
    QVERIFY(isUsableRecord(d));
}

void TestDriverCsvImport::decimalComma() {
    const QString head = QStringLiteral("make,model,re,fs,qts\n");
    // Unquoted: 6,4 splits into re 6 and fs 4, and 30 falls into qts.
    ImportResult r = drivercsv::importCsv(head + QStringLiteral("A,B,6,4,30\n"));
    QCOMPARE(r.drivers[0].Re, 6.0);
    QCOMPARE(r.drivers[0].fs, 4.0);
    QCOMPARE(r.drivers[0].Qts, 30.0);
    // The shift goes unnoticed by design of the format: 6, 4 and 30 are each readable and within
    // range, so there is nothing to note.
    QCOMPARE(r.issues.size(), 0);
    // Quoted: one cell that fails the number rule; a thousands separator fails too.
    r = drivercsv::importCsv(head + QStringLiteral("A,B,\"6,4\",30,\"1,000.5\"\n"));
    QCOMPARE(r.drivers.size(), 1);
    // An unreadable cell leaves its number at 0 and does not cost the row, as make, model and fs
    // 30 are still good.
    QCOMPARE(r.drivers[0].Re, 0.0);
    QCOMPARE(r.drivers[0].fs, 30.0);
    QCOMPARE(r.drivers[0].Qts, 0.0);
    QCOMPARE(issueTexts(r), (QStringList{"1|re|6,4", "1|qts|1,000.5"}));
}

void TestDriverCsvImport::notesNameTheLineOfTheirRow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notes"); // kind row:line, issues, then held, then skipped
    const QString head = QStringLiteral("make,model,re,fs,qts,notes");
    // The rows each cause one kind of note: "x" is no number for qts, an fs of 2500 is above the
    // 2000 Hz limit, and an empty make skips the row.
    QTest::newRow("one row a line") << head + "\nA,W1,6,30,x,\nA,W2,6,2500,0.4,\n,W3,6,30,0.4,\n"
                                    << QStringList{"issue 1:2", "held 2:3", "skipped 3:4"};
    // Blank and whitespace-only lines are no rows, but lines of the file.
    QTest::newRow("blank lines") << "\n" + head + "\n\nA,W1,6,30,x,\n   \n\nA,W2,6,2500,0.4,\n"
                                 << QStringList{"issue 1:4", "held 2:7"};
    QTest::newRow("line breaks in a quoted cell")
        << head + "\nA,W1,6,30,0.4,\"two\nlines\"\nA,W2,6,30,x,\"a\r\nb\nc\"\n,W3,6,30,0.4,\n"
        << QStringList{"issue 2:4", "skipped 3:7"};
    QTest::newRow("CR LF") << head + "\r\n\r\nA,W1,6,30,x,\r\nA,W2,6,2500,0.4,\r\n"
                           << QStringList{"issue 1:3", "held 2:4"};
    QTest::newRow("lone CR") << head + "\rA,W1,6,30,x,\r\rA,W2,6,2500,0.4,"
                             << QStringList{"issue 1:2", "held 2:4"};
}

void TestDriverCsvImport::notesNameTheLineOfTheirRow() {
    QFETCH(QString, text);
    QFETCH(QStringList, notes);
    // Text and bytes are read by the same reader on different characters: both count alike.
    for (const ImportResult& r :
         {drivercsv::importCsv(text), drivercsv::importBytes(text.toUtf8())}) {
        QVERIFY(r.ok);
        QStringList got;
        for (const ParseIssue& i : r.issues)
            got << QStringLiteral("issue %1:%2").arg(i.row).arg(i.line);
        for (const drivercsv::HeldValue& h : r.held)
            got << QStringLiteral("held %1:%2").arg(h.row).arg(h.line);
        for (const drivercsv::SkippedRow& k : r.skipped)
            got << QStringLiteral("skipped %1:%2").arg(k.row).arg(k.line);
        QCOMPARE(got, notes);
    }
}

void TestDriverCsvImport::everyIssueKindWithRowAndColumn() {
    // Row 1 is good; a blank line is not counted; row 2 fails in every way, in the order
    // date, numbers in column order (whatever the header order), voice_coil, then the last
    // columns in theirs.
    const QString text =
        QStringLiteral("user_entered_fields,voice_coil,Vd_cm3,qts,fs,date,re,make,model,le,"
                       "field_origins,v_meas,voltage_mode,spl\n"
                       "513,single,1,0.4,30,2026-01-02,6,Good,One,1e-3,3582,2,1,90\n"
                       "\n"
                       "-1, Quad Coil ,nan,inf,30,02.01.2026,-INF,Bad,Two, 1e999 ,0x1,2V,rms,"
                       "\"1,5\"\n"
                       "0,dual parallel,,,25,2026-02-30,,Third,Row,,,,,\n");
    const ImportResult r = drivercsv::importCsv(text);
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 3);
    // Column names are reported in lower case (Vd_cm3 becomes vd_cm3) and cells without their
    // outer spaces (" 1e999 " becomes 1e999). Row 3 fails on its date alone: 2026-02-30 has the
    // right form, but there is no such day.
    QCOMPARE(
        issueTexts(r),
        (QStringList{"2|date|02.01.2026", "2|re|-INF", "2|qts|inf", "2|le|1e999", "2|vd_cm3|nan",
                     "2|voice_coil|Quad Coil", "2|spl|1,5", "2|v_meas|2V", "2|voltage_mode|rms",
                     "2|field_origins|0x1", "2|user_entered_fields|-1", "3|date|2026-02-30"}));
    // Infinite, overflowing and nan cells count as unreadable, not as out of range: -INF is an
    // issue and is not held to 0.
    QCOMPARE(heldTexts(r), QStringList{});
    const DriverRecord& bad = r.drivers[1];
    // An unreadable cell gives 0 even where a new record starts with another value: "2V" leaves
    // v_meas at 0, while the empty cell in row 3 keeps 1.
    for (double v : {bad.Re, bad.Qts, bad.Le, bad.Vd, bad.spl, bad.v_meas})
        QCOMPARE(v, 0.0);
    QCOMPARE(bad.voltage_mode, 0);
    QCOMPARE(bad.field_origins, quint64(0));
    QCOMPARE(bad.user_entered_fields, quint64(0));
    QCOMPARE(bad.date_measured, QDate::currentDate());
    QVERIFY(!bad.is_dvc);
    QCOMPARE(r.drivers[0].date_measured, QDate(2026, 1, 2));
    QCOMPARE(r.drivers[0].Le, 1e-3);
    // The figure from the vd_cm3 column is taken over unscaled: a cell of 1 gives 1.0.
    QCOMPARE(r.drivers[0].Vd, 1.0);
    QCOMPARE(r.drivers[0].v_meas, 2.0);
    QCOMPARE(r.drivers[0].voltage_mode, 1);
    QCOMPARE(r.drivers[0].spl, 90.0);
    QCOMPARE(r.drivers[0].field_origins, quint64(3582));
    QCOMPARE(r.drivers[0].user_entered_fields, quint64(513));
    QVERIFY(r.drivers[2].is_dvc);
    QCOMPARE(r.drivers[2].dvc_wiring, 1);
    // Empty cells of the last columns keep a new record's values.
    QCOMPARE(r.drivers[2].v_meas, 1.0);
    // This file has no r_series column at all, so a missing column keeps the new record's value
    // just as an empty cell does.
    QCOMPARE(r.drivers[2].r_series, 50.0);
}

void TestDriverCsvImport::numberCells_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    // The number expected in Re after the import; 0 for cells that cannot be read.
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("held"); // read, but beyond Re's range of 0 to 200 ohm
    QTest::newRow("integer") << "30" << true << 30.0 << false;
    QTest::newRow("padded") << "  6.25 " << true << 6.25 << false;
    // A negative number is readable, so it is no issue. It lies below the range and is held to the
    // lower end: -1.5 is stored as 0 and named in the held list.
    QTest::newRow("negative, stored as missing") << "-1.5" << true << 0.0 << true;
    QTest::newRow("plus sign") << "+2" << true << 2.0 << false;
    QTest::newRow("exponent") << "1.2E-4" << true << 1.2e-4 << false;
    QTest::newRow("leading point") << ".5" << true << 0.5 << false;
    QTest::newRow("trailing point") << "5." << true << 5.0 << false;
    QTest::newRow("two signs") << "+-2" << false << 0.0 << false;
    QTest::newRow("lone sign") << "-" << false << 0.0 << false;
    QTest::newRow("comma") << "0,25" << false << 0.0 << false;
    QTest::newRow("thousands") << "1,000" << false << 0.0 << false;
    QTest::newRow("unit") << "30Hz" << false << 0.0 << false;
    QTest::newRow("hex") << "0x1A" << false << 0.0 << false;
    QTest::newRow("inner space") << "1 000" << false << 0.0 << false;
    // U+0663 is a digit to Unicode, but the number rule takes ASCII digits only. A check by
    // QChar::isDigit would let it through.
    QTest::newRow("arabic digit") << QString(QChar(0x0663)) << false << 0.0 << false;
    QTest::newRow("nan") << "NaN" << false << 0.0 << false;
    QTest::newRow("infinity") << "infinity" << false << 0.0 << false;
    // The form is right, but the largest double is about 1.8e308, so the value would become
    // infinite.
    QTest::newRow("overflow") << "1e400" << false << 0.0 << false;
}

void TestDriverCsvImport::numberCells() {
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(bool, held);
    // The cell is put in quotes so that "0,25" and "1,000" reach the number rule whole. Without
    // them the comma would split the cell and push later values into the wrong columns.
    const ImportResult r =
        drivercsv::importCsv(QStringLiteral("make,model,re,fs,qts\nA,B,\"%1\",30\n").arg(cell));
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].Re, value);
    QCOMPARE(r.issues.size(), ok ? 0 : 1);
    if (!ok) QCOMPARE(issueText(r.issues[0]), QStringLiteral("1|re|") + cell.trimmed());
    // A held note has a fourth part, the value stored instead: a cell of -1.5 gives "1|re|-1.5|0".
    QCOMPARE(heldTexts(r), held ? QStringList{"1|re|" + cell.trimmed() + "|0"} : QStringList{});
}

void TestDriverCsvImport::wholeNumberCells_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint64>("value");
    QTest::newRow("mode 0") << "voltage_mode"
                            << "0" << true << quint64(0);
    QTest::newRow("mode 1, padded") << "voltage_mode"
                                    << " 1 " << true << quint64(1);
    // Whole-number columns follow a stricter rule than the other numbers: "1.0", "+1" and "5e2"
    // are refused here, although a column such as re accepts these forms.
    QTest::newRow("mode as a decimal") << "voltage_mode"
                                       << "1.0" << false << quint64(0);
    QTest::newRow("mode with a plus") << "voltage_mode"
                                      << "+1" << false << quint64(0);
    // 2^64 - 1, the largest quint64. Reading it by way of a double would lose the low bits, since
    // a double holds 53 bits exactly.
    QTest::newRow("origins, every bit")
        << "field_origins"
        << "18446744073709551615" << true << quint64(18446744073709551615ULL);
    // 2^64, one more than fits. It must be reported and stored as 0, neither wrapped around nor
    // cut to the largest value.
    QTest::newRow("origins too large") << "field_origins"
                                       << "18446744073709551616" << false << quint64(0);
    QTest::newRow("typed, negative") << "user_entered_fields"
                                     << "-513" << false << quint64(0);
    QTest::newRow("typed, exponent") << "user_entered_fields"
                                     << "5e2" << false << quint64(0);
}

void TestDriverCsvImport::wholeNumberCells() {
    QFETCH(QString, column);
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QFETCH(quint64, value);
    const ImportResult r = drivercsv::importCsv(
        QStringLiteral("make,model,re,fs,qts,%1\nA,B,6,30,0.4,\"%2\"\n").arg(column, cell));
    QCOMPARE(r.drivers.size(), 1);
    const DriverRecord& d = r.drivers[0];
    // Any column other than the first two is taken to be user_entered_fields, so a case for a
    // further column needs its own branch here.
    const quint64 got = column == QLatin1String("voltage_mode")    ? quint64(d.voltage_mode)
                        : column == QLatin1String("field_origins") ? d.field_origins
                                                                   : d.user_entered_fields;
    QCOMPARE(got, value);
    QCOMPARE(issueTexts(r), ok ? QStringList{} : QStringList{"1|" + column + "|" + cell.trimmed()});
}

void TestDriverCsvImport::valuesBeyondTheRangesAreHeldAndNamed_data() {
    // Each value is held to the range of the entry field that edits it (in the form's unit,
    // times the file's unit): the record, and so the database, the list and the next export,
    // hold the stored value.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored"); // as the export writes it
    QTest::addColumn<double>("value");
    QTest::newRow("fs of a tweeter, 2000 Hz at most") << "fs"
                                                      << "2500"
                                                      << "2000" << 2000.0;
    // The tested column is appended after re, fs and qts, so for fs and qts the header names it
    // twice and the 150 here overrides the row's 0.4.
    QTest::newRow("Qts, 100 at most") << "qts"
                                      << "150"
                                      << "100" << 100.0;
    QTest::newRow("Xmax, 200 mm at most") << "xmax_mm"
                                          << "999"
                                          << "200" << 200.0;
    QTest::newRow("negative Vas: missing") << "vas_m3"
                                           << "-0.05"
                                           << "0" << 0.0;
    // 99999 L = 99999 × 1e-3 m³.
    QTest::newRow("Vas, 99999 L at most") << "vas_m3"
                                          << "120"
                                          << "99.999" << 99999 * 1e-3;
    // 2000 g = 2 kg; 800 mm = 0.8 m.
    QTest::newRow("mms, 2000 g at most") << "mms_kg"
                                         << "2.5"
                                         << "2" << 2000 * 1e-3;
    QTest::newRow("Dd, 800 mm at most") << "dd_m"
                                        << "0.9"
                                        << "0.8" << 800 * 1e-3;
    QTest::newRow("spl, 200 dB at most") << "spl"
                                         << "250"
                                         << "200" << 200.0;
    // The lower limit is not 0 here: 0.001 is raised to 0.01 instead of being treated as missing.
    QTest::newRow("v_meas, 0.01 V at least") << "v_meas"
                                             << "0.001"
                                             << "0.01" << 0.01;
    QTest::newRow("r_series, 1000 ohm at most") << "r_series"
                                                << "5e3"
                                                << "1000" << 1000.0;
    // 7 is a proper whole number, so it is held to 1. Text such as "rms" or "1.0" in this column
    // is an issue instead and gives 0.
    QTest::newRow("voltage_mode 0 or 1") << "voltage_mode"
                                         << "7"
                                         << "1" << 1.0;
}

void TestDriverCsvImport::valuesBeyondTheRangesAreHeldAndNamed() {
    QFETCH(QString, column);
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    QFETCH(double, value);
    // The row's other values lie inside their ranges; only the one cell is named. A repeated
    // key (fs, qts) reads its last column.
    const ImportResult r = drivercsv::importCsv(
        QStringLiteral("make,model,re,fs,qts,%1\nAcme,T25,6,30,0.4,%2\n").arg(column, cell));
    // A value out of range is readable, so it belongs in the held list and must not show up as an
    // issue as well.
    QCOMPARE(issueTexts(r), QStringList{});
    QCOMPARE(heldTexts(r), QStringList{"1|" + column + "|" + cell + "|" + stored});
    QCOMPARE(r.drivers.size(), 1);

    // The export writes the stored value, and reading that back holds nothing more.
    const QString exported = drivercsv::exportCsv(r.drivers);
    const ImportResult again = drivercsv::importCsv(exported);
    QCOMPARE(heldTexts(again), QStringList{});
    QCOMPARE(again.drivers.size(), 1);
    const QStringList head = kHeader.trimmed().toLower().split(QLatin1Char(','));
    const QStringList cells = exported.section(QLatin1Char('\n'), 1, 1).split(QLatin1Char(','));
    // value() gives an empty string for an index outside the list, so a column absent from the
    // header fails the comparison instead of reading past the end.
    QCOMPARE(cells.value(head.indexOf(column)), stored);
    // Maps the file's column names to the record's double members. voltage_mode is not among them
    // and is read by the fallback below; a new double column in the table has to be added here
    // too, or its case would be compared with voltage_mode.
    const QHash<QString, double DriverRecord::*> fields = {{"fs", &DriverRecord::fs},
                                                           {"qts", &DriverRecord::Qts},
                                                           {"xmax_mm", &DriverRecord::Xmax},
                                                           {"vas_m3", &DriverRecord::Vas},
                                                           {"mms_kg", &DriverRecord::mms},
                                                           {"dd_m", &DriverRecord::Dd},
                                                           {"spl", &DriverRecord::spl},
                                                           {"v_meas", &DriverRecord::v_meas},
                                                           {"r_series", &DriverRecord::r_series}};
    for (const DriverRecord& d : {r.drivers[0], again.drivers[0]}) {
        const double got =
            fields.contains(column) ? d.*fields.value(column) : double(d.voltage_mode);
        QCOMPARE(got, value);
    }
}

void TestDriverCsvImport::otherSeparatorsAreNamed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // The messages are compared word for word, so a change of wording in the import has to be
    // repeated here.
    const QString semicolons = QStringLiteral(
        "The file separates its columns with semicolons (\";\"), not commas.\nKalvex reads "
        "comma-separated files: save it again as CSV with \",\" between the columns and the "
        "point as decimal separator.");
    const QString tabs = QStringLiteral(
        "The file separates its columns with tabs, not commas.\nKalvex reads comma-separated "
        "files: save it again as CSV with \",\" between the columns and the point as decimal "
        "separator.");
    // A Kalvex export saved again by a spreadsheet in a locale with the decimal comma.
    QTest::newRow("semicolons, decimal commas")
        << fixture("drivers_semicolon_decimal_comma.csv") << semicolons;
    // The same with every cell quoted, a byte-order mark and CR LF.
    QTest::newRow("semicolons, quoted")
        << fixture("drivers_semicolon_quoted_bom.csv") << semicolons;
    // Unicode text from a spreadsheet: UTF-16 with its mark, tab-separated.
    QTest::newRow("UTF-16 tabs") << fixture("drivers_unicode_text_utf16le.txt") << tabs;
    QTest::newRow("tabs") << QByteArray("make\tmodel\tre\tfs\tqts\nA\tB\t6\t30\t0.4\n") << tabs;
    // A missing column in a comma file keeps its own message, a semicolon in a cell too.
    QTest::newRow("commas, qts missing")
        << QByteArray("make,model,re,fs,notes\nA;x,B,6,30,a;b\n")
        << "Column 'qts' not found in CSV header.\nExpected format matches Kalvex Export CSV.";
    // The first two bytes are also the UTF-16LE mark, so UTF-32 has to be recognised before
    // UTF-16. The length 8 is needed because the literal contains zero bytes: without it the array
    // would end after FF FE.
    QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0m\0\0\0", 8)
                            << "The file is UTF-32 text.\nKalvex reads CSV files in UTF-8 or "
                               "UTF-16 (with its byte-order mark).";
}

void TestDriverCsvImport::otherSeparatorsAreNamed() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    // Stops at a fixture that could not be read, before its empty content reaches the import and
    // fails with a misleading message.
    QVERIFY(!bytes.isEmpty());
    const ImportResult r = drivercsv::importBytes(bytes);
    // A wrong separator or encoding rejects the whole file: an error text and no drivers, not a
    // note for each row.
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    QVERIFY(r.drivers.isEmpty());
}

void TestDriverCsvImport::voiceCoilCells_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("dvc");
    // 0 stands for series and also for a single coil, so the wiring has meaning only together with
    // the dvc flag.
    QTest::addColumn<int>("wiring");
    QTest::addColumn<bool>("issue");
    QTest::newRow("single") << "single" << false << 0 << false;
    QTest::newRow("empty") << "" << false << 0 << false;
    QTest::newRow("capitals, padded") << "  DUAL Series " << true << 0 << false;
    QTest::newRow("dual parallel") << "Dual Parallel" << true << 1 << false;
    // "dual" alone does not say which wiring, so it is reported and the driver stays a single
    // coil.
    QTest::newRow("other text") << "dual" << false << 0 << true;
}

void TestDriverCsvImport::voiceCoilCells() {
    QFETCH(QString, cell);
    QFETCH(bool, dvc);
    QFETCH(int, wiring);
    QFETCH(bool, issue);
    // The cell is appended unquoted as the very end of the text, so the last row is also read
    // without a line break, and in the "empty" case right after a comma. The empty re and qts do
    // not skip the row or cause an issue.
    const ImportResult r =
        drivercsv::importCsv(QStringLiteral("make,model,re,fs,qts,voice_coil\nA,B,,30,,") + cell);
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].is_dvc, dvc);
    QCOMPARE(r.drivers[0].dvc_wiring, wiring);
    QCOMPARE(r.issues.size(), issue ? 1 : 0);
}

void TestDriverCsvImport::bytesDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("latin1");
    // In the literals below, a \x escape takes in every hex digit that follows it. A letter from a
    // to f or a digit right after one would become part of the escape, so such text needs the
    // literal split there.
    const QByteArray head("make,model,re,fs,qts,notes\n");
    // "Müller" and "½" as UTF-8 and as Latin-1.
    QTest::newRow("UTF-8") << head + "M\xC3\xBCller,W8,6,30,0.4,\xC2\xBD inch\n"
                           << QString::fromUtf8("Müller") << QString::fromUtf8("½ inch") << false;
    // The mark would otherwise stick to the first column's name and hide "make".
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xEF\xBB\xBF" + head + "M\xC3\xBCller,W8,6,30,0.4,x\n"
        << QString::fromUtf8("Müller") << "x" << false;
    // FC cannot start a UTF-8 sequence. One such byte makes the whole file Latin-1, which the
    // import reports through readAsLatin1.
    QTest::newRow("Latin-1") << head + "M\xFCller,W8,6,30,0.4,\xBD inch\n"
                             << QString::fromUtf8("Müller") << QString::fromUtf8("½ inch") << true;
    // The mark does not force UTF-8: the bytes after it decide. It is still dropped in the Latin-1
    // reading, or the "make" column would not be found.
    QTest::newRow("Latin-1 with a mark") << "\xEF\xBB\xBF" + head + "M\xFCller,W8,6,30,0.4,x\n"
                                         << QString::fromUtf8("Müller") << "x" << true;
    // U+00C3 then U+00A9 as Latin-1: a UTF-8 sequence cut short by the end of the file.
    QTest::newRow("cut sequence at the end") << head + "Acme,W8,6,30,0.4,\xC3"
                                             << "Acme" << QString::fromUtf8("Ã") << true;
    // C0 AF would decode to "/" in a lax decoder. UTF-8 allows only the shortest form, so the file
    // counts as Latin-1 and both bytes become characters.
    QTest::newRow("overlong form of '/'") << head + "Acme,W8,6,30,0.4,\xC0\xAF\n"
                                          << "Acme" << QString::fromUtf8("À¯") << true;
    // Inside the file the mark is a character of its field, as when the whole text is decoded.
    QTest::newRow("mark inside a field") << head + "Acme,W8,6,30,0.4,\xEF\xBB\xBFx\n"
                                         << "Acme" << QString(QChar(0xFEFF)) + "x" << false;
    // UTF-16 with its mark, both byte orders; the letters beyond Latin-1 come through.
    const QString wide = QString::fromUtf8("make,model,re,fs,qts,notes\r\nMüller,W8,6,30,0.4,"
                                           "Ø 200 mm – ½ inch\r\n");
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    // Each UTF-16 unit is split by hand, so the bytes do not depend on the byte order of the
    // machine. The dash U+2013 becomes 13 20 in the little-endian array and 20 13 in the
    // big-endian one.
    for (QChar c : wide) {
        le += char(c.unicode() & 0xff);
        le += char(c.unicode() >> 8);
        be += char(c.unicode() >> 8);
        be += char(c.unicode() & 0xff);
    }
    QTest::newRow("UTF-16LE with mark")
        << le << QString::fromUtf8("Müller") << QString::fromUtf8("Ø 200 mm – ½ inch") << false;
    QTest::newRow("UTF-16BE with mark")
        << be << QString::fromUtf8("Müller") << QString::fromUtf8("Ø 200 mm – ½ inch") << false;
    QTest::newRow("UTF-16LE fixture")
        << fixture("drivers_utf16le_bom.csv") << QString::fromUtf8("Møller Akustik")
        << QString::fromUtf8("Ø 165 mm, “paper” cone") << false;
    QTest::newRow("ASCII") << head + "Acme,W8,6,30,0.4,plain\n"
                           << "Acme"
                           << "plain" << false;
    // Over 64 KiB of two-byte letters, so the check runs in several pieces.
    QByteArray many = head;
    // Rows are 23 to 26 bytes long, about 77,000 bytes in all, which is more than the 65,536 of 64
    // KiB. If a letter cut by the edge of a piece were taken for bad UTF-8, the file would be read
    // as Latin-1 and even the first make would come out wrong.
    for (int i = 0; i < 3000; ++i)
        many += "\xC3\xA9t\xC3\xA9,W" + QByteArray::number(i) + ",6,30,0.4,\xC3\xA9\xC3\xA9\n";
    QTest::newRow("long UTF-8") << many << QString::fromUtf8("été") << QString::fromUtf8("éé")
                                << false;
}

void TestDriverCsvImport::bytesDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, make);
    QFETCH(QString, notes);
    QFETCH(bool, latin1);
    const ImportResult r = drivercsv::importBytes(bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Has to come before the accesses to drivers[0], which are not allowed on an empty list.
    QVERIFY(!r.drivers.isEmpty());
    QCOMPARE(r.drivers[0].make, make);
    QCOMPARE(r.drivers[0].notes, notes);
    QCOMPARE(r.readAsLatin1, latin1);
    // The expected flag comes from the bytes themselves, so the table needs no column for it. A
    // UTF-8 mark must leave it false.
    QCOMPARE(r.readAsUtf16, bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"));
    QCOMPARE(issueTexts(r), QStringList{});
}

void TestDriverCsvImport::openQuoteIsReported_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");  // -1: every quote closed
    QTest::addColumn<int>("line"); // of the text, from 1
    QTest::addColumn<int>("drivers");
    const QString head = QStringLiteral("make,model,re,fs,qts,notes\n");
    // Inside quotes a doubled quote stands for one quote character, so the cell reads 5" woofer
    // and the quote after it closes the cell.
    QTest::newRow("closed quotes") << head + "A,W1,6,30,0.4,\"5\"\" woofer\"\nB,W2,6,30,0.4,x\n"
                                   << -1 << -1 << 2;
    // A quote in the middle of an unquoted cell opens quoting too. Everything after 5" goes into
    // the notes of row 2, including the rows of C and D, so two drivers are left out of four.
    QTest::newRow("note with an inch mark")
        << head + "A,W1,6,30,0.4,x\nB,W2,6,30,0.4,5\" woofer\nC,W3,6,30,0.4,y\nD,W4,6,30,0.4,z\n"
        << 2 << 3 << 2;
    // Rows and lines part where a closed quote holds a line break, and at a blank line.
    QTest::newRow("after a quoted line break and a blank line")
        << head + "A,W1,6,30,0.4,\"two\r\nlines\"\r\n\r\nB,W2,6,30,0.4,\"open\nC,W3,6,30,0.4,\n"
        << 2 << 5 << 2;
    // The header's "\n" is cut off so that CR is the only line break in the text.
    QTest::newRow("CR-only lines")
        << head.chopped(1) + "\rA,W1,6,30,0.4,a\rB,W2,6,30,0.4,\"b\rC,W3,6,30,0.4,c\r" << 2 << 3
        << 2;
    // The two quotes at the end are one escaped quote, so the cell is still open when the text
    // stops. The next case has a single quote there, which closes it.
    QTest::newRow("doubled quote at the very end") << head + "A,W1,6,30,0.4,\"x\"\"" << 1 << 2 << 1;
    QTest::newRow("closing quote at the very end") << head + "A,W1,6,30,0.4,\"x\"" << -1 << -1 << 1;
    // The open quote swallows the rest of the text into the header, which counts as row 0, so no
    // driver is read.
    QTest::newRow("in the header")
        << QStringLiteral("make,model,\"re,fs,qts\nA,W1,6,30,0.4\n") << 0 << 1 << 0;
}

void TestDriverCsvImport::openQuoteIsReported() {
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, line);
    QFETCH(int, drivers);
    for (const ImportResult& r :
         {drivercsv::importCsv(text), drivercsv::importBytes(text.toUtf8())}) {
        QCOMPARE(r.openQuoteRow, row);
        QCOMPARE(r.openQuoteLine, line);
        QCOMPARE(r.drivers.size(), drivers);
    }
    // The parsing rule stays: from the open quote on, the text is one cell.
    if (row > 0) {
        const QList<QStringList> rows = drivercsv::parseCsv(text);
        // The row with the open quote is the last one, as it takes in all that follows: the header
        // plus that many rows.
        QCOMPARE(rows.size(), row + 1);
        // section with -1 gives the text after the last quote. The final cell must end with
        // exactly that, with its commas and line breaks unchanged.
        QVERIFY(rows.last().last().endsWith(text.section(QLatin1Char('"'), -1)));
    }
}

// Runs the slots with a QCoreApplication, so no display is needed. The .moc file has to be
// included after the class, because Q_OBJECT is used in a source file here and not in a header.
QTEST_GUILESS_MAIN(TestDriverCsvImport)
#include "tst_drivercsv_import.moc"
