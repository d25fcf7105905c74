/*
 * Builds the datasheet entry form and wires it up. buildUi makes the groups from top to bottom,
 * with suggest buttons beside the boxes that can be calculated, then fills the lists
 * (m_numberBoxes, m_marked, m_suggestButtons) that other methods loop over, and connects the
 * fields last. The looks come from one style sheet, matched by object names and the "look"
 * property, and are rebuilt when the theme changes. Suggest buttons ask for the room of a wide
 * reserved text, so that an edit does not shift what stands beside them.
 */
#include "datasheetentrywidget.h"

#include "datasheetair.h"
#include "entryform.h"
#include "spinboxes.h"
#include "theme.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <QVBoxLayout>

using entryform::mkFormLabel;
using entryform::mkSpin;
using entryform::withLook;

namespace {

// The form's own looks, beside the shared ones, in the one sheet set on the form.
const char* const kFormLooks =
    "QPushButton[look=\"formula\"]{  padding:2px 8px; font-size:9pt; font-weight:bold;  "
    "background:#6b2a40; color:white;  border:none; border-radius:3px;}"
    "QPushButton[look=\"formula\"]:hover  { background:#8b3a50; }"
    "QPushButton[look=\"formula\"]:pressed{ background:#4a1a2e; }"
    "QPushButton[look=\"formula\"]:disabled{  background:transparent; color:%disabled%;  "
    "border:1px dashed %border2%; font-weight:normal;}"
    "QPushButton[look=\"spl\"]{  padding:2px 8px; font-size:9pt; font-weight:bold;  "
    "background:%splFill%; color:white;  border:none; border-radius:3px;}"
    "QPushButton[look=\"spl\"]:hover  { background:%splHover%; }"
    "QPushButton[look=\"spl\"]:pressed{ background:#1f6a8a; }"
    "QPushButton[look=\"spl\"]:disabled{  background:transparent; color:%disabled%;  "
    "border:1px dashed %border2%; font-weight:normal;}"
    "QLabel[look=\"formula\"]{color:%muted%; font-size:8.5pt; font-style:italic;}"
    "QLabel[look=\"spl\"]{color:%splText%; font-size:8.5pt; font-style:italic;}"
    "QLabel#entryTitle{font-size:14pt; font-weight:bold; color:%text2%;}"
    "QLabel#entryIntro{color:%muted%; margin-bottom:4px;}"
    "QLabel#entryLegend{color:%muted%; font-size:8pt; margin-bottom:2px;}"
    "QPushButton#entryCheck{background:%accent%;color:%onAccent%;border-radius:4px;"
    "padding:8px 24px;font-weight:bold;}"
    "QPushButton#entrySave{background:%saveFill%;color:white;border-radius:4px;padding:8px "
    "24px;font-weight:bold;}"
    "QPushButton#entrySaveAsNew{background:%saveNewFill%;color:white;border-radius:4px;padding:8px "
    "24px;font-weight:bold;}"
    "QPushButton#entryClear{background:%border%;color:%text2%;border-radius:4px;"
    "padding:8px 16px;}"
    "QLabel#entryCheckResult{font-size:9.5pt; padding:4px;}"
    // The focus line is a pixel thicker: as tall as the others, a box keeps its place.
    "QDoubleSpinBox:focus{padding-bottom:3px;}";

// The form's sheet for the current theme. Its fixed colours are made readable: white text on
// the buttons, the SPL note on the page.
QString formLooks() {
    using entryform::underWhiteText;
    // The form's own colour tokens are filled in first, each adjusted for the text or ground it
    // meets; the ones left, such as %muted% and %disabled%, go to themed() with the shared looks.
    QString looks = QLatin1String(kFormLooks);
    looks.replace(QLatin1String("%splFill%"), underWhiteText(QColor(0x2e, 0x86, 0xab)).name());
    looks.replace(QLatin1String("%splHover%"), underWhiteText(QColor(0x3a, 0x9c, 0xc4)).name());
    looks.replace(QLatin1String("%saveFill%"), underWhiteText(QColor(0x27, 0xae, 0x60)).name());
    looks.replace(QLatin1String("%saveNewFill%"), underWhiteText(QColor(0x1a, 0x7d, 0xb5)).name());
    looks.replace(QLatin1String("%splText%"), entryform::onPage(QColor(0x2e, 0x86, 0xab)).name());
    return themed(entryform::sharedLooks() + looks);
}

// A button that asks for the room of a reserved text, enabled or disabled (the two looks
// differ in border), so that its neighbours stay where they are while its text changes.
class ReservedButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // updateGeometry makes the layout ask for the new hint; without it the old size could stay
    // until something else caused a layout.
    void setReservedText(const QString& reserved) {
        m_reserved = reserved;
        updateGeometry();
    }
    // Takes the larger of the ordinary hint and the room for the reserved text, so a text longer
    // than the reserve still fits. Without a reserve it is a plain button's hint.
    QSize sizeHint() const override {
        QSize size = QPushButton::sizeHint();
        if (m_reserved.isEmpty()) return size;
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = m_reserved;
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, m_reserved);
        option.rect.setSize(text);
        // The sheet gives a disabled suggest button a 1px border and an enabled one none, so the
        // style is asked for both states and the larger width and height are kept.
        for (const bool enabled : {true, false}) {
            option.state.setFlag(QStyle::State_Enabled, enabled);
            size = size.expandedTo(
                style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this));
        }
        return size;
    }

private:
    QString m_reserved;
};

// A radio button that keeps the room of its widest text.
class ReservedRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;
    void setReservedText(const QString& reserved) {
        m_reserved = reserved;
        updateGeometry();
    }
    // The style adds the round indicator and its spacing to the bare text size; the current text
    // still counts through the base hint.
    QSize sizeHint() const override {
        QSize size = QRadioButton::sizeHint();
        if (m_reserved.isEmpty()) return size;
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = m_reserved;
        const QSize text =
            style()
                ->itemTextRect(fontMetrics(), QRect(), Qt::TextShowMnemonic, false, m_reserved)
                .size();
        return size.expandedTo(
            style()->sizeFromContents(QStyle::CT_RadioButton, &option, text, this));
    }
    // A layout short of room may shrink a widget to its minimum hint, so the reserve has to hold
    // there too.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QString m_reserved;
};

// Hands out a ReservedButton under its base type, and buildUi casts it back to set the reserve, so
// the class made here must stay that one. It starts in the state noSuggestion gives: a dash,
// disabled.
QPushButton* mkSuggestButton(const char* look) {
    auto* button = new ReservedButton(QStringLiteral("—"));
    button->setProperty("look", QString::fromLatin1(look));
    button->setEnabled(false);
    button->setMinimumWidth(80);
    return button;
}

// `form` is an output: it points at the new group's layout, and the next call points it elsewhere,
// so a group's rows are added before the next group is made. The group has no parent until root
// takes it.
QGroupBox* mkGroup(const QString& title, QFormLayout*& form) {
    auto* group = new QGroupBox(title);
    form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    form->setSpacing(8);
    return group;
}

QLabel* mkNote(const QString& text) {
    auto* note = withLook(new QLabel(text), "note");
    note->setWordWrap(true);
    return note;
}

// The name is what the #entry… rules in the sheet match; a button renamed here alone loses its
// colours.
QPushButton* mkActionButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    return button;
}

} // namespace

// Lays out box, suggest button and formula label on one line, and hands button and label back
// through the references. The box must exist already, since the row takes it over as its child.
QWidget* DatasheetEntryWidget::mkFieldRow(NoScrollSpinBox* box, QPushButton*& button,
                                          QLabel*& label, const QString& formula) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    button = mkSuggestButton("formula");
    label = withLook(new QLabel(formula), "formula");
    h->addWidget(box);
    h->addWidget(button);
    h->addWidget(label);
    // Keeps the widgets to the left, and must stay the last item: mkFieldRow2 inserts just before
    // it.
    h->addStretch();
    return row;
}

// Extends the row of mkFieldRow by a second suggestion for the same box, in the "spl" look. Both
// buttons can be enabled at once, with different values.
QWidget* DatasheetEntryWidget::mkFieldRow2(NoScrollSpinBox* box, QPushButton*& button,
                                           QLabel*& label, const QString& formula,
                                           QPushButton*& button2, QLabel*& label2,
                                           const QString& text2) {
    QWidget* row = mkFieldRow(box, button, label, formula);
    auto* h = static_cast<QHBoxLayout*>(row->layout());
    button2 = mkSuggestButton("spl");
    label2 = withLook(new QLabel(text2), "spl");
    // Before the stretch.
    h->insertWidget(h->count() - 1, button2);
    // count() is one higher after the insertion above, so the label lands to the right of button2:
    // four items put the button at index 3, then five put the label at index 4.
    h->insertWidget(h->count() - 1, label2);
    return row;
}

// The order matters: boxes before the rows that hold them, rows before the lists that copy their
// pointers, lists before connectFields, which loops over them.
void DatasheetEntryWidget::buildUi() {
    setStyleSheet(formLooks());
    QVBoxLayout* root = entryform::scrollingColumn(this);

    auto* title = new QLabel(QStringLiteral("New Entry – T/S Parameters from Datasheet"));
    title->setObjectName(QStringLiteral("entryTitle"));
    root->addWidget(title);
    auto* intro = new QLabel(QStringLiteral(
        "Enter Thiele/Small parameters as listed in the manufacturer datasheet. Where a value "
        "can be cross-computed from other fields, a button appears inline — click it to apply "
        "the calculated value. Use <b>Integrity Check</b> to verify all values are "
        "self-consistent before saving."));
    intro->setWordWrap(true);
    intro->setObjectName(QStringLiteral("entryIntro"));
    root->addWidget(intro);
    m_legend = new QLabel;
    auto* legend = m_legend;
    showLegend();
    legend->setObjectName(QStringLiteral("entryLegend"));
    legend->setToolTip(QStringLiteral(
        "Coloured values: blue = applied from a suggest button, green = typed in by hand."));
    root->addWidget(legend);

    QFormLayout* form = nullptr;

    // Identification
    QGroupBox* idGroup = mkGroup(QStringLiteral("Driver Identification"), form);
    m_make = new QLineEdit;
    m_model = new QLineEdit;
    m_date = new QDateEdit(QDate::currentDate());
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_source = new QLineEdit;
    m_source->setPlaceholderText(
        QStringLiteral("e.g. manufacturer datasheet rev 1.2, or your name"));
    form->addRow(mkFormLabel(QStringLiteral("Manufacturer / Make:")), m_make);
    form->addRow(mkFormLabel(QStringLiteral("Model:")), m_model);
    form->addRow(mkFormLabel(QStringLiteral("Date entered:")), m_date);
    form->addRow(mkFormLabel(QStringLiteral("Source:")), m_source);
    root->addWidget(idGroup);

    // Voice coils
    auto* coilGroup = new QGroupBox(QStringLiteral("Voice Coil Configuration"));
    auto* coilBox = new QVBoxLayout(coilGroup);
    coilBox->setSpacing(6);
    m_svc = new QRadioButton(QStringLiteral("SVC – Single Voice Coil"));
    m_dvc = new QRadioButton(QStringLiteral("DVC – Dual Voice Coil"));
    m_dvc->setObjectName(QStringLiteral("entryDVC"));
    auto* coilButtons = new QButtonGroup(this);
    coilButtons->setExclusive(true);
    coilButtons->addButton(m_svc, 0);
    coilButtons->addButton(m_dvc, 1);
    m_svc->setChecked(true);
    coilBox->addWidget(m_svc);
    coilBox->addWidget(m_dvc);

    // Holds what applies to two coils only, and starts hidden to match m_svc being checked.
    m_dvcPanel = new QWidget;
    auto* panel = new QVBoxLayout(m_dvcPanel);
    panel->setContentsMargins(18, 2, 0, 0);
    panel->setSpacing(6);
    auto* oneCoilRow = new QHBoxLayout;
    oneCoilRow->setSpacing(8);
    // The reserve of the series radio below is twice this maximum (2 × 400 = 800.000 Ω); a new
    // maximum needs a new reserve.
    m_oneCoilBox = mkSpin(0, 400, 3, 0.01, QStringLiteral(" Ω"));
    m_oneCoilBox->setObjectName(QStringLiteral("entryOneCoil"));
    auto* printed = new QLabel(QStringLiteral("as printed: 3.6 for “3.6 + 3.6 Ω”"));
    printed->setProperty("role", QStringLiteral("hint"));
    oneCoilRow->addWidget(mkFormLabel(QStringLiteral("Resistance of one coil:")));
    oneCoilRow->addWidget(m_oneCoilBox);
    oneCoilRow->addWidget(printed);
    oneCoilRow->addStretch();
    panel->addLayout(oneCoilRow);
    auto* wiringRow = new QHBoxLayout;
    wiringRow->setSpacing(16);
    auto* series = new ReservedRadio;
    // The widest total: two coils of the largest one-coil value, in series.
    series->setReservedText(QStringLiteral("Series – 800.000 Ω"));
    m_series = series;
    m_series->setObjectName(QStringLiteral("entrySeries"));
    m_parallel = new QRadioButton;
    m_parallel->setObjectName(QStringLiteral("entryParallel"));
    // Neither radio starts checked: saveProblem turns back a dual coil whose wiring was not
    // chosen. The ids, 0 for series and 1 for parallel, are what onWiringChosen receives.
    m_wiringGroup = new QButtonGroup(this);
    m_wiringGroup->setExclusive(true);
    m_wiringGroup->addButton(m_series, 0);
    m_wiringGroup->addButton(m_parallel, 1);
    wiringRow->addWidget(m_series);
    wiringRow->addWidget(m_parallel);
    wiringRow->addStretch();
    panel->addLayout(wiringRow);
    m_coilNote = new entryform::ReservedLabel;
    m_coilNote->setObjectName(QStringLiteral("entryCoilNote"));
    m_coilNote->setWordWrap(true);
    // Plain text, so characters such as an ampersand or angle bracket in a message show as they
    // are.
    m_coilNote->setTextFormat(Qt::PlainText);
    m_coilNote->setProperty("role", QStringLiteral("hint"));
    panel->addWidget(m_coilNote);
    m_coilFix = new QPushButton;
    m_coilFix->setObjectName(QStringLiteral("entryCoilFix"));
    QSizePolicy fixPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The hidden button still takes its space, so the panel does not jump when it appears or goes.
    fixPolicy.setRetainSizeWhenHidden(true);
    m_coilFix->setSizePolicy(fixPolicy);
    m_coilFix->hide();
    panel->addWidget(m_coilFix);
    m_coilChange = new entryform::ReservedLabel;
    m_coilChange->setObjectName(QStringLiteral("entryCoilChange"));
    m_coilChange->setWordWrap(true);
    m_coilChange->setTextFormat(Qt::PlainText);
    m_coilChange->setProperty("role", QStringLiteral("hint"));
    m_coilChange->hide();
    panel->addWidget(m_coilChange);
    reserveCoilRoom();
    m_dvcPanel->hide();
    coilBox->addWidget(m_dvcPanel);
    root->addWidget(coilGroup);

    // Receives each row's label in turn and is not read again, as is label2; the labels live on as
    // children of their rows.
    QLabel* label = nullptr;
    QLabel* label2 = nullptr;

    // Electrical
    QGroupBox* electrical = mkGroup(QStringLiteral("Electrical Parameters"), form);
    // Range, decimals, step and suffix. The decimals are repeated in updateHints' calls to
    // updateSuggestBtn (3 for Rₑ, 4 for Rms, 2 for Sᵈ, 1 for Dᵈ and SPL), and the unit in the
    // scale factors of updateHints, collectRecord and loadRecord, so a change here has to be made
    // there too.
    m_re = mkSpin(0, 200, 3, 0.01, QStringLiteral(" Ω"));
    m_re->setObjectName(QStringLiteral("entryRe"));
    m_le = mkSpin(0, 100, 3, 0.01, QStringLiteral(" mH"));
    m_le->setObjectName(QStringLiteral("entryLe"));
    form->addRow(mkFormLabel(QStringLiteral("Rₑ – DC resistance:")),
                 mkFieldRow(m_re, m_sugRe, label, QStringLiteral("= BL²·Qes / (2π·fₛ·mms)")));
    form->addRow(mkFormLabel(QStringLiteral("Lₑ – voice-coil inductance:")), m_le);
    root->addWidget(electrical);

    // Resonance and Q
    QGroupBox* resonance = mkGroup(QStringLiteral("Resonance && Q-factors"), form);
    m_fs = mkSpin(0, 2000, 2, 0.1, QStringLiteral(" Hz"));
    m_fs->setObjectName(QStringLiteral("entryFs"));
    m_qms = mkSpin(0, 100, 3, 0.01, QString());
    m_qes = mkSpin(0, 100, 3, 0.01, QString());
    m_qes->setObjectName(QStringLiteral("entryQes"));
    m_qts = mkSpin(0, 100, 3, 0.01, QString());
    form->addRow(mkFormLabel(QStringLiteral("fₛ  – free-air resonance:")), m_fs);
    form->addRow(mkFormLabel(QStringLiteral("Qms – mechanical Q-factor:")),
                 mkFieldRow(m_qms, m_sugQms, label, QStringLiteral("= Qts·Qes / (Qes−Qts)")));
    form->addRow(mkFormLabel(QStringLiteral("Qes – electrical Q-factor:")),
                 mkFieldRow2(m_qes, m_sugQes, label, QStringLiteral("= Qts·Qms / (Qms−Qts)"),
                             m_sugQesSpl, label2, QStringLiteral("← from SPL+fs+Vas")));
    form->addRow(mkFormLabel(QStringLiteral("Qts – total Q-factor:")),
                 mkFieldRow(m_qts, m_sugQts, label, QStringLiteral("= Qms·Qes / (Qms+Qes)")));
    root->addWidget(resonance);

    // Mechanical
    QGroupBox* mechanical = mkGroup(QStringLiteral("Mechanical Parameters"), form);
    // Mass and compliance differ in unit from the record: 12.5 g is stored as 0.0125 kg, 0.8 mm/N
    // as 0.0008 m/N.
    m_mms = mkSpin(0, 2000, 3, 0.1, QStringLiteral(" g"));
    m_mms->setObjectName(QStringLiteral("entryMms"));
    m_cms = mkSpin(0, 10000, 3, 0.1, QStringLiteral(" mm/N"));
    m_rms = mkSpin(0, 100, 4, 0.0001, QStringLiteral(" kg/s"));
    // The formula names Cms, but updateHints takes the compliance from Vas when the Cms box is
    // empty.
    form->addRow(mkFormLabel(QStringLiteral("mms – moving mass (incl. air):")),
                 mkFieldRow(m_mms, m_sugMms, label, QStringLiteral("= 1 / (4π²·fs²·Cms)")));
    form->addRow(mkFormLabel(QStringLiteral("Cms – suspension compliance:")),
                 mkFieldRow(m_cms, m_sugCms, label, QStringLiteral("= 1 / (4π²·fs²·mms)")));
    form->addRow(mkFormLabel(QStringLiteral("Rms – mechanical resistance:")),
                 mkFieldRow(m_rms, m_sugRms, label, QStringLiteral("= 2π·fs·mms / Qms")));
    root->addWidget(mechanical);

    // Force factor
    QGroupBox* force = mkGroup(QStringLiteral("Force Factor"), form);
    m_bl = mkSpin(0, 500, 3, 0.01, QStringLiteral(" Tm"));
    m_bl->setObjectName(QStringLiteral("entryBL"));
    form->addRow(mkFormLabel(QStringLiteral("BL – force factor:")),
                 mkFieldRow2(m_bl, m_sugBL, label, QStringLiteral("= √(2π·fs·mms·Re / Qes)"),
                             m_sugBLSpl, label2, QStringLiteral("← from SPL+Re+mms+Sd")));
    root->addWidget(force);

    // Geometry
    QGroupBox* geometry = mkGroup(QStringLiteral("Geometry && Equivalent Volume"), form);
    // Units again differ from the record's: 130 mm is stored as 0.13 m, 132.73 cm² as 0.013273 m²
    // and 20 L as 0.02 m³.
    m_dd = mkSpin(0, 800, 1, 0.5, QStringLiteral(" mm"));
    m_sd = mkSpin(0, 5000, 2, 0.5, QStringLiteral(" cm²"));
    m_vas = mkSpin(0, 99999, 3, 0.001, QStringLiteral(" L"));
    form->addRow(mkFormLabel(QStringLiteral("Dᵈ – effective piston diameter:")),
                 mkFieldRow(m_dd, m_sugDd, label, QStringLiteral("= 2·√(Sd/π)")));
    form->addRow(mkFormLabel(QStringLiteral("Sᵈ – effective piston area:")),
                 mkFieldRow(m_sd, m_sugSd, label, QStringLiteral("= π·(Dd/2)²")));
    form->addRow(mkFormLabel(QStringLiteral("Vas – equivalent air volume:")),
                 mkFieldRow2(m_vas, m_sugVas, label, QStringLiteral("= Cms·ρ·c²·Sd²"), m_sugVasSpl,
                             label2, QStringLiteral("← from SPL+fs+Qes")));
    // The other of the two is completed by collectRecord on saving; on the form itself it is
    // offered as a suggestion.
    form->addRow(
        mkNote(QStringLiteral("Enter either Dᵈ or Sᵈ — the other is computed automatically.")));
    root->addWidget(geometry);

    // Sensitivity
    QGroupBox* sensitivity = mkGroup(QStringLiteral("Sensitivity"), form);
    m_spl = mkSpin(0, 200, 1, 0.1, QStringLiteral(" dB"));
    // The air and the reference level the suggestions below use.
    const QString level = QString::number(datasheetair::kL0, 'f', 3);
    // The reference level is filled in from kL0 rather than written out, so the printed formula
    // follows the constant.
    form->addRow(mkFormLabel(QStringLiteral("SPL – reference sensitivity:")),
                 mkFieldRow(m_spl, m_sugSpl, label,
                            QStringLiteral("= %1 + 10·log₁₀(4π²·fₛ³·Vas / (c³·Qes))").arg(level)));
    form->addRow(mkNote(
        QStringLiteral("1W / 1m  (half-space, ρ=%1 kg/m³, c=%2 m/s). Enter from datasheet or "
                       "click ← to compute. Blue buttons on Qes, Vas and BL derive those values "
                       "from this SPL.")
            .arg(QString::number(datasheetair::kRho, 'g', 3),
                 QString::number(datasheetair::kC, 'f', 0))));
    root->addWidget(sensitivity);

    // Additional linear
    QGroupBox* linear = mkGroup(QStringLiteral("Additional Linear Parameters"), form);
    m_znom = mkSpin(0, 1000, 1, 0.5, QStringLiteral(" Ω"));
    m_znom->setObjectName(QStringLiteral("entryZnom"));
    m_fle = mkSpin(0, 100000, 1, 10, QStringLiteral(" Hz"));
    m_kle = mkSpin(0, 100, 5, 0.0001, QStringLiteral(" H·s^(1-n)"));
    m_kle->setObjectName(QStringLiteral("entryKLe"));
    form->addRow(mkFormLabel(QStringLiteral("Znom – nominal impedance:")), m_znom);
    form->addRow(mkFormLabel(QStringLiteral("fLe  – Le measurement frequency:")), m_fle);
    form->addRow(mkFormLabel(QStringLiteral("KLe  – semi-inductance coeff.:")), m_kle);
    root->addWidget(linear);

    // Large signal
    QGroupBox* large = mkGroup(QStringLiteral("Large Signal Parameters"), form);
    m_xmax = mkSpin(0, 200, 2, 0.1, QStringLiteral(" mm"));
    m_xlim = mkSpin(0, 200, 2, 0.1, QStringLiteral(" mm"));
    m_pe = mkSpin(0, 10000, 1, 1, QStringLiteral(" W"));
    m_hg = mkSpin(0, 50, 2, 0.1, QStringLiteral(" mm"));
    // A label and not a box: updateVdLabel writes the result into it with bold or italic markup,
    // hence the rich text.
    m_vd = new QLabel;
    m_vd->setTextFormat(Qt::RichText);
    form->addRow(mkFormLabel(QStringLiteral("Xmax – peak linear excursion:")), m_xmax);
    form->addRow(mkFormLabel(QStringLiteral("Xlim – mechanical travel limit:")), m_xlim);
    form->addRow(mkFormLabel(QStringLiteral("Pₑ   – rated continuous power:")), m_pe);
    form->addRow(mkFormLabel(QStringLiteral("Hg   – magnetic gap height:")), m_hg);
    form->addRow(mkFormLabel(QStringLiteral("Vd  – peak volume displacement (auto):")), m_vd);
    root->addWidget(large);

    // Notes
    auto* notesGroup = new QGroupBox(QStringLiteral("Notes"));
    auto* notesBox = new QVBoxLayout(notesGroup);
    m_notes = new QTextEdit;
    // Pasted text loses its formatting, which suits collectRecord: it takes only the plain text.
    m_notes->setAcceptRichText(false);
    m_notes->setFixedHeight(80);
    m_notes->setPlaceholderText(
        QStringLiteral("Datasheet URL, revision, date of issue, any known anomalies…"));
    notesBox->addWidget(m_notes);
    root->addWidget(notesGroup);

    // Buttons
    auto* buttons = new QHBoxLayout;
    QPushButton* check =
        mkActionButton(QStringLiteral("  Integrity Check  "), QStringLiteral("entryCheck"));
    QPushButton* save =
        mkActionButton(QStringLiteral("  Save to Database  "), QStringLiteral("entrySave"));
    m_saveAsNew =
        mkActionButton(QStringLiteral("  Save as New  "), QStringLiteral("entrySaveAsNew"));
    // Shown by loadRecord for a driver with a stored id, and by save when the driver was changed
    // elsewhere; clear hides it again.
    m_saveAsNew->hide();
    QPushButton* clearButton =
        mkActionButton(QStringLiteral("Clear"), QStringLiteral("entryClear"));
    buttons->addWidget(check);
    buttons->addWidget(save);
    buttons->addWidget(m_saveAsNew);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    root->addLayout(buttons);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("entryStatus"));
    m_status->setWordWrap(true);
    // Messages contain the make and model as typed, so they are shown literally and not read as
    // markup.
    m_status->setTextFormat(Qt::PlainText);
    root->addWidget(m_status);

    m_checkGroup = new QGroupBox(QStringLiteral("Integrity Check Results"));
    auto* checkBox = new QVBoxLayout(m_checkGroup);
    m_checkResult = new QLabel;
    m_checkResult->setObjectName(QStringLiteral("entryCheckResult"));
    m_checkResult->setWordWrap(true);
    m_checkResult->setTextFormat(Qt::RichText);
    checkBox->addWidget(m_checkResult);
    // The theme handler below reads this hidden state to tell whether there are results to renew.
    m_checkGroup->hide();
    root->addWidget(m_checkGroup);
    root->addStretch();

    // clear zeroes the boxes in this list, and connectFields ties each to forgetExactValue, so a
    // new number box has to join it. m_oneCoilBox is left out and has its own handler.
    m_numberBoxes = {m_re, m_le,  m_fs,  m_qms,  m_qes, m_qts, m_mms,  m_cms,  m_rms, m_bl, m_dd,
                     m_sd, m_vas, m_spl, m_znom, m_fle, m_kle, m_xmax, m_xlim, m_pe,  m_hg};
    // Pairs each box that can be calculated with its bit in m_originMask and m_userMask. The masks
    // are saved with the record, so a box must keep its bit for stored drivers to show the right
    // colours.
    m_marked = {{m_re, originbit::Re},   {m_qts, originbit::Qts}, {m_qms, originbit::Qms},
                {m_qes, originbit::Qes}, {m_mms, originbit::mms}, {m_cms, originbit::Cms},
                {m_rms, originbit::Rms}, {m_bl, originbit::BL},   {m_sd, originbit::Sd},
                {m_dd, originbit::Dd},   {m_vas, originbit::Vas}, {m_spl, originbit::spl}};
    // resetSuggestButtons goes over this list. It copies pointers, so it is filled only after the
    // rows above have created the buttons.
    m_suggestButtons = {m_sugRe,  m_sugQms, m_sugQes, m_sugQesSpl, m_sugQts,
                        m_sugMms, m_sugCms, m_sugRms, m_sugBL,     m_sugBLSpl,
                        m_sugDd,  m_sugSd,  m_sugVas, m_sugVasSpl, m_sugSpl};

    // Each suggest button keeps the room of the widest text it shows for a value its box
    // holds (the decimals of its text in updateHints), so that nothing beside it moves.
    const struct {
        QPushButton* button;
        const NoScrollSpinBox* box;
        // Decimals of the button's text, which may exceed the box's: Qms shows 3 in the box and 4
        // on the button.
        int decimals;
    } widest[] = {
        {m_sugRe, m_re, 3},      {m_sugQms, m_qms, 4},    {m_sugQes, m_qes, 4},
        {m_sugQesSpl, m_qes, 3}, {m_sugQts, m_qts, 4},    {m_sugMms, m_mms, 3},
        {m_sugCms, m_cms, 4},    {m_sugRms, m_rms, 5},    {m_sugBL, m_bl, 3},
        {m_sugBLSpl, m_bl, 3},   {m_sugDd, m_dd, 1},      {m_sugSd, m_sd, 2},
        {m_sugVas, m_vas, 3},    {m_sugVasSpl, m_vas, 3}, {m_sugSpl, m_spl, 1},
    };
    // For m_sugRe the reserve is "200.000 Ω", for m_sugQms "100.0000". The cast relies on
    // mkSuggestButton, which made these buttons.
    for (const auto& w : widest)
        static_cast<ReservedButton*>(w.button)->setReservedText(
            QString::number(w.box->maximum(), 'f', w.decimals) + w.box->suffix());

    connect(check, &QPushButton::clicked, this, [this] {
        onIntegrityCheck();
        scrollIntoView(m_checkGroup);
    });
    connect(save, &QPushButton::clicked, this, &DatasheetEntryWidget::onSave);
    connect(m_saveAsNew, &QPushButton::clicked, this, &DatasheetEntryWidget::onSaveAsNew);
    connect(clearButton, &QPushButton::clicked, this, &DatasheetEntryWidget::clear);
    // Colours written into texts and into the boxes' own sheets do not follow the form's sheet, so
    // each is rebuilt: the legend, the boxes, the form, and the check's results by running it
    // again.
    connect(&Theme::instance(), &Theme::themeChanged, this, [this] {
        showLegend();
        updateOriginColors();
        restyleFixedLooks();
        // isHidden asks about the group's own state, unlike isVisible, which is also false while
        // the whole form is out of view; results on a form in the background are thus renewed too.
        if (!m_checkGroup->isHidden()) onIntegrityCheck();
    });
    // Last, so that the field handlers meet a finished form and setting it up fires none of them.
    connectFields();
}

// The dots use the page variants of the two colours, since they stand on the form's background,
// whereas originSheet adapts the same colours to the input field.
void DatasheetEntryWidget::showLegend() {
    m_legend->setText(QStringLiteral("<span style='color:%1;'>●</span> calculated / accepted "
                                     "suggestion&nbsp;&nbsp;&nbsp;<span style='color:%2;'>●</span> "
                                     "user-entered")
                          .arg(entryform::onPage(entryform::kCalculatedBlue).name(),
                               entryform::onPage(entryform::kUserGreen).name()));
}

void DatasheetEntryWidget::restyleFixedLooks() {
    setStyleSheet(formLooks());
}

// Looks for the scroll area among direct children only, so one nested deeper is not taken. While
// the form is not visible the call does nothing.
void DatasheetEntryWidget::scrollIntoView(QWidget* widget) {
    auto* scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (!scroll || !isVisible()) return;
    // What was just shown or filled in gets its place first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Leaves a margin of 16 pixels around the widget. With the layout requests still queued it
    // would work from the old geometry.
    scroll->ensureWidgetVisible(widget, 16, 16);
}

void DatasheetEntryWidget::scrollToTop() {
    if (auto* scroll = findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        scroll->verticalScrollBar()->setValue(0);
}

// Qt calls the handlers of one signal in the order they were connected, so the order below is part
// of the behaviour: a typed Rₑ first drops its exact value, then runs onReEdited, then the hints,
// then markTyped.
void DatasheetEntryWidget::connectFields() {
    using Box = QDoubleSpinBox;
    auto hints = [this] { updateHints(); };
    auto colours = [this] { updateOriginColors(); };

    // First, so that every later handler of a typed change sees the box's own value.
    for (NoScrollSpinBox* box : m_numberBoxes)
        connect(box, &Box::valueChanged, this, [this, box] { forgetExactValue(box); });
    connect(m_re, &Box::valueChanged, this, [this] { onReEdited(); });
    for (QLineEdit* name : {m_make, m_model})
        connect(name, &QLineEdit::textChanged, this, [this] { onNameEdited(); });
    // Covers every box read in updateHints itself, Xmax among them for the Vd label. A new input
    // to a formula there belongs in this list, or its suggestions go stale on an edit.
    for (NoScrollSpinBox* box : {m_re, m_le, m_fs, m_qms, m_qes, m_qts, m_mms, m_cms, m_rms, m_bl,
                                 m_dd, m_sd, m_vas, m_spl, m_xmax, m_xlim})
        connect(box, &Box::valueChanged, this, hints);
    // markTyped returns early while m_applying is set, so applying a suggestion or loading a
    // record is not taken for typing. It recolours too, which is why these boxes are not in the
    // list below. `m` is captured by copy, as the handler outlives the loop.
    for (const Marked& m : m_marked)
        connect(m.box, &Box::valueChanged, this, [this, m] { markTyped(m.box, m.bit); });
    // Coloured by their value alone: recolour at once.
    for (NoScrollSpinBox* box : {m_fs, m_le, m_xmax, m_xlim, m_znom, m_fle, m_kle, m_pe, m_hg})
        connect(box, &Box::valueChanged, this, colours);

    const struct {
        QPushButton* button;
        NoScrollSpinBox* box;
        // Two buttons that fill one box share its bit: the mark says that the value was
        // calculated, not by which formula.
        quint64 bit;
    } suggestions[] = {
        {m_sugRe, m_re, originbit::Re},       {m_sugQts, m_qts, originbit::Qts},
        {m_sugQms, m_qms, originbit::Qms},    {m_sugQes, m_qes, originbit::Qes},
        {m_sugQesSpl, m_qes, originbit::Qes}, {m_sugMms, m_mms, originbit::mms},
        {m_sugCms, m_cms, originbit::Cms},    {m_sugRms, m_rms, originbit::Rms},
        {m_sugBL, m_bl, originbit::BL},       {m_sugBLSpl, m_bl, originbit::BL},
        {m_sugSd, m_sd, originbit::Sd},       {m_sugDd, m_dd, originbit::Dd},
        {m_sugVas, m_vas, originbit::Vas},    {m_sugVasSpl, m_vas, originbit::Vas},
        {m_sugSpl, m_spl, originbit::spl},
    };
    for (const auto& s : suggestions) {
        // Copied out of the array so that the lambda holds its own pointers and bit; `suggestions`
        // is gone when the click comes.
        QPushButton* button = s.button;
        NoScrollSpinBox* box = s.box;
        const quint64 bit = s.bit;
        connect(button, &QPushButton::clicked, this,
                [this, button, box, bit] { applySuggestion(button, box, bit); });
    }

    // One connection covers both radios: they are exclusive, so choosing m_svc switches m_dvc off
    // and arrives here as false.
    connect(m_dvc, &QRadioButton::toggled, this, [this](bool on) { onDualCoilToggled(on); });
    connect(m_oneCoilBox, &Box::valueChanged, this, [this] { onOneCoilEdited(); });
    // A change of wiring toggles both radios; only the one switched on passes, so series to
    // parallel gives a single call with id 1.
    connect(m_wiringGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) onWiringChosen(id);
    });
    connect(m_coilFix, &QPushButton::clicked, this, [this] { onCoilFix(); });
}
