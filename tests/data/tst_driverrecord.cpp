/*
 * Checks the driver record type on its own, with no database behind it: what a new record holds,
 * how copies and QVariant treat it, the bit numbers of the origin masks, and when a record counts
 * as usable. The slots share no state, since each one builds its own records. QtTest pairs a _data
 * slot with the test of the same name and runs that test once per row, with QFETCH reading the row
 * by column name.
 */
#include "driverrecord.h"

#include <QtTest>

class TestDriverRecord : public QObject {
    Q_OBJECT
private slots:
    void newRecordDefaults();
    void copyDetachesTexts();
    void travelsThroughQVariant();
    void originBits_data();
    void originBits();
    void measuredOriginMasks();
    void usableRecord_data();
    void usableRecord();
};

void TestDriverRecord::newRecordDefaults() {
    const DriverRecord r;
    // An id of -1 means the record has no row yet; the first save gives it one.
    QCOMPARE(r.id, -1);
    QVERIFY(r.make.isEmpty());
    QVERIFY(r.model.isEmpty());
    QVERIFY(r.measured_by.isEmpty());
    QVERIFY(r.notes.isEmpty());
    QVERIFY(r.date_measured.isNull());
    QCOMPARE(r.v_meas, 1.0);
    QCOMPARE(r.r_series, 50.0);
    QCOMPARE(r.voltage_mode, 0);
    // QCOMPARE allows doubles a tolerance relative to the smaller value, which is nothing next to
    // 0.0, so just an exact zero passes.
    for (double v :
         {r.Re,        r.fs,   r.Zmax, r.f1,  r.f2,   r.delta_m, r.fo,  r.Dd, r.Zmin, r.f3, r.Z12,
          r.fs_verify, r.R0,   r.Qms,  r.Qes, r.Qts,  r.mms,     r.Rms, r.BL, r.Cms,  r.Sd, r.Vas,
          r.Le,        r.Znom, r.fLe,  r.KLe, r.Xmax, r.Xlim,    r.Pe,  r.Hg, r.Vd,   r.spl})
        QCOMPARE(v, 0.0);
    QVERIFY(!r.is_dvc);
    QCOMPARE(r.dvc_wiring, 0);
    QCOMPARE(r.field_origins, quint64(0));
    QCOMPARE(r.user_entered_fields, quint64(0));
}

void TestDriverRecord::copyDetachesTexts() {
    DriverRecord a;
    a.make = "Peerless";
    a.notes = "line one\nline two, with comma";
    DriverRecord b = a;
    // QString copies share one buffer until one is written, so both records start on the same data
    // and the append must not reach a.
    b.make += " (copy)";
    b.notes.clear();
    QCOMPARE(a.make, QString("Peerless"));
    QCOMPARE(a.notes, QString("line one\nline two, with comma"));
    QCOMPARE(b.make, QString("Peerless (copy)"));
}

void TestDriverRecord::travelsThroughQVariant() {
    QCOMPARE(QMetaType::fromType<DriverRecord>().name(), "DriverRecord");
    DriverRecord r;
    r.id = 7;
    r.model = "SLS-P830669";
    // The top bit is lost if the mask passes through any narrower integer on its way.
    r.field_origins = quint64(1) << 63;
    const QVariant v = QVariant::fromValue(r);
    const DriverRecord back = v.value<DriverRecord>();
    QCOMPARE(back.id, 7);
    QCOMPARE(back.model, QString("SLS-P830669"));
    QCOMPARE(back.field_origins, quint64(1) << 63);
}

void TestDriverRecord::originBits_data() {
    QTest::addColumn<quint64>("mask");
    QTest::addColumn<int>("bit");
    // Stored in the drivers table: the numbering must never change.
    QTest::newRow("Re") << originbit::Re << 0;
    QTest::newRow("Qts") << originbit::Qts << 1;
    QTest::newRow("Qms") << originbit::Qms << 2;
    QTest::newRow("Qes") << originbit::Qes << 3;
    QTest::newRow("mms") << originbit::mms << 4;
    QTest::newRow("Cms") << originbit::Cms << 5;
    QTest::newRow("Rms") << originbit::Rms << 6;
    QTest::newRow("BL") << originbit::BL << 7;
    QTest::newRow("Sd") << originbit::Sd << 8;
    QTest::newRow("Dd") << originbit::Dd << 9;
    QTest::newRow("Vas") << originbit::Vas << 10;
    QTest::newRow("spl") << originbit::spl << 11;
}

void TestDriverRecord::originBits() {
    QFETCH(quint64, mask);
    QFETCH(int, bit);
    // The one is widened to 64 bits before the shift. Dd has bit 9, so its mask is 1 << 9 = 512.
    QCOMPARE(mask, quint64(1) << bit);
}

void TestDriverRecord::measuredOriginMasks() {
    // Qts, Qms, Qes, mms, Cms, Rms, BL, Sd, Vas, spl = bits 1-8, 10, 11
    QCOMPARE(originbit::measuredCalculated,
             quint64(2 + 4 + 8 + 16 + 32 + 64 + 128 + 256 + 1024 + 2048));
    // Re is bit 0 and Dd bit 9. With the 3582 of the other mask this makes 4095, so the two masks
    // share no bit and together fill bits 0 to 11.
    QCOMPARE(originbit::measuredUserEntered, quint64(1 + 512));
}

void TestDriverRecord::usableRecord_data() {
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("model");
    QTest::addColumn<double>("fs");
    QTest::addColumn<bool>("usable");
    QTest::newRow("make, model and fs") << "SEAS"
                                        << "L16RN" << 38.5 << true;
    // The limit is zero itself, with no tolerance above it.
    QTest::newRow("smallest positive fs") << "SEAS"
                                          << "L16RN" << 1e-300 << true;
    QTest::newRow("no make") << ""
                             << "L16RN" << 38.5 << false;
    QTest::newRow("no model") << "SEAS"
                              << "" << 38.5 << false;
    QTest::newRow("fs missing") << "SEAS"
                                << "L16RN" << 0.0 << false;
    QTest::newRow("fs negative") << "SEAS"
                                 << "L16RN" << -38.5 << false;
    // Comparisons with NaN are false, so a rule that rejects fs <= 0 would let it through; the
    // rule has to ask for fs > 0.
    QTest::newRow("fs not a number") << "SEAS"
                                     << "L16RN" << qQNaN() << false;
    QTest::newRow("nothing") << ""
                             << "" << 0.0 << false;
}

void TestDriverRecord::usableRecord() {
    QFETCH(QString, make);
    QFETCH(QString, model);
    QFETCH(double, fs);
    QFETCH(bool, usable);
    DriverRecord r;
    r.make = make;
    r.model = model;
    r.fs = fs;
    QCOMPARE(isUsableRecord(r), usable);
}

QTEST_GUILESS_MAIN(TestDriverRecord)
#include "tst_driverrecord.moc"
