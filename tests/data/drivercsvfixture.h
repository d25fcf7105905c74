#pragma once

// Helpers shared by the driver CSV tests (tst_drivercsv and tst_drivercsv_import): the header
// the export writes, and what an import reports, one text per issue, held value or skipped row.

#include "drivercsv.h"

#include <QStringList>

// The export's header line.
inline const QString kHeader = QStringLiteral(
    "id,make,model,date,measured_by,Re,fs,Zmax,f1,f2,deltaM_kg,fo,Dd_m,Zmin,f3,Z12,R0,Qms,Qes,"
    "Qts,mms_kg,Rms,BL,Cms,Sd_m2,Vas_m3,Le,Znom,fLe,KLe,Xmax_mm,Xlim_mm,Pe,Hg_mm,Vd_cm3,notes,"
    "voice_coil,spl,v_meas,r_series,voltage_mode,fs_verify,field_origins,user_entered_fields\n");

inline QString issueText(const drivercsv::ParseIssue& i) {
    return QStringLiteral("%1|%2|%3").arg(i.row).arg(i.column, i.text);
}

inline QStringList issueTexts(const drivercsv::ImportResult& r) {
    QStringList out;
    for (const drivercsv::ParseIssue& i : r.issues)
        out << issueText(i);
    return out;
}

inline QStringList heldTexts(const drivercsv::ImportResult& r) {
    QStringList out;
    for (const drivercsv::HeldValue& h : r.held)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(QString::number(h.row), h.column, h.text, h.stored);
    return out;
}

inline QStringList skippedTexts(const drivercsv::ImportResult& r) {
    QStringList out;
    for (const drivercsv::SkippedRow& s : r.skipped)
        out << QStringLiteral("%1|%2").arg(QString::number(s.row), s.reason);
    return out;
}
