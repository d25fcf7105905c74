/*
 * Builds the results panel and fills it with the figures of the active model. updateResults picks
 * a set of lines by box type, turns figures that are not available into dashes, adds to a dash's
 * tool tip what the model lacks, and copies the lines into seven fixed label rows. The figures
 * come from the model or from pp functions; here they are only scaled and formatted. DrawingPlacer
 * watches the panel's size and moves the one box drawing between this panel and the plots.
 */
#include "enclosurewidget.h"

#include "derivedresults.h"
#include "diagramview.h"
#include "formkit.h"
#include "modelneeds.h"
#include "ppcore.h"
#include "tline.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Also the mark of a missing figure: updateResults compares against it to decide which lines get
// an explanation, so value() and the passband lines must use this same string.
const QString kDash = QStringLiteral("–");

// A result that is not available (0 or below) shows a dash.
QString value(double v, int decimals) {
    // value(41.37, 1) gives 41.4; 0, -3, NaN and infinity give the dash. A small positive figure
    // is not a dash: value(0.04, 1) gives 0.0.
    return v > 0 && std::isfinite(v) ? QString::number(v, 'f', decimals) : kDash;
}

} // namespace

namespace {

constexpr int kResultsWidth = 210;
constexpr int kDrawingWidth = 240;

// Keeps the drawing beside the results while the panel has room for it at its full width, and
// beside the plots otherwise: a tab that needs the width takes it from the drawing first.
class DrawingPlacer : public QObject {
public:
    // The panel is the parent and deletes the placer. The widgets are only borrowed, and the
    // panel's layout has to be a QBoxLayout, because place() casts it unchecked.
    DrawingPlacer(QWidget* panel, QWidget* results, QWidget* drawing, QWidget* besidePlots)
        : QObject(panel), m_panel(panel), m_results(results), m_drawing(drawing),
          m_besidePlots(besidePlots) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place();
        return false;
    }

private:
    void place() {
        auto* layout = static_cast<QBoxLayout*>(m_panel->layout());
        const QMargins margins = layout->contentsMargins();
        // With the margins of buildResultsPanel, 12 left and 0 right, a spacing of 12 and results
        // 210 wide, room is the width less 234. The drawing therefore fits from a panel width of
        // 474; at 473 it goes beside the plots.
        const int room = m_panel->width() - margins.left() - margins.right() - m_results->width() -
                         layout->spacing();
        if (room >= kDrawingWidth) {
            // Already in place. Without this return each resize would add the drawing to the
            // layout again.
            if (m_drawing->parentWidget() == m_panel) return;
            layout->addWidget(m_drawing, 1);
            m_besidePlots->hide();
        } else {
            if (m_drawing->parentWidget() == m_besidePlots) return;
            m_besidePlots->layout()->addWidget(m_drawing);
            m_besidePlots->show();
        }
        // Qt hides a widget when its parent changes, so it has to be shown again after the move.
        m_drawing->show();
    }

    QWidget* m_panel;
    QWidget* m_results;
    QWidget* m_drawing;
    QWidget* m_besidePlots;
};

} // namespace

// Call this before buildPlotPanel, which puts drawingBesidePlots into its own layout; until then
// that widget has no parent.
QWidget* EnclosureWidget::buildResultsPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("encParamPanel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(12, 10, 0, 0);
    layout->setSpacing(12);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 6, 12);
    columnLayout->setSpacing(6);
    columnLayout->addWidget(ui::text(QStringLiteral("Results").toUpper(), "section"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    grid->setColumnStretch(0, 1);
    // Seven rows are enough for the longest set, that of type 5. An eighth line in updateResults
    // would be dropped without notice unless this loop, the one there and resultRows grow with it.
    for (int r = 0; r < 7; ++r) {
        ResultRow& row = resultRows[r];
        row.caption = ui::text(QString(), "field");
        row.caption->setTextFormat(Qt::RichText);
        // A long caption wraps, so the figure beside it always shows whole.
        row.caption->setWordWrap(true);
        row.value = ui::text(QString(), "key");
        row.value->setObjectName(QStringLiteral("encResult%1").arg(r));
        row.value->setTextFormat(Qt::PlainText);
        row.unit = ui::text(QString(), "unit");
        row.unit->setTextFormat(Qt::PlainText);
        grid->addWidget(row.caption, r, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(row.value, r, 1, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(row.unit, r, 2, Qt::AlignLeft | Qt::AlignVCenter);
    }
    columnLayout->addLayout(grid);
    warnLabel = ui::text(QString(), "warn");
    warnLabel->setObjectName(QStringLiteral("encWarnings"));
    warnLabel->setTextFormat(Qt::PlainText);
    warnLabel->setWordWrap(true);
    warnLabel->hide();
    columnLayout->addSpacing(6);
    columnLayout->addWidget(warnLabel);
    columnLayout->addStretch();
    QScrollArea* scroll = ui::scrollable(column);
    scroll->setFixedWidth(kResultsWidth);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll, 0, Qt::AlignLeft);
    // The panel may be as narrow as its results: the drawing then stands beside the plots.
    panel->setMinimumWidth(layout->contentsMargins().left() + kResultsWidth);

    diagramView = new DiagramView;
    diagramView->setObjectName(QStringLiteral("encChambersDiagram"));
    diagramView->setMinimumSize(kDrawingWidth, 190);
    diagramView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    diagramView->setToolTip(
        QStringLiteral("The box cut open from the side, to scale, front on the left.\n"
                       "Its shape is assumed from the volume unless you enter the inside\n"
                       "size on the Enclosure tab. Anything that does not fit is in red."));
    // The drawing starts inside the panel; the first resize or show event puts it where there is
    // room.
    layout->addWidget(diagramView, 1);

    drawingBesidePlots = new QWidget;
    drawingBesidePlots->setObjectName(QStringLiteral("encDrawingBesidePlots"));
    auto* beside = new QVBoxLayout(drawingBesidePlots);
    beside->setContentsMargins(0, 8, 12, 8);
    // The extra 12 is the right margin of the layout, so the drawing keeps its full 240.
    drawingBesidePlots->setFixedWidth(kDrawingWidth + 12);
    drawingBesidePlots->hide();
    panel->installEventFilter(new DrawingPlacer(panel, scroll, diagramView, drawingBesidePlots));
    return panel;
}

void EnclosureWidget::updateResults() {
    // What a dash on a line lacks: the circuit's inputs unless it says otherwise.
    enum class Lacks { Alignment, Sensitivity, ClosedBox, Tuning, Nothing };
    struct Line {
        QString label;
        QString value;
        QString unit;
        QString tip;
        // Names the group of inputs to quote when value is a dash; lines that do not set it count
        // as Alignment.
        Lacks lacks = Lacks::Alignment;
    };
    // Stays empty without an active model, and then the last loop hides all rows.
    QList<Line> lines;
    if (const BoxModel* m = active()) {
        const Line playsDown = {QStringLiteral("Plays down to"), value(m->f3, 1),
                                QStringLiteral("Hz"),
                                QStringLiteral("Frequency where the output has fallen 3 dB (f₋₃)")};
        const Line sensitivity = {QStringLiteral("Sensitivity"), value(m->sensitivity_dB, 1),
                                  QStringLiteral("dB"), QStringLiteral("Level at 1 m with 1 W"),
                                  Lacks::Sensitivity};
        // eta0 is a fraction: 0.0045 is shown as 0.450 %.
        const Line efficiency = {
            QStringLiteral("Efficiency ") + ui::sym(QStringLiteral("η"), QStringLiteral("0")),
            value(100 * m->eta0, 3), QStringLiteral("%"),
            QStringLiteral("Acoustic power out for electrical power in"), Lacks::Sensitivity};
        const Line compliance = {
            QStringLiteral("Compliance ratio α"), value(m->alpha, 2), QString(),
            QStringLiteral("Vas divided by the box volume: how much the box stiffens the driver"),
            Lacks::ClosedBox};
        const Line tuning = {QStringLiteral("Tuning ") +
                                 ui::sym(QStringLiteral("f"), QStringLiteral("b")),
                             value(m->fb, 1), QStringLiteral("Hz"),
                             QStringLiteral("Frequency the port is tuned to"), Lacks::Tuning};
        const Line resonance = {QStringLiteral("Resonance ") +
                                    ui::sym(QStringLiteral("F"), QStringLiteral("c")),
                                value(m->fc, 1), QStringLiteral("Hz"),
                                QStringLiteral("Resonance of the driver in the box")};
        // The verdict sits in the unit column. A Q of 1.2 reads peaky and 0.45 tight; 0.5 to 1.1,
        // both included, gets no word. The test for above 0 keeps a missing Q, shown as a dash,
        // from being called tight.
        const QString verdict = m->Qtc > 1.1                 ? QStringLiteral("peaky")
                                : m->Qtc > 0 && m->Qtc < 0.5 ? QStringLiteral("tight")
                                                             : QString();
        const Line systemQ = {
            QStringLiteral("System ") + ui::sym(QStringLiteral("Q"), QStringLiteral("tc")),
            value(m->Qtc, 3), verdict,
            QStringLiteral("0.707 is flattest. Below 0.5 the bass is overdamped (tight, but\n"
                           "falling early); above 1.1 it peaks.")};

        // From the port alone, as the PORT tab shows it, whatever the driver lacks.
        const Line pipe = {QStringLiteral("Pipe resonance"), value(pp::portPipeResonance(*m), 0),
                           QStringLiteral("Hz"),
                           QStringLiteral("The port's first organ-pipe mode, c / (2·Leff).\n"
                                          "Keep it well above the range you use."),
                           Lacks::Nothing};

        switch (m->encType) {
        case 1:
            lines = {playsDown, tuning, sensitivity, efficiency, compliance, pipe};
            break;
        case 2:
            lines = {playsDown, resonance, systemQ, sensitivity, efficiency};
            break;
        case 3:
        case 4: {
            // Both edges are needed. Without them the ripple has no meaning either, so both lines
            // show the dash. The ripple is formatted directly, not by value(), because 0 is a real
            // result there.
            const bool passband = m->passbandLow > 0 && m->passbandHigh > 0;
            lines = {
                {QStringLiteral("Passband"),
                 passband ? QStringLiteral("%1 – %2").arg(value(m->passbandLow, 0),
                                                          value(m->passbandHigh, 0))
                          : kDash,
                 QStringLiteral("Hz"), QStringLiteral("Between the points 3 dB below the peak")},
                {QStringLiteral("Ripple"), passband ? QString::number(m->ripple_dB, 'f', 1) : kDash,
                 QStringLiteral("dB"),
                 QStringLiteral("How uneven the middle of the passband is; 0 is flat")},
                {QStringLiteral("Peak level"), value(m->peakLevel_dB, 1), QStringLiteral("dB"),
                 QStringLiteral("Loudest point at 1 m with 1 W")},
                pipe};
            break;
        }
        case 5: {
            // Three outcomes: a positive fc is shown as it is; no fc in a damped line reads
            // "damped", with the empty line's frequency in the tip; otherwise value() gives the
            // dash. "damped" is not the dash, so its tip gets no list of missing inputs.
            const Line quarterWave =
                !(m->fc > 0) && pp::lineIsDamped(*m)
                    ? Line{QStringLiteral("Quarter-wave f¼"), QStringLiteral("damped"), QString(),
                           QStringLiteral(
                               "The stuffing absorbs this resonance, so the line has no tuning\n"
                               "left to show. Without stuffing it would be %1 Hz.")
                               .arg(QString::number(pp::lineEmptyQuarterWave(*m), 'f', 1))}
                    : Line{QStringLiteral("Quarter-wave f¼"), value(m->fc, 1), QStringLiteral("Hz"),
                           QStringLiteral("Lowest resonance of the line")};
            // In metres. For d = 0.1 the area is 0.00785 m², times 10000 gives 78.5 cm², and the
            // bore reads 100 mm. If d is 0 both lines show the dash.
            const double d = pp::lineThroatDiameter_m(*m);
            lines = {playsDown,
                     quarterWave,
                     sensitivity,
                     efficiency,
                     {QStringLiteral("Line area"), value(pp::kPi * d * d / 4 * 10000, 1),
                      QStringLiteral("cm²"), QStringLiteral("Cross-section at the driver end")},
                     {QStringLiteral("Equivalent bore"), value(d * 1000, 0), QStringLiteral("mm"),
                      QStringLiteral("Round bore with the same area")},
                     {QStringLiteral("Wall surface"), value(pp::lineWallArea_m2(*m), 2),
                      QStringLiteral("m²"), QStringLiteral("Inside of the line: lining to cut")}};
            break;
        }
        default:
            lines = {playsDown, resonance, systemQ, sensitivity, efficiency, compliance};
            break;
        }
    }

    // A dash says on its tool tip what the model lacks for it.
    if (const BoxModel* m = active()) {
        // Compliance needs no port or tuning, so the question is put for the same model as type 0;
        // asked with its own type, the answer could list inputs that this figure does not use. The
        // copy keeps the model itself unchanged.
        BoxModel closedCopy = *m;
        closedCopy.encType = 0;
        const QString alignment = pp::needsText(pp::missingInputs(*m, pp::Need::Delay));
        const QString sensitivity = pp::needsText(pp::missingInputs(*m, pp::Need::Sensitivity));
        const QString compliance = pp::needsText(pp::missingInputs(closedCopy, pp::Need::Delay));
        for (Line& line : lines) {
            if (line.value != kDash) continue;
            QString needs;
            switch (line.lacks) {
            case Lacks::Alignment:
                needs = alignment;
                break;
            case Lacks::Sensitivity:
                needs = sensitivity;
                break;
            case Lacks::ClosedBox:
                needs = compliance;
                break;
            case Lacks::Tuning:
                needs = pp::needsText({QStringLiteral("tuning")});
                break;
            case Lacks::Nothing:
                break;
            }
            if (!needs.isEmpty()) line.tip += QStringLiteral("\n") + needs;
        }
    }

    // Goes over the rows, not the lines, so rows left from a longer set are hidden when the type
    // changes.
    for (int r = 0; r < 7; ++r) {
        const ResultRow& row = resultRows[r];
        const bool shown = r < lines.size();
        for (QLabel* l : {row.caption, row.value, row.unit})
            l->setVisible(shown);
        if (!shown) continue;
        const Line& line = lines[r];
        row.caption->setText(line.label);
        row.value->setText(line.value);
        row.unit->setText(line.unit);
        for (QLabel* l : {row.caption, row.value, row.unit})
            l->setToolTip(line.tip);
    }
}
