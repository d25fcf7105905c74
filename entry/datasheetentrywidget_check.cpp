/*
 * Recomputes Thiele/Small parameters from the other fields of the form and reports how far each
 * entered value lies from its computed one. The fields are first brought to SI units, then a table
 * of checks is filled, and one loop turns it into HTML rows while counting passes, failures and
 * skips. The counts choose the wording and colour of the summary below the table. Nothing in the
 * form's fields is changed; the only output is the result label and its group box.
 */
#include "datasheetentrywidget.h"

#include "datasheetair.h"
#include "integritycheck.h"
#include "paramcheck.h"
#include "spinboxes.h"
#include "theme.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <numbers>

using namespace datasheetair;

void DatasheetEntryWidget::onIntegrityCheck() {
    // One row of the table. The entered and computed values are both in the unit shown, not in SI,
    // so that they can be compared and printed directly.
    struct Check {
        QString name;
        bool available;
        double entered;
        double computed;
        QString unit;
        int decimals;
    };

    // Full precision behind boxes the form filled, as the suggestions use.
    const double re = exactValue(m_re);
    const double fs = exactValue(m_fs);
    const double qms = exactValue(m_qms);
    const double qes = exactValue(m_qes);
    const double qts = exactValue(m_qts);
    const double bl = exactValue(m_bl);
    // From here on the values are in SI units: g to kg, mm/N to m/N, mm to m, cm² to m² and litres
    // to m³. The formulas below hold only in these units.
    const double mms = exactValue(m_mms) / 1000.0;
    const double cms = exactValue(m_cms) * 0.001;
    const double rms = exactValue(m_rms);
    const double dd = exactValue(m_dd) / 1000.0;
    const double sd = exactValue(m_sd) * 0.0001;
    const double vas = exactValue(m_vas) * 0.001;
    // A filled Sᵈ wins over the area from Dᵈ. With only Dᵈ = 200 mm the area is π · 0.1² ≈ 0.0314
    // m², so the Vas check can run without Sᵈ; with neither it is 0 and that check is skipped.
    const double area = sd > 0 ? sd : (dd > 0 ? std::numbers::pi * (dd / 2) * (dd / 2) : 0.0);
    const double w = kTwoPi * fs;
    // A quotient is only formed when its check is available.
    auto when = [](bool ok, double value) { return ok ? value : 0.0; };

    // A field at zero counts as not filled in. Each flag asks for the entered value as well as the
    // inputs of its formula, as there is nothing to compare otherwise.
    const bool qtsOk = qms > 0 && qes > 0 && qts > 0;
    const bool cmsOk = mms > 0 && fs > 0 && cms > 0;
    const bool rmsOk = mms > 0 && fs > 0 && qms > 0 && rms > 0;
    const bool blOk = mms > 0 && fs > 0 && re > 0 && qes > 0 && bl > 0;
    const bool sdOk = dd > 0 && sd > 0;
    const bool vasOk = cms > 0 && area > 0 && vas > 0;
    // Needs the same five fields as the BL check and tests the same relation, solved for Qes. BL
    // enters squared: a BL 10 % above its computed value makes the computed Qes the entered one
    // divided by 1.21, so this row shows a larger deviation than the BL row.
    const bool qesOk = bl > 0 && re > 0 && fs > 0 && mms > 0 && qes > 0;
    // Computed values are scaled back to the unit of their row. For example Qms = 5 and Qes = 0.5
    // give a Qts of 2.5 / 5.5 ≈ 0.4545.
    const Check checks[] = {
        {QStringLiteral("Qts  (from Qms+Qes)"), qtsOk, qts, when(qtsOk, qms * qes / (qms + qes)),
         QString(), 4},
        {QStringLiteral("Cms  (from mms+fₛ)"), cmsOk, cms * 1000.0,
         when(cmsOk, 1000.0 / (w * w * mms)), QStringLiteral("mm/N"), 4},
        {QStringLiteral("Rms  (from mms+fₛ+Qms)"), rmsOk, rms, when(rmsOk, w * mms / qms),
         QStringLiteral("kg/s"), 5},
        {QStringLiteral("BL   (from Rₑ+fₛ+mms+Qes)"), blOk, bl,
         when(blOk, std::sqrt(w * mms * re / qes)), QStringLiteral("Tm"), 3},
        {QStringLiteral("Sᵈ   (from Dᵈ)"), sdOk, sd * 10000.0,
         std::numbers::pi * (dd / 2) * (dd / 2) * 10000.0, QStringLiteral("cm²"), 2},
        {QStringLiteral("Vas  (from Cms+Sᵈ)"), vasOk, vas * 1000.0,
         cms * kRho * kC * kC * area * area * 1000.0, QStringLiteral("L"), 3},
        {QStringLiteral("Qes  (from Rₑ+fₛ+mms+BL)"), qesOk, qes,
         when(qesOk, w * mms * re / (bl * bl)), QString(), 4},
    };

    const Theme& theme = Theme::instance();
    const QString ok = theme.statusOk().name();
    const QString error = theme.statusError().name();
    QString html = QStringLiteral("<table cellspacing='4' style='width:100%;'>");
    html += QStringLiteral("<tr style='background:%1;color:%2;'><th align='left'>Check</th><th "
                           "align='right'>Entered</th><th align='right'>Computed</th><th "
                           "align='right'>Deviation</th><th align='left'>  Status</th></tr>")
                .arg(theme.border().name(), theme.textPrimary().name());
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const Check& c : checks) {
        if (!c.available) {
            ++skipped;
            html += QStringLiteral("<tr><td>%1</td><td colspan='4' align='center' "
                                   "style='color:%2;'>– insufficient data –</td></tr>")
                        .arg(c.name, theme.textMuted().name());
            continue;
        }
        const double deviation = integritycheck::deviationPercent(c.entered, c.computed);
        const bool pass = integritycheck::passes(deviation);
        ++(pass ? passed : failed);
        // A failure shows figures that differ (a tweeter's Vas of 0.0003 L against 0.0005 L).
        const int apart = pass ? -1 : paramcheck::decimalsApart(c.entered, c.computed, c.decimals);
        // A negative count means that the row's usual number of decimals is kept.
        const int decimals = apart >= 0 ? apart : c.decimals;
        // The unit and the status colour are each used twice in the row, so the places are
        // numbered by argument and not by position.
        html += QStringLiteral("<tr><td>%1</td><td align='right'>%2 %3</td><td align='right'>%4 "
                               "%3</td><td align='right' style='color:%5;'>%6 %</td><td "
                               "style='color:%5;font-weight:bold;'>  %7</td></tr>")
                    .arg(c.name, QString::number(c.entered, 'f', decimals), c.unit,
                         QString::number(c.computed, 'f', decimals), pass ? ok : error,
                         QString::number(deviation, 'f', 2),
                         pass ? QStringLiteral("&#10003; PASS") : QStringLiteral("&#10007; FAIL"));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p style='margin-top:8px;color:%1;font-weight:bold;'>")
                .arg(failed > 0 ? error : ok);
    if (failed > 0)
        html +=
            QStringLiteral("%1 check(s) FAILED, %2 passed, %3 skipped.  Review the values above "
                           "— check for unit mismatches or transcription errors.")
                .arg(QString::number(failed), QString::number(passed), QString::number(skipped));
    else
        html += QStringLiteral("All %1 checks passed (tolerance ±%2 %). %3 check(s) skipped "
                               "(missing inputs).")
                    .arg(QString::number(passed),
                         QString::number(integritycheck::kTolerancePercent, 'f', 0),
                         QString::number(skipped));
    html += QStringLiteral("</p>");
    // The coil note is repeated only while its fix button is offered, which updateCoilNote does
    // when BL belongs to the other wiring or Rₑ looks like one coil. isHidden asks for the
    // button's own state, whatever its parents show. The note is escaped because it lands in HTML.
    if (m_dvc->isChecked() && !m_coilFix->isHidden())
        html += QStringLiteral("<p>Dual voice coil: ") + m_coilNote->text().toHtmlEscaped() +
                QStringLiteral("</p>");
    m_checkResult->setText(html);
    m_checkGroup->show();
}
