/*
 * Builds driver records from their index alone, so each run and each program that includes this
 * header works on identical rows.
 */
#pragma once

// The driver collection the database benchmarks store and read.

#include "driverrecord.h"

#include <QList>

inline constexpr int kDrivers = 10000;

// `count` drivers (10,000 unless said), every number set, spread over eight makes and a few
// years of dates.
inline QList<DriverRecord> collection(int count = kDrivers) {
    static const char* const kMakes[] = {"SEAS",  "Peerless", "Scan-Speak", "Dayton Audio",
                                         "Beyma", "Faital",   "Audax",      "Visaton"};
    QList<DriverRecord> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        DriverRecord r;
        // The 8 must equal the length of kMakes, or the index would run past its end or leave
        // makes out.
        r.make = QString::fromLatin1(kMakes[i % 8]);
        r.model = QStringLiteral("W%1-8").arg(i);
        // Driver 13, for example, is dated 2021-02-14; days stop at 28, so the date is valid in
        // every month.
        r.date_measured = QDate(2020 + i % 6, 1 + i % 12, 1 + i % 28);
        // Every fourth driver, starting with 0, has no measurer, so empty text is stored too.
        r.measured_by = (i % 4) ? QStringLiteral("Bench") : QString();
        r.notes = QStringLiteral("sealed, \"test\" unit\nline two");
        // Within one field, neighbouring drivers differ by 0.0001 / 3, so no two drivers share a
        // value there.
        double v = 1.0 + i * 1e-4;
        for (double* f :
             {&r.Re,   &r.fs,  &r.Zmax, &r.f1,        &r.f2, &r.delta_m, &r.fo,  &r.Dd,
              &r.Zmin, &r.f3,  &r.Z12,  &r.fs_verify, &r.R0, &r.Qms,     &r.Qes, &r.Qts,
              &r.mms,  &r.Rms, &r.BL,   &r.Cms,       &r.Sd, &r.Vas,     &r.Le,  &r.Znom,
              &r.fLe,  &r.KLe, &r.Xmax, &r.Xlim,      &r.Pe, &r.Hg,      &r.Vd,  &r.spl}) {
            *f = v / 3.0;
            v += 1.0;
        }
        r.field_origins = originbit::measuredCalculated;
        r.user_entered_fields = originbit::measuredUserEntered;
        list.append(r);
    }
    return list;
}
