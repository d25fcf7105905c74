#pragma once

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QtGlobal>

// Origin bits of DriverRecord::field_origins (calculated or taken from a suggestion) and
// DriverRecord::user_entered_fields (typed by hand). Fields not listed have no bit.
namespace originbit {
inline constexpr quint64 Re = 1u << 0;
inline constexpr quint64 Qts = 1u << 1;
inline constexpr quint64 Qms = 1u << 2;
inline constexpr quint64 Qes = 1u << 3;
inline constexpr quint64 mms = 1u << 4;
inline constexpr quint64 Cms = 1u << 5;
inline constexpr quint64 Rms = 1u << 6;
inline constexpr quint64 BL = 1u << 7;
inline constexpr quint64 Sd = 1u << 8;
inline constexpr quint64 Dd = 1u << 9;
inline constexpr quint64 Vas = 1u << 10;
inline constexpr quint64 spl = 1u << 11;

// What a hand measurement (quick form, wizard) marks as calculated and as typed.
inline constexpr quint64 measuredCalculated =
    Qts | Qms | Qes | mms | Cms | Rms | BL | Sd | Vas | spl;
inline constexpr quint64 measuredUserEntered = Re | Dd;
static_assert(measuredCalculated == 3582 && measuredUserEntered == 513);
} // namespace originbit

// One loudspeaker driver, from raw readings to the full Thiele/Small set. Values in SI units
// (kg, m, m², m³, m/N, H), except Xmax, Xlim and Hg in mm and Vd in cm³. A number of 0 or
// below means "missing". Field names are the column names of the drivers table.
struct DriverRecord {
    // Identity
    qint32 id = -1; // below 0: not stored yet
    QString make;
    QString model;
    QDate date_measured; // null when unknown
    QString measured_by;
    QString notes;

    // Measurement set-up
    double v_meas = 1.0;     // V, source voltage
    double r_series = 50.0;  // ohm, series resistor
    qint32 voltage_mode = 0; // 0 RMS, 1 peak-to-peak

    // Raw readings
    double Re = 0;      // ohm
    double fs = 0;      // Hz
    double Zmax = 0;    // ohm
    double f1 = 0;      // Hz
    double f2 = 0;      // Hz
    double delta_m = 0; // kg, added mass
    double fo = 0;      // Hz, resonance with the added mass
    double Dd = 0;      // m
    double Zmin = 0;    // ohm
    double f3 = 0;      // Hz, where |Z| = sqrt(2)·Zmin above the minimum

    // Thiele/Small parameters
    double Z12 = 0;       // ohm
    double fs_verify = 0; // Hz
    double R0 = 0;
    double Qms = 0;
    double Qes = 0;
    double Qts = 0;
    double mms = 0; // kg
    double Rms = 0; // kg/s
    double BL = 0;  // T·m
    double Cms = 0; // m/N
    double Sd = 0;  // m²
    double Vas = 0; // m³
    double Le = 0;  // H

    // Datasheet extras
    double Znom = 0; // ohm
    double fLe = 0;  // Hz
    double KLe = 0;  // H·s^(1-n)
    double Xmax = 0; // mm
    double Xlim = 0; // mm
    double Pe = 0;   // W
    double Hg = 0;   // mm
    double Vd = 0;   // cm³
    double spl = 0;  // dB at 1 W / 1 m

    // Dual voice coil
    bool is_dvc = false;
    qint32 dvc_wiring = 0; // dualcoil::Wiring: 0 series, 1 parallel

    // Origin bit sets (see originbit)
    quint64 field_origins = 0;
    quint64 user_entered_fields = 0;
};

// Texts and plain values only: a list may move records by copying their bytes.
Q_DECLARE_TYPEINFO(DriverRecord, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(DriverRecord)

// A record a page can show, re-open or use: it has a make, a model and fs above 0.
inline bool isUsableRecord(const DriverRecord& rec) {
    return !rec.make.isEmpty() && !rec.model.isEmpty() && rec.fs > 0;
}
