#include "drivercsv.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <span>

using drivercsv::ImportResult;
using drivercsv::ParseIssue;

Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

const QString kHeader = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,"
    "Qts,mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes,"
    "voice_coil\n");

// The 30 number fields in file order, so the tests can fill and compare all of them.
QList<double*> numbers(DriverRecord& r) {
    return {&r.Re,  &r.fs, &r.Zmax, &r.f1,  &r.f2,  &r.delta_m, &r.fo,   &r.Dd, &r.Zmin, &r.f3,
            &r.Z12, &r.R0, &r.Qms,  &r.Qes, &r.Qts, &r.mms,     &r.Rms,  &r.BL, &r.Cms,  &r.Sd,
            &r.Vas, &r.Le, &r.Znom, &r.fLe, &r.KLe, &r.Xmax,    &r.Xlim, &r.Pe, &r.Hg,   &r.Vd};
}

DriverRecord awkwardDriver() {
    DriverRecord r;
    r.id = 41;
    r.make = QStringLiteral("Acme, Inc.");
    r.model = QStringLiteral("W8 \"Pro\"");
    r.date_measured = QDate(2026, 3, 9);
    r.measured_by = QStringLiteral("Ann");
    r.notes = QStringLiteral("foam surround, \"soft\"\nsecond line\r\nthird, last");
    // Values that need all 15 digits, exponent forms and negative numbers.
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
                                  -1};
    QList<double*> fields = numbers(r);
    for (qsizetype i = 0; i < fields.size(); ++i)
        *fields[i] = values[i];
    r.is_dvc = true;
    r.dvc_wiring = 1;
    // Not part of the file: must come back as in a new record.
    r.v_meas = 2.83;
    r.r_series = 100;
    r.voltage_mode = 1;
    r.fs_verify = 30.1;
    r.spl = 88;
    r.field_origins = 3582;
    r.user_entered_fields = 513;
    return r;
}

QString issueText(const ParseIssue& i) {
    return QStringLiteral("%1|%2|%3").arg(i.row).arg(i.column, i.text);
}

QStringList issueTexts(const ImportResult& r) {
    QStringList out;
    for (const ParseIssue& i : r.issues)
        out << issueText(i);
    return out;
}

} // namespace

class TestDriverCsv : public QObject {
    Q_OBJECT
private slots:
    void quoting_data();
    void quoting();
    void exportLayout();
    void roundTripKeepsEveryFileField();
    void crLfFileReadsLikeLf();
    void parsing_data();
    void parsing();
    void headerRules_data();
    void headerRules();
    void onlyAMakeGivesADriverWithToday();
    void decimalComma();
    void everyIssueKindWithRowAndColumn();
    void numberCells_data();
    void numberCells();
    void voiceCoilCells_data();
    void voiceCoilCells();
    void hostileInputNeverBreaks();
    void largeFiles();
    void bytesDecoding_data();
    void bytesDecoding();
    void openQuoteIsReported_data();
    void openQuoteIsReported();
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
    QTest::newRow("spaces stay unquoted") << " a b "
                                          << " a b ";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote doubled") << "12\" woofer"
                                   << "\"12\"\" woofer\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
}

void TestDriverCsv::quoting() {
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(drivercsv::csvField(text), written);
}

void TestDriverCsv::exportLayout() {
    QCOMPARE(drivercsv::exportCsv({}), kHeader);

    DriverRecord r;
    r.id = 7;
    r.make = QStringLiteral("Seas");
    r.model = QStringLiteral("L22");
    r.Re = 6.1;
    r.fs = 1.0 / 3.0;     // %.15g: 0.333333333333333
    r.Cms = 1.2e-7;       // exponent form: 1.2e-07
    r.Vas = 123456789.25; // 15 digits: 123456789.25
    r.Xmax = 1e20;        // 1e+20
    const QString line = drivercsv::exportCsv({r}).mid(kHeader.size());
    // Null date: empty cell; single coil; every number written, 0 as "0".
    QCOMPARE(line, QStringLiteral("7,Seas,L22,,,6.1,0.333333333333333,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                                  "0,0,1.2e-07,0,123456789.25,0,0,0,0,1e+20,0,0,0,0,,single\n"));

    r.is_dvc = true;
    QVERIFY(drivercsv::exportCsv({r}).endsWith(QStringLiteral(",dual series\n")));
    r.date_measured = QDate(2026, 12, 1);
    QVERIFY(drivercsv::exportCsv({r}).contains(QStringLiteral(",L22,2026-12-01,,6.1,")));
}

void TestDriverCsv::roundTripKeepsEveryFileField() {
    DriverRecord a = awkwardDriver();
    DriverRecord b;
    b.make = QStringLiteral("B&C");
    b.model = QStringLiteral("12PS76");
    b.is_dvc = true;
    b.dvc_wiring = 0;

    const ImportResult res = drivercsv::importCsv(drivercsv::exportCsv({a, b}));
    QVERIFY(res.ok);
    QCOMPARE(issueTexts(res), QStringList{});
    QCOMPARE(res.drivers.size(), 2);

    DriverRecord got = res.drivers[0];
    QCOMPARE(got.id, -1);
    QCOMPARE(got.make, a.make);
    QCOMPARE(got.model, a.model);
    QCOMPARE(got.date_measured, a.date_measured);
    QCOMPARE(got.measured_by, a.measured_by);
    QCOMPARE(got.notes, a.notes); // comma, double quote, LF and CR LF unchanged
    const QList<double*> want = numbers(a);
    const QList<double*> have = numbers(got);
    for (qsizetype i = 0; i < want.size(); ++i) {
        // 15 significant digits: relative error below 5e-15.
        const double w = *want[i];
        QVERIFY2(std::abs(*have[i] - w) <= 5e-15 * std::abs(w),
                 qPrintable(QStringLiteral("number %1: %2 vs %3").arg(i).arg(*have[i]).arg(w)));
    }
    QVERIFY(got.is_dvc);
    QCOMPARE(got.dvc_wiring, 1);
    // Not in the file: the values of a new record.
    QCOMPARE(got.v_meas, 1.0);
    QCOMPARE(got.r_series, 50.0);
    QCOMPARE(got.voltage_mode, 0);
    QCOMPARE(got.fs_verify, 0.0);
    QCOMPARE(got.spl, 0.0);
    QCOMPARE(got.field_origins, quint64(0));
    QCOMPARE(got.user_entered_fields, quint64(0));

    QVERIFY(res.drivers[1].is_dvc);
    QCOMPARE(res.drivers[1].dvc_wiring, 0);
    QCOMPARE(res.drivers[1].date_measured, QDate::currentDate()); // exported empty
}

void TestDriverCsv::crLfFileReadsLikeLf() {
    // As a spreadsheet saves it on Windows: every line ends in CR LF, the line break inside
    // the quoted notes too, and a blank line sits between the drivers.
    DriverRecord a = awkwardDriver();
    a.notes = QStringLiteral("foam, \"soft\"\nsecond line");
    DriverRecord b;
    b.make = QStringLiteral("B&C");
    b.model = QStringLiteral("12PS76");
    b.Qts = 0.25;
    b.date_measured = QDate(2025, 11, 30);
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
    for (qsizetype i = 0; i < 2; ++i) {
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

void TestDriverCsv::parsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");
    using Rows = QList<QStringList>;
    QTest::newRow("empty") << "" << Rows{};
    QTest::newRow("LF") << "a,b\nc,d\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("CR LF like LF") << "a,b\r\nc,d\r\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("lone CR ends a row") << "a\rb" << Rows{{"a"}, {"b"}};
    QTest::newRow("no final line feed") << "a,b" << Rows{{"a", "b"}};
    QTest::newRow("trailing comma keeps an empty cell") << "a,\n" << Rows{{"a", ""}};
    QTest::newRow("blank and whitespace lines dropped") << "a\n\n  \t\r\n\r\nb\n"
                                                        << Rows{{"a"}, {"b"}};
    QTest::newRow("a row of empty cells is kept") << ",\n" << Rows{{"", ""}};
    QTest::newRow("quoted comma, CR and LF") << "\"a,b\",\"x\r\ny\"\n" << Rows{{"a,b", "x\r\ny"}};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\"\n" << Rows{{"say \"hi\""}};
    QTest::newRow("quote inside a field") << "ab\"c,d\"e,f\n" << Rows{{"abc,de", "f"}};
    QTest::newRow("text after a closing quote joins") << "\"a\"b,c" << Rows{{"ab", "c"}};
    QTest::newRow("closing quote as last character") << "x,\"y\"" << Rows{{"x", "y"}};
    QTest::newRow("lone quote as last character") << "x,\"" << Rows{{"x", ""}};
    QTest::newRow("unterminated quote runs to the end") << "a,\"b\nc,d\n"
                                                        << Rows{{"a", "b\nc,d\n"}};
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
    const QString missing = QStringLiteral(
        "Column '%1' not found in CSV header.\nExpected format matches Kalvex Export CSV.");

    QTest::newRow("empty file") << "" << false << "File is empty." << 0;
    QTest::newRow("only blank lines") << "\n \r\n\n" << false << "File is empty." << 0;
    QTest::newRow("header only") << kHeader << true << "" << 0;
    QTest::newRow("capitals and padding") << " MAKE , Model ,RE,  FS,QTS \nSeas,L22,6,30,0.4\n"
                                          << true << "" << 1;
    QTest::newRow("any order, foreign columns ignored")
        << "colour,qts,fs,re,model,make\nred,0.4,30,6,L22,Seas\n"
        << true << "" << 1;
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
    if (drivers == 1) {
        QCOMPARE(r.drivers[0].make, QStringLiteral("Seas"));
        QCOMPARE(r.drivers[0].model, QStringLiteral("L22"));
        QCOMPARE(r.drivers[0].Re, 6.0);
        QCOMPARE(r.drivers[0].fs, 30.0);
        QCOMPARE(r.drivers[0].Qts, 0.4);
        QCOMPARE(r.issues.size(), 0);
    }
}

void TestDriverCsv::onlyAMakeGivesADriverWithToday() {
    // A short row, a row without make and model (skipped, still counted), a repeated key.
    const ImportResult r = drivercsv::importCsv(
        QStringLiteral("make,model,re,fs,qts,re,notes\nVifa,,,,,\n,,1,2,3,4\nX,Y,1,2,3,4,  n  \n"));
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 2);
    const DriverRecord& d = r.drivers[0];
    QCOMPARE(d.make, QStringLiteral("Vifa"));
    QCOMPARE(d.id, -1);
    QCOMPARE(d.Re, 0.0);
    QCOMPARE(d.fs, 0.0);
    QCOMPARE(d.Qts, 0.0);
    QVERIFY(d.notes.isEmpty());
    QCOMPARE(d.date_measured, QDate::currentDate());
    QVERIFY(!d.is_dvc);
    QCOMPARE(issueTexts(r), QStringList{});
    QCOMPARE(r.drivers[1].Re, 4.0);                        // the last "re" column wins
    QCOMPARE(r.drivers[1].notes, QStringLiteral("  n  ")); // notes are not trimmed
}

void TestDriverCsv::decimalComma() {
    const QString head = QStringLiteral("make,model,re,fs,qts\n");
    // Unquoted: 6,4 splits into re 6 and fs 4, and 30 falls into qts.
    ImportResult r = drivercsv::importCsv(head + QStringLiteral("A,B,6,4,30\n"));
    QCOMPARE(r.drivers[0].Re, 6.0);
    QCOMPARE(r.drivers[0].fs, 4.0);
    QCOMPARE(r.drivers[0].Qts, 30.0);
    QCOMPARE(r.issues.size(), 0);
    // Quoted: one cell that fails the number rule; a thousands separator fails too.
    r = drivercsv::importCsv(head + QStringLiteral("A,B,\"6,4\",\"1,000.5\",0.38\n"));
    QCOMPARE(r.drivers[0].Re, 0.0);
    QCOMPARE(r.drivers[0].fs, 0.0);
    QCOMPARE(r.drivers[0].Qts, 0.38);
    QCOMPARE(issueTexts(r), (QStringList{"1|re|6,4", "1|fs|1,000.5"}));
}

void TestDriverCsv::everyIssueKindWithRowAndColumn() {
    // Row 1 is good; a blank line is not counted; row 2 fails in every way, in the order
    // date, numbers in column order (whatever the header order), voice_coil.
    const QString text = QStringLiteral("voice_coil,Vd_cm3,qts,fs,date,re,make,model,le\n"
                                        "single,1,0.4,30,2026-01-02,6,Good,One,1e-3\n"
                                        "\n"
                                        " Quad Coil ,nan,inf, 3O ,02.01.2026,-INF,Bad,Two, 1e999 \n"
                                        "dual parallel,,,,2026-02-30,,Third,Row,\n");
    const ImportResult r = drivercsv::importCsv(text);
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 3);
    QCOMPARE(issueTexts(r),
             (QStringList{"2|date|02.01.2026", "2|re|-INF", "2|fs|3O", "2|qts|inf", "2|le|1e999",
                          "2|vd_cm3|nan", "2|voice_coil|Quad Coil", "3|date|2026-02-30"}));
    const DriverRecord& bad = r.drivers[1];
    for (double v : {bad.Re, bad.fs, bad.Qts, bad.Le, bad.Vd})
        QCOMPARE(v, 0.0);
    QCOMPARE(bad.date_measured, QDate::currentDate());
    QVERIFY(!bad.is_dvc);
    QCOMPARE(r.drivers[0].date_measured, QDate(2026, 1, 2));
    QCOMPARE(r.drivers[0].Le, 1e-3);
    QCOMPARE(r.drivers[0].Vd, 1.0);
    QVERIFY(r.drivers[2].is_dvc);
    QCOMPARE(r.drivers[2].dvc_wiring, 1);
}

void TestDriverCsv::numberCells_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "30" << true << 30.0;
    QTest::newRow("padded") << "  6.25 " << true << 6.25;
    QTest::newRow("negative") << "-1.5" << true << -1.5;
    QTest::newRow("plus sign") << "+2" << true << 2.0;
    QTest::newRow("exponent") << "1.2E-4" << true << 1.2e-4;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("two signs") << "+-2" << false << 0.0;
    QTest::newRow("lone sign") << "-" << false << 0.0;
    QTest::newRow("comma") << "0,25" << false << 0.0;
    QTest::newRow("thousands") << "1,000" << false << 0.0;
    QTest::newRow("unit") << "30Hz" << false << 0.0;
    QTest::newRow("hex") << "0x1A" << false << 0.0;
    QTest::newRow("inner space") << "1 000" << false << 0.0;
    QTest::newRow("arabic digit") << QString(QChar(0x0663)) << false << 0.0;
    QTest::newRow("nan") << "NaN" << false << 0.0;
    QTest::newRow("infinity") << "infinity" << false << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
}

void TestDriverCsv::numberCells() {
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const ImportResult r =
        drivercsv::importCsv(QStringLiteral("make,model,re,fs,qts\nA,B,\"%1\"\n").arg(cell));
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].Re, value);
    QCOMPARE(r.issues.size(), ok ? 0 : 1);
    if (!ok) QCOMPARE(issueText(r.issues[0]), QStringLiteral("1|re|") + cell.trimmed());
}

void TestDriverCsv::voiceCoilCells_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("dvc");
    QTest::addColumn<int>("wiring");
    QTest::addColumn<bool>("issue");
    QTest::newRow("single") << "single" << false << 0 << false;
    QTest::newRow("empty") << "" << false << 0 << false;
    QTest::newRow("capitals, padded") << "  DUAL Series " << true << 0 << false;
    QTest::newRow("dual parallel") << "Dual Parallel" << true << 1 << false;
    QTest::newRow("other text") << "dual" << false << 0 << true;
}

void TestDriverCsv::voiceCoilCells() {
    QFETCH(QString, cell);
    QFETCH(bool, dvc);
    QFETCH(int, wiring);
    QFETCH(bool, issue);
    const ImportResult r =
        drivercsv::importCsv(QStringLiteral("make,model,re,fs,qts,voice_coil\nA,B,,,,") + cell);
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].is_dvc, dvc);
    QCOMPARE(r.drivers[0].dvc_wiring, wiring);
    QCOMPARE(r.issues.size(), issue ? 1 : 0);
}

void TestDriverCsv::hostileInputNeverBreaks() {
    // Binary noise through the UTF-8 decoder, and raw UTF-16 noise (lone surrogates, NUL).
    QRandomGenerator gen(20261217);
    for (int round = 0; round < 50; ++round) {
        QByteArray bytes(int(gen.bounded(1, 4000)), Qt::Uninitialized);
        for (char& c : bytes)
            c = char(gen.bounded(256));
        const ImportResult r = drivercsv::importCsv(QString::fromUtf8(bytes));
        QVERIFY(!r.ok || r.drivers.size() >= 0);
        QString units(int(gen.bounded(1, 4000)), Qt::Uninitialized);
        for (QChar& c : units)
            c = QChar(char16_t(gen.bounded(65536)));
        drivercsv::importCsv(kHeader + units);
    }
    // A valid header followed by noise and an unterminated quote: one row, the rest a cell.
    const ImportResult r = drivercsv::importCsv(kHeader + "5,M,N,\"never closed\n,,,\n");
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].date_measured, QDate::currentDate());
    QCOMPARE(r.issues.size(), 1);
    QCOMPARE(r.issues[0].column, QStringLiteral("date"));
}

void TestDriverCsv::largeFiles() {
    // 100,000 rows.
    QString text = QStringLiteral("make,model,re,fs,qts\n");
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("M,%1,6,30,0.4\n").arg(i);
    ImportResult r = drivercsv::importCsv(text);
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 100000);
    QCOMPARE(r.drivers.last().model, QStringLiteral("99999"));

    // A header and a row of 10,000 cells each; the known columns are found among them.
    QStringList head, row;
    for (int i = 0; i < 10000; ++i) {
        head << QStringLiteral("x%1").arg(i);
        row << QString::number(i);
    }
    head[9000] = "make";
    head[9001] = "model";
    head[9002] = "re";
    head[9003] = "fs";
    head[9004] = "qts";
    r = drivercsv::importCsv(head.join(',') + '\n' + row.join(',') + '\n');
    QVERIFY(r.ok);
    QCOMPARE(r.drivers.size(), 1);
    QCOMPARE(r.drivers[0].make, QStringLiteral("9000"));
    QCOMPARE(r.drivers[0].Re, 9002.0);
    QCOMPARE(r.drivers[0].Qts, 9004.0);
}

void TestDriverCsv::bytesDecoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<bool>("latin1");
    const QByteArray head("make,model,re,fs,qts,notes\n");
    // "Müller" and "½" as UTF-8 and as Latin-1.
    QTest::newRow("UTF-8") << head + "M\xC3\xBCller,W8,6,30,0.4,\xC2\xBD inch\n"
                           << QString::fromUtf8("Müller") << QString::fromUtf8("½ inch") << false;
    // The mark would otherwise stick to the first column's name and hide "make".
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xEF\xBB\xBF" + head + "M\xC3\xBCller,W8,6,30,0.4,x\n"
        << QString::fromUtf8("Müller") << "x" << false;
    QTest::newRow("Latin-1") << head + "M\xFCller,W8,6,30,0.4,\xBD inch\n"
                             << QString::fromUtf8("Müller") << QString::fromUtf8("½ inch") << true;
    QTest::newRow("Latin-1 with a mark") << "\xEF\xBB\xBF" + head + "M\xFCller,W8,6,30,0.4,x\n"
                                         << QString::fromUtf8("Müller") << "x" << true;
    // U+00C3 then U+00A9 as Latin-1: a UTF-8 sequence cut short by the end of the file.
    QTest::newRow("cut sequence at the end") << head + "Acme,W8,6,30,0.4,\xC3"
                                             << "Acme" << QString::fromUtf8("Ã") << true;
    QTest::newRow("overlong form of '/'") << head + "Acme,W8,6,30,0.4,\xC0\xAF\n"
                                          << "Acme" << QString::fromUtf8("À¯") << true;
    // Inside the file the mark is a character of its field, as when the whole text is decoded.
    QTest::newRow("mark inside a field") << head + "Acme,W8,6,30,0.4,\xEF\xBB\xBFx\n"
                                         << "Acme" << QString(QChar(0xFEFF)) + "x" << false;
    QTest::newRow("ASCII") << head + "Acme,W8,6,30,0.4,plain\n"
                           << "Acme"
                           << "plain" << false;
    // Over 64 KiB of two-byte letters, so the check runs in several pieces.
    QByteArray many = head;
    for (int i = 0; i < 3000; ++i)
        many += "\xC3\xA9t\xC3\xA9,W" + QByteArray::number(i) + ",6,30,0.4,\xC3\xA9\xC3\xA9\n";
    QTest::newRow("long UTF-8") << many << QString::fromUtf8("été") << QString::fromUtf8("éé")
                                << false;
}

void TestDriverCsv::bytesDecoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, make);
    QFETCH(QString, notes);
    QFETCH(bool, latin1);
    const ImportResult r = drivercsv::importBytes(bytes);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(!r.drivers.isEmpty());
    QCOMPARE(r.drivers[0].make, make);
    QCOMPARE(r.drivers[0].notes, notes);
    QCOMPARE(r.readAsLatin1, latin1);
    QCOMPARE(issueTexts(r), QStringList{});
}

void TestDriverCsv::openQuoteIsReported_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");  // -1: every quote closed
    QTest::addColumn<int>("line"); // of the text, from 1
    QTest::addColumn<int>("drivers");
    const QString head = QStringLiteral("make,model,re,fs,qts,notes\n");
    QTest::newRow("closed quotes") << head + "A,W1,6,30,0.4,\"5\"\" woofer\"\nB,W2,6,30,0.4,x\n"
                                   << -1 << -1 << 2;
    QTest::newRow("note with an inch mark")
        << head + "A,W1,6,30,0.4,x\nB,W2,6,30,0.4,5\" woofer\nC,W3,6,30,0.4,y\nD,W4,6,30,0.4,z\n"
        << 2 << 3 << 2;
    // Rows and lines part where a closed quote holds a line break, and at a blank line.
    QTest::newRow("after a quoted line break and a blank line")
        << head + "A,W1,6,30,0.4,\"two\r\nlines\"\r\n\r\nB,W2,6,30,0.4,\"open\nC,W3,6,30,0.4,\n"
        << 2 << 5 << 2;
    QTest::newRow("CR-only lines")
        << head.chopped(1) + "\rA,W1,6,30,0.4,a\rB,W2,6,30,0.4,\"b\rC,W3,6,30,0.4,c\r" << 2 << 3
        << 2;
    QTest::newRow("doubled quote at the very end") << head + "A,W1,6,30,0.4,\"x\"\"" << 1 << 2 << 1;
    QTest::newRow("closing quote at the very end") << head + "A,W1,6,30,0.4,\"x\"" << -1 << -1 << 1;
    QTest::newRow("in the header")
        << QStringLiteral("make,model,\"re,fs,qts\nA,W1,6,30,0.4\n") << 0 << 1 << 0;
}

void TestDriverCsv::openQuoteIsReported() {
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
        QCOMPARE(rows.size(), row + 1);
        QVERIFY(rows.last().last().endsWith(text.section(QLatin1Char('"'), -1)));
    }
}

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
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.front() > 0 && seen.back() <= 1.0);

    int calls = 0;
    const ImportResult stopped =
        drivercsv::importBytes(text.toUtf8(), [&calls](double) { return ++calls < 3; });
    QCOMPARE(calls, 3);
    QVERIFY(stopped.cancelled);
    QVERIFY(!stopped.ok);
    QVERIFY(stopped.drivers.isEmpty());
    QVERIFY(stopped.issues.isEmpty());
}

void TestDriverCsv::exportInPiecesIsTheWholeFile() {
    QList<DriverRecord> list;
    for (int i = 0; i < 5; ++i) {
        DriverRecord r = awkwardDriver();
        r.model += QString::number(i);
        list << r;
    }
    const std::span<const DriverRecord> all(list.constData(), list.size());
    QCOMPARE(drivercsv::exportHeader() + drivercsv::exportRows(all.first(2)) +
                 drivercsv::exportRows(all.subspan(2)),
             drivercsv::exportCsv(list));
    QCOMPARE(drivercsv::exportHeader(), kHeader);
}

QTEST_GUILESS_MAIN(TestDriverCsv)
#include "tst_drivercsv.moc"
