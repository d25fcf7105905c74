/*
 * Checks that driver records survive the way out to CSV text and back, and that the importer copes
 * with files it did not write. Records go through exportCsv() or exportRows(), with csvField()
 * quoting the cells; parseCsv() splits the text into rows, and importCsv() matches the columns by
 * header name and returns drivers, issues and an error. The older columns are compared with a
 * small tolerance and the newer ones exactly, because they are written with different precision.
 * Further tests cover noise, very large files, stopping an import through its progress callback
 * and exporting in pieces.
 */
#include "drivercsv.h"
#include "drivercsvfixture.h"
#include "recordfields.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <span>

using drivercsv::ImportResult;

// Makes this type known to Qt's metatype system, which Qt Test uses to store the expected rows of
// parsing_data() as a table column.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// The header of files written before the last seven columns were added.
const QString kOldHeader = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,"
    "Qts,mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes,"
    "voice_coil\n");

// The 30 number fields in file order, so the tests can fill and compare all of them.
QList<double*> numbers(DriverRecord& r) {
    // The pointers lead into r itself, so they can be written through and are valid only while r
    // exists. Their order has to match the value list in awkwardDriver(), which is paired with
    // them by index.
    return {&r.Re,  &r.fs, &r.Zmax, &r.f1,  &r.f2,  &r.delta_m, &r.fo,   &r.Dd, &r.Zmin, &r.f3,
            &r.Z12, &r.R0, &r.Qms,  &r.Qes, &r.Qts, &r.mms,     &r.Rms,  &r.BL, &r.Cms,  &r.Sd,
            &r.Vas, &r.Le, &r.Znom, &r.fLe, &r.KLe, &r.Xmax,    &r.Xlim, &r.Pe, &r.Hg,   &r.Vd};
}

// Builds a record with cells that are hard to write and read: a comma and quotes in the names,
// several kinds of line break in the notes and numbers with many digits. Several tests start from
// it, so they depend on its values.
DriverRecord awkwardDriver() {
    DriverRecord r;
    r.id = 41;
    r.make = QStringLiteral("Acme, Inc.");
    r.model = QStringLiteral("W8 \"Pro\"");
    r.date_measured = QDate(2026, 3, 9);
    r.measured_by = QStringLiteral("Ann");
    r.notes = QStringLiteral("foam surround, \"soft\"\nsecond line\r\nthird, last");
    // Values that need all 15 digits and exponent forms, each within its field's range.
    const QList<double> values = {6.1,
                                  1.0 / 3.0,
                                  61.23456789012,
                                  20.5,
                                  45.25,
                                  0.0123,
                                  25,
                                  0.2,
                                  7.5e-3,
                                  300,
                                  19.0,
                                  10.0,
                                  3.79,
                                  0.421,
                                  0.379,
                                  0.0227,
                                  1.25,
                                  7.81,
                                  1.2e-4,
                                  0.0314159265358979,
                                  0.17356,
                                  3.21e-3,
                                  8,
                                  300,
                                  2.5e-5,
                                  5.5,
                                  9,
                                  100,
                                  6.25,
                                  123.456789012345};
    QList<double*> fields = numbers(r);
    // Pairs the two lists by position. A field added to numbers() needs a value at the same place
    // above, or values[i] runs past the end.
    for (qsizetype i = 0; i < fields.size(); ++i)
        *fields[i] = values[i];
    // A double coil with wiring 1 is written as "dual parallel", and wiring 0 as "dual series".
    // Neither is what a new record has, so a lost voice_coil cell shows up.
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // The columns after voice_coil; 0.1 + 0.2 needs 17 digits to come back as the same double.
    r.v_meas = 2.83;
    r.r_series = 100;
    r.voltage_mode = 1;
    r.fs_verify = 0.1 + 0.2;
    r.spl = 88.75;
    r.field_origins = 3582;
    // Bit 40 lies outside 32 bits, so a mask that passes through an int on the way loses it. The
    // cast is needed because shifting a plain int by 40 is undefined.
    r.user_entered_fields = 513 | (quint64(1) << 40);
    return r;
}

// The numbers of the original columns are written with 15 significant digits: equal to within
// 5e-15 relative. The columns after voice_coil read back as the same doubles.
constexpr double kWrittenDigits = 5e-15;
// These names are handed to differingFields() together with kWrittenDigits, and the tolerance does
// not apply to them.
const QStringList kExactNumbers = {"v_meas", "r_series", "fs_verify", "spl"};

} // namespace

// quoting, parsing and headerRules take their rows from the slots of the same name ending in
// _data; the other tests run once.
class TestDriverCsv : public QObject {
    Q_OBJECT
private slots:
    void quoting_data();
    void quoting();
    void exportLayout();
    void roundTripKeepsEveryStoredField();
    void fileWithoutTheLastColumnsImportsAsBefore();
    void crLfFileReadsLikeLf();
    void parsing_data();
    void parsing();
    void headerRules_data();
    void headerRules();
    void hostileInputNeverBreaks();
    void largeFiles();
    void progressCanStopTheImport();
    void exportInPiecesIsTheWholeFile();
};

void TestDriverCsv::quoting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Seas"
                           << "Seas";
    QTest::newRow("empty") << ""
                           << "";
    // Spaces at the ends are part of the text and need no quotes, so they must be neither trimmed
    // nor quoted.
    QTest::newRow("spaces stay unquoted") << " a b "
                                          << " a b ";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    // The inner quote is doubled and the whole cell is wrapped: 12" woofer becomes "12"" woofer".
    // Wrapping without doubling would end the cell after 12.
    QTest::newRow("quote doubled") << "12\" woofer"
                                   << "\"12\"\" woofer\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    // A carriage return needs quotes even without a line feed, because parseCsv() ends a row at a
    // lone one.
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
}

void TestDriverCsv::quoting() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(drivercsv::csvField(text), written);
}

// Fixes the exact text of the file: column order, number format and empty cells. An empty list
// still gives the header line.
void TestDriverCsv::exportLayout() {
    QCOMPARE(drivercsv::exportCsv({}), kHeader);

    DriverRecord r;
    r.id = 7;
    r.make = QStringLiteral("Seas");
    r.model = QStringLiteral("L22");
    r.Re = 6.1;
    // The older columns stop at 15 significant digits, which is why a third comes back only
    // approximately and the round trip needs a tolerance.
    r.fs = 1.0 / 3.0;     // %.15g: 0.333333333333333
    r.Cms = 1.2e-7;       // exponent form: 1.2e-07
    r.Vas = 123456789.25; // 15 digits: 123456789.25
    r.Xmax = 1e20;        // 1e+20
    // Cuts off the header, whose text includes its line feed, and leaves the one data row.
    const QString line = drivercsv::exportCsv({r}).mid(kHeader.size());
    // Null date: empty cell; single coil; every number written, 0 as "0"; then spl, v_meas,
    // r_series, voltage_mode, fs_verify and the two origin masks of a new record.
    QCOMPARE(line, QStringLiteral("7,Seas,L22,,,6.1,0.333333333333333,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                  "0,0,1.2e-07,0,123456789.25,0,0,0,0,1e+20,0,0,0,0,,single,"
                                  "0,1,50,0,0,0,0\n"));

    // A new record's wiring is written as "dual series" as soon as is_dvc is set; with a single
    // coil the wiring does not appear in the file.
    r.is_dvc = true;
    QVERIFY(drivercsv::exportCsv({r}).endsWith(QStringLiteral(",dual series,0,1,50,0,0,0,0\n")));
    // The last columns in the shortest form that reads back exactly: 0.1 + 0.2 needs 17 digits.
    r.spl = 91.5;
    r.v_meas = 2.83;
    r.r_series = 1e-3;
    r.voltage_mode = 1;
    r.fs_verify = 0.1 + 0.2;
    r.field_origins = 3582;
    // The highest bit of the mask. 2 to the power 63 is 9223372036854775808, one more than a
    // signed 64-bit number can hold, so the mask must be written as unsigned.
    r.user_entered_fields = quint64(1) << 63;
    QVERIFY(drivercsv::exportCsv({r}).endsWith(
        QStringLiteral(",dual series,91.5,2.83,0.001,1,0.30000000000000004,3582,"
                       "9223372036854775808\n")));
    // The date is written as year-month-day, and the empty cell after it is measured_by.
    r.date_measured = QDate(2026, 12, 1);
    QVERIFY(drivercsv::exportCsv({r}).contains(QStringLiteral(",L22,2026-12-01,,6.1,")));
}

// Exports two different records and imports the text again. The second covers what the first does
// not: series wiring, a leap day and a set-up voltage of 0.
void TestDriverCsv::roundTripKeepsEveryStoredField() {
    DriverRecord a = awkwardDriver();
    DriverRecord b;
    b.make = QStringLiteral("B&C");
    b.model = QStringLiteral("12PS76");
    b.fs = 38;
    b.is_dvc = true;
    b.dvc_wiring = 0;
    b.date_measured = QDate(2024, 2, 29);
    // A datasheet entry: no set-up measured, the sensitivity and its origin kept.
    b.v_meas = 0;
    // Sets the sensitivity together with its origin bit, so both the value and the mask have to
    // come back.
    b.spl = 97;
    b.user_entered_fields = originbit::spl;

    const ImportResult res = drivercsv::importCsv(drivercsv::exportCsv({a, b}));
    QVERIFY(res.ok);
    // No issues, no held values and no skipped rows: the exporter's own output must pass the
    // importer without a remark. This also requires the sample values to lie within their fields'
    // ranges.
    QCOMPARE(issueTexts(res), QStringList{});
    QCOMPARE(heldTexts(res), QStringList{});
    QCOMPARE(skippedTexts(res), QStringList{});
    QCOMPARE(res.drivers.size(), 2);
    // The file says 41, but the id is not taken over. An imported driver gets -1 and so cannot be
    // mistaken for a stored one.
    QCOMPARE(res.drivers[0].id, -1);
    QCOMPARE(differingFields(a, res.drivers[0], kWrittenDigits, kExactNumbers), QStringList{});
    QCOMPARE(differingFields(b, res.drivers[1], kWrittenDigits, kExactNumbers), QStringList{});
    // The notes' comma, double quote, LF and CR LF, and the exact last columns.
    QCOMPARE(res.drivers[0].notes, a.notes);
    // 0.1 + 0.2 is not the double nearest to 0.3, so 15 digits would bring back a different
    // number. It needs the 17 digits of the newer columns.
    QCOMPARE(res.drivers[0].fs_verify, 0.1 + 0.2);

    // The original date column reads an empty cell as the day of the import.
    b.date_measured = QDate();
    // b is changed only now, after its comparison above. value(0) gives a default record if
    // nothing was imported, so the test then fails on the date instead of reading past the end.
    const ImportResult undated = drivercsv::importCsv(drivercsv::exportCsv({b}));
    QCOMPARE(undated.drivers.value(0).date_measured, QDate::currentDate());
}

// Makes an older file out of a new one by cutting the last seven cells from each row, then checks
// that the missing columns take defaults and the others still arrive.
void TestDriverCsv::fileWithoutTheLastColumnsImportsAsBefore() {
    // The file an earlier version wrote: the first 37 columns only.
    const DriverRecord a = awkwardDriver();
    QString old = kOldHeader;
    // cells is a copy because it is shortened: 44 columns now, 37 then, and 44 - 37 = 7 newer
    // ones.
    for (QStringList cells : drivercsv::parseCsv(drivercsv::exportRows({&a, 1}))) {
        QCOMPARE(cells.size(), 44);
        cells.resize(37);
        // parseCsv() has removed the quotes, so each cell must be quoted again. Otherwise the
        // commas and line breaks in the notes would split the row.
        for (QString& c : cells)
            c = drivercsv::csvField(c);
        old += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    // 3582 is the origin mask of awkwardDriver(), so its absence shows that the newer columns are
    // really gone.
    QVERIFY(!old.contains(QLatin1String("3582")));
    const ImportResult r = drivercsv::importCsv(old);
    QVERIFY(r.ok);
    QCOMPARE(issueTexts(r), QStringList{});
    QCOMPARE(r.drivers.size(), 1);
    // What the file lacks takes a new record's values; the rest is as written.
    DriverRecord expected = a;
    // The expected values come from a new record where it has its own defaults, and 0 stands for
    // the rest.
    const DriverRecord fresh;
    expected.v_meas = fresh.v_meas;     // 1.0
    expected.r_series = fresh.r_series; // 50.0
    expected.voltage_mode = 0;
    expected.fs_verify = 0;
    expected.spl = 0;
    expected.field_origins = 0;
    expected.user_entered_fields = 0;
    QCOMPARE(differingFields(expected, r.drivers[0], kWrittenDigits, kExactNumbers), QStringList{});
    // Compared with plain numbers as well, because expected above would silently follow a change
    // of the record's defaults.
    QCOMPARE(r.drivers[0].v_meas, 1.0);
    QCOMPARE(r.drivers[0].r_series, 50.0);
}

void TestDriverCsv::crLfFileReadsLikeLf() {
    // As a spreadsheet saves it on Windows: every line ends in CR LF, the line break inside
    // the quoted notes too, and a blank line sits between the drivers.
    DriverRecord a = awkwardDriver();
    // Replaces the notes because the original text already contains a CR LF. The replacement below
    // would turn that into CR CR LF and spoil the comparison.
    a.notes = QStringLiteral("foam, \"soft\"\nsecond line");
    DriverRecord b;
    b.make = QStringLiteral("B&C");
    b.model = QStringLiteral("12PS76");
    b.fs = 38;
    b.Qts = 0.25;
    b.date_measured = QDate(2025, 11, 30);
    // section() from part 1 on drops the second export's header line. The extra line feed before
    // it makes the blank line between the two drivers.
    const QString lf = drivercsv::exportCsv({a}) + QLatin1Char('\n') +
                       drivercsv::exportCsv({b}).section(QLatin1Char('\n'), 1);
    QString crlf = lf;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

    const ImportResult fromLf = drivercsv::importCsv(lf);
    const ImportResult fromCrLf = drivercsv::importCsv(crlf);
    QVERIFY(fromCrLf.ok);
    QCOMPARE(issueTexts(fromCrLf), QStringList{});
    QCOMPARE(fromCrLf.drivers.size(), 2);
    QCOMPARE(fromLf.drivers.size(), 2);
    // Compares the two imports with each other and not with the records, so only the line endings
    // can make a difference. Notes are left out here, as their line break does differ.
    for (qsizetype i = 0; i < 2; ++i) {
        // Copies, because numbers() needs a record it may write to and the import results are
        // const.
        DriverRecord x = fromLf.drivers[i];
        DriverRecord y = fromCrLf.drivers[i];
        QCOMPARE(y.make, x.make);
        QCOMPARE(y.model, x.model);
        QCOMPARE(y.date_measured, x.date_measured);
        QCOMPARE(y.is_dvc, x.is_dvc);
        QCOMPARE(y.dvc_wiring, x.dvc_wiring);
        const QList<double*> want = numbers(x);
        const QList<double*> have = numbers(y);
        for (qsizetype k = 0; k < want.size(); ++k)
            QCOMPARE(*have[k], *want[k]);
    }
    // The quoted break keeps the file's own CR LF; the rest of the cell is unchanged.
    QCOMPARE(fromCrLf.drivers[0].notes, QStringLiteral("foam, \"soft\"\r\nsecond line"));
    QVERIFY(fromCrLf.drivers[0].is_dvc);
    QCOMPARE(fromCrLf.drivers[0].dvc_wiring, 1); // "dual parallel" just before the CR
    QCOMPARE(fromCrLf.drivers[1].Qts, 0.25);
    QCOMPARE(fromCrLf.drivers[1].date_measured, QDate(2025, 11, 30));
}

// Rows pair a text with the cells it must split into. Several of them fix what happens to
// malformed quoting, where the parser keeps going instead of reporting an error.
void TestDriverCsv::parsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");
    using Rows = QList<QStringList>;
    QTest::newRow("empty") << "" << Rows{};
    QTest::newRow("LF") << "a,b\nc,d\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF like LF") << "a,b\r\nc,d\r\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("lone CR ends a row") << "a\rb" << Rows{{"a"}, {"b"}};
    QTest::newRow("no final line feed") << "a,b" << Rows{{"a", "b"}};
    // The comma promises another cell, so the row has two, the second one empty. Dropping it would
    // shift the cell count against the header.
    QTest::newRow("trailing comma keeps an empty cell") << "a,\n" << Rows{{"a", ""}};
    QTest::newRow("blank and whitespace lines dropped") << "a\n\n  \t\r\n\r\nb\n"
                                                        << Rows{{"a"}, {"b"}};
    // One comma is enough to make a row, even with nothing in its cells, while a line without any
    // comma and only spaces is dropped.
    QTest::newRow("a row of empty cells is kept") << ",\n" << Rows{{"", ""}};
    QTest::newRow("quoted comma, CR and LF") << "\"a,b\",\"x\r\ny\"\n" << Rows{{"a,b", "x\r\ny"}};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"\n" << Rows{{"say \"hi\""}};
    // A quote in the middle of a cell opens a quoted part: in ab"c,d"e,f the first comma is text,
    // the quotes vanish, and the cells are abc,de and f.
    QTest::newRow("quote inside a field") << "ab\"c,d\"e,f\n" << Rows{{"abc,de", "f"}};
    QTest::newRow("text after a closing quote joins") << "\"a\"b,c" << Rows{{"ab", "c"}};
    QTest::newRow("closing quote as last character") << "x,\"y\"" << Rows{{"x", "y"}};
    QTest::newRow("lone quote as last character") << "x,\"" << Rows{{"x", ""}};
    // Without a closing quote the rest of the text, line feeds and commas included, belongs to the
    // open cell, so c,d never becomes a row of its own.
    QTest::newRow("unterminated quote runs to the end") << "a,\"b\nc,d\n"
                                                        << Rows{{"a", "b\nc,d\n"}};
    // Blankness is judged after the quotes are removed: a single empty cell counts as a blank
    // line, even if it was written as "".
    QTest::newRow("quoted empty line is blank") << "\"\"\nz\n" << Rows{{"z"}};
}

void TestDriverCsv::parsing() {
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(drivercsv::parseCsv(text), rows);
}

void TestDriverCsv::headerRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("drivers");
    // %1 takes the lower-case column name, and the whole message is compared, so a change of
    // wording in the importer has to be repeated here.
    const QString missing = QStringLiteral(
        "Column '%1' not found in CSV header.\nExpected format matches Kalvex Export CSV.");

    QTest::newRow("empty file") << "" << false << "File is empty." << 0;
    QTest::newRow("only blank lines") << "\n \r\n\n" << false << "File is empty." << 0;
    // A header without rows is a valid file with no drivers, unlike a file with no header at all.
    QTest::newRow("header only") << kHeader << true << "" << 0;
    // Names are matched without regard to case or surrounding spaces, and five columns (make,
    // model, re, fs, qts) are enough.
    QTest::newRow("capitals and padding") << " MAKE , Model ,RE,  FS,QTS \nSeas,L22,6,30,0.4\n"
                                          << true << "" << 1;
    QTest::newRow("any order, foreign columns ignored")
        << "colour,qts,fs,re,model,make\nred,0.4,30,6,L22,Seas\n"
        << true << "" << 1;
    // Both make and qts are absent here, but only the first missing column is named.
    QTest::newRow("make missing first") << "model,re,fs\n" << false << missing.arg("make") << 0;
    QTest::newRow("qts missing") << "make,model,re,fs\nSeas,L22,6,30\n"
                                 << false << missing.arg("qts") << 0;
    QTest::newRow("noise header") << "\x01\x02\xff,garbage" << false << missing.arg("make") << 0;
}

void TestDriverCsv::headerRules() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(int, drivers);
    const ImportResult r = drivercsv::importCsv(text);
    QCOMPARE(r.ok, ok);
    QCOMPARE(r.error, error);
    QCOMPARE(r.drivers.size(), drivers);
    // Rows that expect one driver share these checks, so each has to describe the same Seas L22
    // with Re 6, fs 30 and Qts 0.4. Columns absent from the file must not count as issues.
    if (drivers == 1) {
        QCOMPARE(r.drivers[0].make, QStringLiteral("Seas"));
        QCOMPARE(r.drivers[0].model, QStringLiteral("L22"));
        QCOMPARE(r.drivers[0].Re, 6.0);
        QCOMPARE(r.drivers[0].fs, 30.0);
        QCOMPARE(r.drivers[0].Qts, 0.4);
        QCOMPARE(r.issues.size(), 0);
    }
}

void TestDriverCsv::hostileInputNeverBreaks() {
    // Binary noise through the UTF-8 decoder, and raw UTF-16 noise (lone surrogates, NUL).
    QRandomGenerator gen(20261217);
    // The generator has a fixed seed, so each run makes the same noise and a failure can be
    // repeated.
    for (int round = 0; round < 50; ++round) {
        QByteArray bytes(int(gen.bounded(1, 4000)), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(gen.bounded(256));
        const ImportResult r = drivercsv::importCsv(QString::fromUtf8(bytes));
        QVERIFY(!r.ok || r.drivers.size() >= 0);
        QString units(int(gen.bounded(1, 4000)), Qt::Uninitialized);
        for (QChar& c : units)
            c = QChar(char16_t(gen.bounded(65536)));
        // With a valid header in front, the noise gets past the column check and reaches the code
        // that reads rows. The result is not looked at; the call only has to return.
        drivercsv::importCsv(kHeader + units);
    }
    // A valid header followed by noise and an unterminated quote: one row, the rest a cell.
    const ImportResult r =
        drivercsv::importCsv(kHeader + "5,M,N,2026-01-01,,6,30,\"never closed\n,,,\n");
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].fs, 30.0);
    // The parts are the data row counted from 1, the column and the cell. The open quote starts in
    // the eighth column, zmax, and takes in the rest of the text; the driver is still imported
    // with the fs that was read before it.
    QCOMPARE(issueTexts(r), QStringList{"1|zmax|never closed\n,,,"});
}

void TestDriverCsv::largeFiles() {
    // 100,000 rows.
    QString text = QStringLiteral("make,model,re,fs,qts\n");
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("M,%1,6,30,0.4\n").arg(i);
    ImportResult r = drivercsv::importCsv(text);
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 100000);
    // The last model number shows that no row was lost and that the order was kept.
    QCOMPARE(r.drivers.last().model, QStringLiteral("99999"));

    // A header and a row of 10,000 cells each; the known columns are found among them.
    QStringList head, row;
    // Both rows are filled with running numbers, so a cell's text tells its position.
    for (int i = 0; i < 10000; ++i) {
        head << QStringLiteral("x%1").arg(i);
        row << QString::number(i);
    }
    // Puts the needed names far to the right. Cell 9000 keeps its running number, so make must
    // come out as "9000", which proves that the columns are matched by position in the header.
    head[9000] = "make";
    head[9001] = "model";
    head[9002] = "re";
    head[9003] = "fs";
    head[9004] = "qts";
    row[9002] = "6";
    row[9003] = "30";
    row[9004] = "0.4";
    r = drivercsv::importCsv(head.join(',') + '\n' + row.join(',') + '\n');
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].make, QStringLiteral("9000"));
    QCOMPARE(r.drivers[0].Re, 6.0);
    QCOMPARE(r.drivers[0].Qts, 0.4);
}

// The importer calls the given function with the share done and goes on while it returns true. The
// first import runs to the end, the second is stopped.
void TestDriverCsv::progressCanStopTheImport() {
    QString text = QStringLiteral("make,model,re,fs,qts\n");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("M,%1,6,30,0.4\n").arg(i);
    QList<double> seen;
    const ImportResult whole = drivercsv::importCsv(text, [&seen](double done) {
        seen << done;
        return true;
    });
    QCOMPARE(whole.drivers.size(), 5000);
    QVERIFY(!whole.cancelled);
    QVERIFY(seen.size() >= 10); // 5,000 rows: a report every few hundred
    // The share may repeat but never go back, and it stays above 0 and at most 1. The size check
    // before this also guards front() and back() against an empty list.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.front() > 0 && seen.back() <= 1.0);

    int calls = 0;
    const ImportResult stopped =
        drivercsv::importBytes(text.toUtf8(), [&calls](double) { return ++calls < 3; });
    QCOMPARE(calls, 3);
    // A stopped import is marked as cancelled, is not ok and returns no drivers or issues, so a
    // caller never gets part of a file.
    QVERIFY(stopped.cancelled);
    QVERIFY(!stopped.ok);
    QVERIFY(stopped.drivers.isEmpty());
    QVERIFY(stopped.issues.isEmpty());
}

// Writes the header, two rows and the other three separately and expects the same text as one
// export. exportRows() must therefore add no header, and each row has to end with its own line
// feed.
void TestDriverCsv::exportInPiecesIsTheWholeFile() {
    QList<DriverRecord> list;
    for (int i = 0; i < 5; ++i) {
        DriverRecord r = awkwardDriver();
        // Gives each record a different model, so a row that is repeated, lost or out of order
        // changes the text.
        r.model += QString::number(i);
        list << r;
    }
    // The span only points into list, so list must not be changed while the span is in use.
    const std::span<const DriverRecord> all(list.constData(), list.size());
    QCOMPARE(drivercsv::exportHeader() + drivercsv::exportRows(all.first(2)) +
                 drivercsv::exportRows(all.subspan(2)),
             drivercsv::exportCsv(list));
    QCOMPARE(drivercsv::exportHeader(), kHeader);
}

QTEST_GUILESS_MAIN(TestDriverCsv)
#include "tst_drivercsv.moc"
