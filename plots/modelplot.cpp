/*
 * Runs the paint that the model plots share and decides which of their samples can be reused.
 * paintEvent() asks the plot for its layout, which brings the samples up to date, then draws axes,
 * curves and legend into a kept frame and lays the cursor read-out over it. The plots supply the
 * variable steps, such as layout(), drawCurves(), legendRows() and readout(). plotArea, axes and
 * legendStrip tie the steps together: they have to describe the frame on screen, even when it was
 * not redrawn.
 */
#include "modelplots.h"

#include "theme.h"

#include <cmath>
#include <utility>

using plotframe::penWidth;
using plotframe::withAlpha;

ModelPlot::ModelPlot(int minHeight, double power, axisscale::Kind levelKind,
                     plotframe::TickText tickText, QWidget* parent)
    : PlotBase(minHeight, power, parent), levelKind(levelKind), tickText(tickText) {
    // Curves drawn through the stroker are recorded in overlays, which placeLegend() later
    // consults when it looks for a spot in the plot.
    stroker.setTrace(&overlays);
}

void ModelPlot::LegendRows::row(const QString& label, Qt::PenStyle style) {
    rows.append({colour, label, style, highlighted, false});
}

void ModelPlot::LegendRows::sub(const QString& label, Qt::PenStyle style) {
    rows.append({colour, label, style, highlighted, true});
}

void ModelPlot::ReadoutRows::row(const QString& label, double level, const QString& value) {
    rows.append({colour, highlighted, label, ly.y(level), value});
}

void ModelPlot::ReadoutRows::sub(const QString& label, double level, const QString& value) {
    // Fainter, but still at 4.5 : 1 on the read-out's box.
    const int alpha =
        Theme::legibleAlpha(colour, Theme::instance().plotCursorBg(), highlighted ? 200 : 120, 4.5);
    rows.append({withAlpha(colour, alpha), false, label, ly.y(level), value});
}

void ModelPlot::paintEvent(QPaintEvent*) {
    const QColor plotBg = Theme::instance().plotBg();
    inks.resize(size_t(models.size()));
    for (qsizetype i = 0; i < models.size(); ++i)
        inks[size_t(i)] = Theme::readableOn(models.at(i).color, plotBg, 3.0);
    drawnFreq = drawnFreqRange();
    // layout() has to run before beginFrame(): sampling may advance sampleGeneration, which is
    // part of the frame's key. In the other order a frame with outdated curves could be taken as
    // current.
    const Layout l = layout(drawnFreq);

    // Everything but the read-out is drawn into the kept frame, and only when something it
    // shows has changed; a hover move draws just the read-out over it.
    QPainter wp(this);
    // An absent axis is passed as 0 to 0; the has_value() entries in the key tell it apart from a
    // real range with those ends.
    const axisscale::Range none{0, 0};
    const axisscale::Range inner = l.inner.value_or(none);
    const axisscale::Range outer = l.outer.value_or(none);
    QPainter& fp = beginFrame(
        wp, {l.lo, l.hi, l.step, double(l.hasData), double(l.inner.has_value()), inner.lo, inner.hi,
             double(l.outer.has_value()), outer.lo, outer.hi, locked(AxisId::Left),
             locked(AxisId::InnerRight), locked(AxisId::OuterRight), locked(AxisId::Frequency)});
    // A fresh frame first tries the legend inside the plot; a kept one keeps its strip.
    const bool fresh = frame.drawing();
    // A kept frame was drawn with the present strip width, so resetting it there would compute an
    // area and axes that no longer match the picture, and the read-out would land in the wrong
    // place.
    if (fresh) legendStrip = 0;
    auto startArea = [&] {
        const QRectF area = plotframe::plotRect(width(), height(), l.rightMargin + legendStrip);
        fp.fillRect(rect(), Theme::instance().pageBg());
        beginArea(fp, area);
        setShown(AxisId::Left, l.lo, l.hi, levelKind);
        if (l.inner) setShown(AxisId::InnerRight, inner.lo, inner.hi, axisscale::Kind::Linear);
        if (l.outer) setShown(AxisId::OuterRight, outer.lo, outer.hi, axisscale::Kind::Linear);
        axes = leftAxis(area, drawnFreq, l.lo, l.hi, l.step);
        if (fresh) fp.fillRect(area, Theme::instance().plotBg());
    };
    startArea();
    if (fresh) {
        // A positive result is the strip width the legend asks for. On the second pass legendStrip
        // is set, drawLegendBox() takes its strip branch and returns 0, so two passes are the most
        // a paint needs.
        const double strip = drawFrame(fp, l);
        if (strip > 0) {
            // The legend hides something wherever it goes in the plot: the plot makes room
            // for it beside itself and is drawn again.
            legendStrip = strip;
            startArea();
            drawFrame(fp, l);
        }
    }
    finishFrame(wp);

    if (l.hasData && hoverFreq > 0) drawReadout(wp);
}

double ModelPlot::drawFrame(QPainter& p, const Layout& l) {
    const QRectF& area = plotArea;
    // A paint may come through here twice with different areas. Without the clearing, the legend
    // would still be steering around curve positions from the first pass.
    overlays.clear();
    legendBacking = {};
    drawLeftAxis(p, area, axes, tickText);
    drawAxisMarks(p);
    const Titles t = titles();
    drawTitles(p, area, t.left, t.right);
    if (!l.hasData) {
        // A listed model that cannot be drawn names what it lacks, the active one first.
        QString text;
        if (!models.isEmpty()) {
            // An activeIndex outside the list, such as -1, falls back to the first model.
            const qsizetype shown =
                activeIndex >= 0 && activeIndex < models.size() ? activeIndex : 0;
            text = needsMessage(models.at(shown));
        }
        plotframe::drawEmptyMessage(p, area, text.isEmpty() ? emptyMessage() : text);
        return 0;
    }

    p.setBrush(Qt::NoBrush);
    // Marks under and over the curves are drawn without the clip, so they have to keep to the plot
    // by themselves.
    drawMarksUnder(p);
    p.setClipRect(area);
    inPaintOrder(
        itemCount(), [this](int k) { return itemModel(k); },
        [&](int k, bool highlighted) { drawCurves(p, k, highlighted); });
    p.setClipping(false);
    drawMarksOver(p);
    return drawLegendBox(p);
}

QString ModelPlot::modelNote(const BoxModel& m, const QString& needs) {
    if (needs.isEmpty()) return {};
    // "M2: needs Qes and BL" from "Needs Qes and BL".
    return m.name + QStringLiteral(": ") + needs.left(1).toLower() + needs.mid(1);
}

QStringList ModelPlot::missingNotes() const {
    QStringList notes;
    for (const BoxModel& m : models) {
        const QString note = modelNote(m, needsMessage(m));
        if (!note.isEmpty()) notes << note;
    }
    return notes;
}

// Returns 0 when the legend is finished, or the strip width it would need beside the plot. In the
// second case nothing has been drawn yet, and the caller has to set legendStrip and draw the frame
// again.
double ModelPlot::drawLegendBox(QPainter& p) {
    if (printMode) return 0;
    QList<LegendEntry> rows;
    const int n = itemCount();
    std::vector<char> listed(size_t(models.size()), 0);
    for (int k = 0; k < n; ++k) {
        const int model = itemModel(k);
        LegendRows item(rows, ink(model), model == activeIndex);
        // A grown row count is how an item shows that it was listed. A plot that adds no row for a
        // model thereby hands it to the loop below, which names the missing inputs.
        const qsizetype before = rows.size();
        legendRows(k, item);
        if (rows.size() > before && model >= 0 && model < models.size()) listed[size_t(model)] = 1;
    }
    // A model left out of the curves keeps its row, without a line, and says under it what it
    // lacks ("needs Qes and BL"), so a long name is shortened and the needs are not.
    for (qsizetype i = 0; i < models.size(); ++i) {
        if (listed[size_t(i)]) continue;
        const QString needs = needsMessage(models.at(i));
        if (needs.isEmpty()) continue;
        const bool highlighted = int(i) == activeIndex;
        rows.append({ink(int(i)), models.at(i).name, Qt::NoPen, highlighted, false});
        rows.append(
            {ink(int(i)), needs.left(1).toLower() + needs.mid(1), Qt::NoPen, highlighted, true});
    }
    if (!rows.isEmpty()) {
        LegendRows key(rows, Theme::instance().plotTickLabel(), true);
        legendKey(key);
    }
    if (rows.isEmpty()) return 0;
    // The strip runs down the widget's right edge, from the plot's top to the bottom.
    const double stripHeight = height() - plotframe::kTop - 4;
    if (legendStrip > 0) {
        legendBacking = drawLegendStrip(p, QPointF(width() - legendStrip + 4, plotframe::kTop),
                                        rows, stripHeight, kStripColumnWidth);
        return 0;
    }
    const LegendPlace place = placeLegend(p, plotArea, rows, legendOnRight(), &overlays);
    // The strip is requested only if at least 200 px of plot remain: in a plot 500 px wide, a
    // strip of 280 passes that test and one of 310 does not. Otherwise the legend is drawn inside
    // the plot despite what it hides.
    if (place.hidden > 0) {
        const double strip = legendStripSize(p, rows, stripHeight, kStripColumnWidth).width() + 8;
        // Only where the plot keeps most of its width.
        if (strip <= kStripShare * width() && plotArea.width() - strip >= 200) return strip;
    }
    legendBacking = drawLegendAt(p, rows, place, &overlays);
    return 0;
}

void ModelPlot::drawReadout(QPainter& p) {
    const double fh = hoverFreq;
    QList<CursorEntry> rows;
    const int n = itemCount();
    for (int k = 0; k < n; ++k) {
        const int model = itemModel(k);
        // Read-out texts are in the model's colour: readable on the box at 4.5 : 1.
        ReadoutRows item(rows, axes.ly,
                         Theme::readableOn(ink(model), Theme::instance().plotCursorBg()),
                         model == activeIndex);
        readout(k, fh, item);
    }
    lastReadout = drawCursorOverlay(p, plotArea, axes.fx.x(fh), fh, rows, legendBacking);
}

// A dimmed curve is as faint as asked, but never below 3 : 1 against the plot.
QPen ModelPlot::curvePen(const QColor& colour, bool highlighted, Qt::PenStyle style) const {
    const int alpha = Theme::legibleAlpha(colour, Theme::instance().plotBg(), 100);
    return QPen(highlighted ? colour : withAlpha(colour, alpha),
                penWidth(highlighted ? 3 : 1.8, printMode), style);
}

QPen ModelPlot::componentPen(const QColor& colour, bool highlighted, int highlightedAlpha,
                             Qt::PenStyle style) const {
    // Component lines are translucent even when highlighted, so they stay behind the main curve;
    // legibleAlpha() receives the wanted alpha and the plot's background.
    const int alpha = Theme::legibleAlpha(colour, Theme::instance().plotBg(),
                                          highlighted ? highlightedAlpha : 70);
    return QPen(withAlpha(colour, alpha), penWidth(highlighted ? 1.8 : 1.2, printMode), style);
}

// Returns false when the samples already fit the key. On true the caller has to bring its entries
// up to date, since the key is recorded here as sampled. keptFrom then holds, for each new model,
// the index of the old entry it can reuse, or -1 if it has to be solved.
bool ModelPlot::resample(SampleKey key) {
    if (haveSamples && key.matches(sampledFor)) return false;
    const QList<BoxModel>& now = key.models;
    // This refers into sampledFor, so the new key may be moved there only after the matching is
    // done.
    const QList<BoxModel>& was = sampledFor.models;
    const size_t n = size_t(now.size());
    keptFrom.assign(n, -1);
    if (haveSamples && key.sharedMatches(sampledFor)) {
        // Marks old entries already handed out. If one model becomes two identical ones, the first
        // reuses the entry and the second stays at -1 and is solved.
        taken.assign(size_t(was.size()), 0);
        auto keep = [&](size_t i, qsizetype j) {
            keptFrom[i] = j;
            taken[size_t(j)] = 1;
        };
        // A model in its old place first, then anywhere, as after a removal above it.
        for (size_t i = 0; i < n && qsizetype(i) < was.size(); ++i) {
            if (sameSampledInputs(now[qsizetype(i)], was[qsizetype(i)])) keep(i, qsizetype(i));
        }
        // After A is removed from A, B, C, no model is in its old place; this pass finds B at 1
        // and C at 2, so neither is solved again.
        for (size_t i = 0; i < n; ++i) {
            if (keptFrom[i] >= 0) continue;
            for (qsizetype j = 0; j < was.size(); ++j) {
                if (!taken[size_t(j)] && sameSampledInputs(now[qsizetype(i)], was[j])) {
                    keep(i, j);
                    break;
                }
            }
        }
    }
    for (qsizetype j : keptFrom)
        if (j < 0) ++freshCount;
    sampledFor = std::move(key);
    haveSamples = true;
    ++sampleGeneration;
    return true;
}

std::optional<levelrange::Bounds> ModelPlot::levelLock() const {
    // Both ends have to be set for a lock to count. Their order and finiteness are checked later
    // by levelrange::usableLock().
    if (levelMin && levelMax) return levelrange::Bounds{*levelMin, *levelMax};
    return std::nullopt;
}

// The frequency ends are kept as logarithms, 10 Hz and 1 kHz becoming 1 and 3, so fr.lo has to be
// above zero.
ModelPlot::LeftAxis ModelPlot::leftAxis(const QRectF& area, const axisscale::Range& fr, double lo,
                                        double hi, double step) const {
    return {plotframe::FreqMap{area.left(), area.width(), std::log10(fr.lo), std::log10(fr.hi)},
            plotframe::LevelMap{area.top(), area.height(), lo, hi}, step,
            axisscale::ticks(lo, hi, step), axisscale::freqTicks(fr.lo, fr.hi)};
}

QPainter& ModelPlot::beginFrame(QPainter& wp, const std::array<double, 16>& view) {
    QPainter& fp = frame.begin(wp, plotframe::makeFrameKey(sampleGeneration, *this, activeIndex,
                                                           printMode, shadedStrip(), view));
    fp.setRenderHint(QPainter::Antialiasing, true);
    return fp;
}

// The hint and font size are set on the widget's painter because the read-out is drawn with it,
// while the frame's painter had its own settings.
void ModelPlot::finishFrame(QPainter& wp) {
    frame.finish(wp);
    wp.setRenderHint(QPainter::Antialiasing, true);
    plotframe::setPointSize(wp, 8);
}

void ModelPlot::drawLeftAxis(QPainter& p, const QRectF& area, const LeftAxis& a,
                             plotframe::TickText text) const {
    const Theme& theme = Theme::instance();
    plotframe::setPointSize(p, 8);
    plotframe::drawGrid(p, area, a.fx, a.freqTicks, a.ly, a.ticks);
    plotframe::drawFreqLabels(p, area, a.fx, a.freqTicks,
                              axisInk(AxisId::Frequency, theme.plotTickLabel()));
    plotframe::drawLeftLabels(p, area, a.ly, a.ticks, a.step,
                              axisInk(AxisId::Left, theme.plotTickLabel()), text);
}

void ModelPlot::drawTitles(QPainter& p, const QRectF& area, const QString& left,
                           const QString& right) const {
    plotframe::drawVerticalTitle(p, 14, area, left);
    // The right title moves left by the strip's width, so it stays beside the plot and clear of
    // the legend.
    if (!right.isEmpty()) plotframe::drawVerticalTitle(p, width() - legendStrip - 12, area, right);
    plotframe::drawFreqTitle(p, area);
    plotframe::drawAxisLines(p, area, !right.isEmpty());
}
