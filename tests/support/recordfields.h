#pragma once

// Compares two driver records field by field, for the tests that write records out and read
// them back.

#include "driverrecord.h"

#include <QStringList>

#include <cmath>
#include <utility>

// The names of the fields in which two records differ, the id aside. A number of `b` counts
// as equal when it lies within `relTol` of `a`'s value, relative to it; with 0, and for the
// numbers named in `exact`, it must be the same double.
inline QStringList differingFields(const DriverRecord& a, const DriverRecord& b, double relTol = 0,
                                   const QStringList& exact = {}) {
    QStringList out;
    auto same = [&out](bool equal, const char* name) {
        if (!equal) out << QLatin1String(name);
    };
    same(a.make == b.make, "make");
    same(a.model == b.model, "model");
    same(a.date_measured == b.date_measured, "date_measured");
    same(a.measured_by == b.measured_by, "measured_by");
    same(a.notes == b.notes, "notes");
    same(a.voltage_mode == b.voltage_mode, "voltage_mode");
    same(a.is_dvc == b.is_dvc, "is_dvc");
    same(a.dvc_wiring == b.dvc_wiring, "dvc_wiring");
    same(a.field_origins == b.field_origins, "field_origins");
    same(a.user_entered_fields == b.user_entered_fields, "user_entered_fields");
    const std::pair<const char*, double DriverRecord::*> numbers[] = {
        {"v_meas", &DriverRecord::v_meas}, {"r_series", &DriverRecord::r_series},
        {"Re", &DriverRecord::Re},         {"fs", &DriverRecord::fs},
        {"Zmax", &DriverRecord::Zmax},     {"f1", &DriverRecord::f1},
        {"f2", &DriverRecord::f2},         {"delta_m", &DriverRecord::delta_m},
        {"fo", &DriverRecord::fo},         {"Dd", &DriverRecord::Dd},
        {"Zmin", &DriverRecord::Zmin},     {"f3", &DriverRecord::f3},
        {"Z12", &DriverRecord::Z12},       {"fs_verify", &DriverRecord::fs_verify},
        {"R0", &DriverRecord::R0},         {"Qms", &DriverRecord::Qms},
        {"Qes", &DriverRecord::Qes},       {"Qts", &DriverRecord::Qts},
        {"mms", &DriverRecord::mms},       {"Rms", &DriverRecord::Rms},
        {"BL", &DriverRecord::BL},         {"Cms", &DriverRecord::Cms},
        {"Sd", &DriverRecord::Sd},         {"Vas", &DriverRecord::Vas},
        {"Le", &DriverRecord::Le},         {"Znom", &DriverRecord::Znom},
        {"fLe", &DriverRecord::fLe},       {"KLe", &DriverRecord::KLe},
        {"Xmax", &DriverRecord::Xmax},     {"Xlim", &DriverRecord::Xlim},
        {"Pe", &DriverRecord::Pe},         {"Hg", &DriverRecord::Hg},
        {"Vd", &DriverRecord::Vd},         {"spl", &DriverRecord::spl}};
    for (const auto& [name, field] : numbers) {
        const double want = a.*field;
        const double have = b.*field;
        const bool equal = relTol == 0 || exact.contains(QLatin1String(name))
                               ? have == want
                               : std::abs(have - want) <= relTol * std::abs(want);
        if (!equal)
            out << QStringLiteral("%1 (%2 vs %3)")
                       .arg(QLatin1String(name), QString::number(want, 'g', 17),
                            QString::number(have, 'g', 17));
    }
    return out;
}
