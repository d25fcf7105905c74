/*
 * Works out from the boxes filled so far what each suggest button can offer, and colours the boxes
 * by where their values came from. updateHints reads the boxes through exactValue, converts to SI
 * units and puts each result on its button; a click goes through applySuggestion and setCalculated
 * back into the box, and updateHints runs again. The full value is kept beside the rounded one on
 * show, while m_originMask and m_userMask tell calculated from typed. While m_applying is set, a
 * change does not count as typing.
 */
#include "datasheetentrywidget.h"

#include "datasheetair.h"
#include "entryform.h"
#include "spinboxes.h"
#include "theme.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace datasheetair;

namespace {

// Shows `text` and keeps `suggested` for the click; enabled only when applying it would
// change the box as displayed (`decimals` being the box's own).
void updateSuggestBtn(QPushButton* button, double suggested, double current, int decimals,
                      const QString& text) {
    button->setProperty("cv", suggested);
    button->setText(text);
    // The limit is half a unit of the last shown decimal: 0.0005 for 3 decimals, so a suggestion
    // of 0.38462 beside a box at 0.385 (0.00038 apart) leaves the button disabled.
    button->setEnabled(std::fabs(suggested - current) > 0.5 * std::pow(10.0, -decimals));
}

// The old "cv" stays on the button; being disabled, it cannot be clicked to apply it.
void noSuggestion(QPushButton* button) {
    button->setText(QStringLiteral("—"));
    button->setEnabled(false);
}

QString num(double v, int decimals) {
    return QString::number(v, 'f', decimals);
}

// A box's text in an origin colour, readable on the input field of the current theme.
QString originSheet(const QColor& fixed) {
    return QStringLiteral("QDoubleSpinBox { color:%1; }").arg(entryform::inField(fixed).name());
}

void setBoxStyle(QDoubleSpinBox* box, const QString& css) {
    // Setting a sheet makes Qt restyle the widget, and updateOriginColors goes over all boxes on a
    // single edit.
    if (box->styleSheet() != css) box->setStyleSheet(css);
}

} // namespace

void DatasheetEntryWidget::updateHints() {
    // Full precision behind boxes the form filled, so that display rounding suggests nothing.
    const double re = exactValue(m_re);
    const double fs = exactValue(m_fs);
    const double qms = exactValue(m_qms);
    const double qes = exactValue(m_qes);
    const double qts = exactValue(m_qts);
    const double bl = exactValue(m_bl);
    // From here the units become SI: g to kg, mm/N to m/N, mm to m, cm² to m², L to m³. Results
    // are scaled back for the buttons.
    const double mms = exactValue(m_mms) / 1000.0;
    const double cms = exactValue(m_cms) * 0.001;
    const double dd = exactValue(m_dd) / 1000.0;
    const double sd = exactValue(m_sd) * 0.0001;
    const double vas = exactValue(m_vas) * 0.001;
    const double spl = exactValue(m_spl);
    // A given area wins over one from the diameter; 130 mm alone gives π·0.065² = 0.01327 m².
    const double area = sd > 0 ? sd : (dd > 0 ? std::numbers::pi * (dd / 2) * (dd / 2) : 0.0);
    const double cVas = (vas > 0 && area > 0) ? vas / (kRhoC2 * area * area) : 0.0;
    // Zero without fₛ, so the divisions by w2 below happen only with fs > 0.
    const double w2 = (kTwoPi * fs) * (kTwoPi * fs);

    // Q factors
    if (qms > 0 && qes > 0)
        updateSuggestBtn(m_sugQts, qms * qes / (qms + qes), qts, 3,
                         num(qms * qes / (qms + qes), 4));
    else
        noSuggestion(m_sugQts);
    // Qts must lie below Qes for a positive Qms, and the margin keeps the divisor off zero. Qts
    // 0.35 with Qes 0.4 gives 0.14 / 0.05 = 2.8.
    if (qts > 0 && qes > 0 && qes - qts > 1e-9) {
        const double v = qts * qes / (qes - qts);
        updateSuggestBtn(m_sugQms, v, qms, 3, num(v, 4));
    } else {
        noSuggestion(m_sugQms);
    }
    if (qts > 0 && qms > 0 && qms - qts > 1e-9) {
        const double v = qts * qms / (qms - qts);
        updateSuggestBtn(m_sugQes, v, qes, 3, num(v, 4));
    } else {
        noSuggestion(m_sugQes);
    }

    // Mass, compliance, losses
    const double c = cms > 0 ? cms : cVas;
    if (fs > 0 && c > 0) {
        const double v = 1000.0 / (w2 * c);
        updateSuggestBtn(m_sugMms, v, mms * 1000.0, 3, QStringLiteral("%1 g").arg(num(v, 3)));
    } else {
        noSuggestion(m_sugMms);
    }
    if ((mms > 0 && fs > 0) || cVas > 0) {
        const double v = (mms > 0 && fs > 0) ? 1000.0 / (w2 * mms) : 1000.0 * cVas;
        updateSuggestBtn(m_sugCms, v, cms * 1000.0, 3, QStringLiteral("%1 mm/N").arg(num(v, 4)));
    } else {
        noSuggestion(m_sugCms);
    }
    if (qms > 0 && fs > 0 && (mms > 0 || cVas > 0)) {
        const double m = mms > 0 ? mms : 1.0 / (w2 * cVas);
        const double v = kTwoPi * fs * m / qms;
        updateSuggestBtn(m_sugRms, v, exactValue(m_rms), 4,
                         QStringLiteral("%1 kg/s").arg(num(v, 5)));
    } else {
        noSuggestion(m_sugRms);
    }

    // Resistance and force factor, with the coil verdict
    const double r = testResistance(bl);
    // Codes 2 and 3 from coilFit withhold both the Rₑ and the BL suggestion; Rₑ needs a positive r
    // besides.
    const int fit = coilFit(r);
    if (r > 0 && (fit == 0 || fit == 1 || fit == 4))
        updateSuggestBtn(m_sugRe, r, re, 3, QStringLiteral("%1 Ω").arg(num(r, 3)));
    else
        noSuggestion(m_sugRe);
    if (re > 0 && fs > 0 && mms > 0 && qes > 0 && fit != 2 && fit != 3) {
        // With 50 Hz, 10.132 g, 6 Ω and Qes 0.4 this is √47.746 = 6.910 Tm.
        const double v = std::sqrt(kTwoPi * fs * mms * re / qes);
        updateSuggestBtn(m_sugBL, v, bl, 3, QStringLiteral("%1 Tm").arg(num(v, 3)));
    } else {
        noSuggestion(m_sugBL);
    }
    updateCoilNote(r);

    // Piston and volume
    if (dd > 0) {
        const double v = std::numbers::pi * (dd / 2) * (dd / 2) * 10000.0;
        updateSuggestBtn(m_sugSd, v, sd * 10000.0, 2, QStringLiteral("%1 cm²").arg(num(v, 2)));
    } else {
        noSuggestion(m_sugSd);
    }
    if (sd > 0) {
        const double v = 2.0 * std::sqrt(sd / std::numbers::pi) * 1000.0;
        updateSuggestBtn(m_sugDd, v, dd * 1000.0, 1, QStringLiteral("%1 mm").arg(num(v, 1)));
    } else {
        noSuggestion(m_sugDd);
    }
    if (cms > 0 && area > 0) {
        const double v = cms * kRho * kC * kC * area * area * 1000.0;
        updateSuggestBtn(m_sugVas, v, vas * 1000.0, 3, QStringLiteral("%1 L").arg(num(v, 3)));
    } else {
        noSuggestion(m_sugVas);
    }
    updateVdLabel(area);

    // Sensitivity, and what it implies
    double eta0 = 0;
    // The efficiency comes from fₛ, Vas and Qes, or failing those from BL, Rₑ, mms and Sᵈ. The
    // second way reads the Sᵈ box alone, so a diameter without an area is not enough.
    if (fs > 0 && vas > 0 && qes > 0)
        eta0 = kFourPiSq * fs * fs * fs * vas / (qes * kC3);
    else if (bl > 0 && re > 0 && mms > 0 && sd > 0)
        eta0 = kRho * bl * bl * sd * sd / (kTwoPiC * mms * mms * re);
    if (eta0 > 0) {
        const double v = sensitivity::levelAt1W_dB(eta0);
        updateSuggestBtn(m_sugSpl, v, spl, 1, QStringLiteral("%1 dB").arg(num(v, 1)));
    } else {
        noSuggestion(m_sugSpl);
    }
    const double eta = spl > 0 ? sensitivity::efficiencyAt(spl) : 0.0;
    if (spl > 0 && fs > 0 && vas > 0) {
        const double v = kFourPiSq * fs * fs * fs * vas / (eta * kC3);
        updateSuggestBtn(m_sugQesSpl, v, qes, 3, num(v, 3));
    } else {
        noSuggestion(m_sugQesSpl);
    }
    if (spl > 0 && fs > 0 && qes > 0) {
        const double v = eta * kC3 * qes / (kFourPiSq * fs * fs * fs) * 1000.0;
        updateSuggestBtn(m_sugVasSpl, v, vas * 1000.0, 3, QStringLiteral("%1 L").arg(num(v, 3)));
    } else {
        noSuggestion(m_sugVasSpl);
    }
    const double blSquare = (spl > 0 && re > 0 && mms > 0 && sd > 0)
                                ? eta * kTwoPiC * mms * mms * re / (kRho * sd * sd)
                                : 0.0;
    if (blSquare > 0) {
        const double v = std::sqrt(blSquare);
        updateSuggestBtn(m_sugBLSpl, v, bl, 3, QStringLiteral("%1 Tm").arg(num(v, 3)));
    } else {
        noSuggestion(m_sugBLSpl);
    }
}

void DatasheetEntryWidget::updateVdLabel(double area_m2) {
    const double vd = entryform::displacement_cm3(area_m2, exactValue(m_xmax));
    if (vd > 0)
        m_vd->setText(QStringLiteral("Sᵈ × Xmax = <b>%1 cm³</b>").arg(num(vd, 2)));
    else
        m_vd->setText(QStringLiteral("<i style='color:%1;'>Enter Sᵈ (or Dᵈ) and Xmax to compute "
                                     "Vd</i>")
                          .arg(Theme::instance().textMuted().name()));
}

void DatasheetEntryWidget::resetSuggestButtons() {
    for (QPushButton* b : m_suggestButtons)
        noSuggestion(b);
}

// "cv" is read before the box changes, because the change runs updateHints, which writes new
// values to the buttons.
void DatasheetEntryWidget::applySuggestion(QPushButton* button, NoScrollSpinBox* box, quint64 bit) {
    // The box shows the suggestion rounded; the form goes on with the value itself.
    setCalculated(box, button->property("cv").toDouble(), bit);
    if (box == m_re) onReEdited();
    // setCalculated stores the exact value and the marks only after the box has sent its change
    // signal, so colours and hints are brought up to date here.
    updateOriginColors();
    updateHints();
}

void DatasheetEntryWidget::markTyped(NoScrollSpinBox* box, quint64 bit) {
    if (m_applying) return;
    if (box == m_re || box == m_bl) m_coilChange->hide();
    m_originMask &= ~bit;
    // Zero counts as an empty box, which carries neither mark.
    if (box->value() > 0)
        m_userMask |= bit;
    else
        m_userMask &= ~bit;
    updateOriginColors();
}

void DatasheetEntryWidget::setCalculated(QDoubleSpinBox* box, double value, quint64 bit) {
    // The earlier flags are put back rather than cleared, so a call from inside another guarded
    // update leaves that one guarded.
    const bool applying = m_applying;
    const bool updating = m_oneCoilUpdating;
    m_applying = true;
    m_oneCoilUpdating = true;
    setExactValue(box, value);
    if (bit) {
        m_originMask |= bit;
        m_userMask &= ~bit;
    }
    m_applying = applying;
    m_oneCoilUpdating = updating;
}

// The kept value counts only while the box shows the number recorded with it: 0.384615 behind
// 0.385 is no longer used once the box reads 0.386.
double DatasheetEntryWidget::exactValue(const QDoubleSpinBox* box) const {
    const auto it = m_exactValues.constFind(box);
    if (it != m_exactValues.constEnd() && it->first == box->value()) return it->second;
    return box->value();
}

void DatasheetEntryWidget::setExactValue(QDoubleSpinBox* box, double value) {
    // A value out of range is held to the box's limits; NaN or infinity becomes the minimum.
    const double kept =
        std::isfinite(value) ? std::clamp(value, box->minimum(), box->maximum()) : box->minimum();
    box->setValue(kept);
    // Must follow setValue: box->value() then gives the number rounded to the box's decimals,
    // which exactValue compares with.
    m_exactValues.insert(box, qMakePair(box->value(), kept));
    m_loadedRecordValues.remove(box);
}

void DatasheetEntryWidget::forgetExactValue(const QDoubleSpinBox* box) {
    if (m_applying || m_oneCoilUpdating) return;
    m_exactValues.remove(box);
    m_loadedRecordValues.remove(box);
}

// Gives back the record's own number while the box is as loaded, so that opening and saving a
// driver does not shift its last bits through the unit conversion.
double DatasheetEntryWidget::recordValue(const QDoubleSpinBox* box, double fromBox) const {
    const auto loaded = m_loadedRecordValues.constFind(box);
    const auto exact = m_exactValues.constFind(box);
    if (loaded != m_loadedRecordValues.constEnd() && exact != m_exactValues.constEnd() &&
        exact->first == box->value())
        return *loaded;
    return fromBox;
}

void DatasheetEntryWidget::updateOriginColors() {
    const QString kBlue = originSheet(entryform::kCalculatedBlue);
    const QString kGreen = originSheet(entryform::kUserGreen);
    for (const Marked& m : m_marked) {
        if (m_originMask & m.bit)
            setBoxStyle(m.box, kBlue);
        else if (m_userMask & m.bit)
            setBoxStyle(m.box, kGreen);
        else
            setBoxStyle(m.box, QString());
    }
    if (m_oneCoilBox->value() > 0)
        setBoxStyle(m_oneCoilBox, m_oneCoilTyped ? kGreen : kBlue);
    else
        setBoxStyle(m_oneCoilBox, QString());
    // These boxes have no bit in the masks: a value above 0 shows as typed.
    for (NoScrollSpinBox* box : {m_fs, m_le, m_znom, m_fle, m_kle, m_xmax, m_xlim, m_pe, m_hg})
        setBoxStyle(box, box->value() > 0 ? kGreen : QString());
}
