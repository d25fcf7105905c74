#include "modelplots.h"

#include "theme.h"

#include <cmath>
#include <utility>

ModelPlot::ModelPlot(int minHeight, double power, QWidget* parent)
    : PlotBase(minHeight, power, parent) {}

bool ModelPlot::resample(SampleKey key) {
    if (haveSamples && key.matches(sampledFor)) return false;
    sampledFor = std::move(key);
    haveSamples = true;
    ++sampleGeneration;
    return true;
}

std::optional<levelrange::Bounds> ModelPlot::levelLock() const {
    if (levelMin && levelMax) return levelrange::Bounds{*levelMin, *levelMax};
    return std::nullopt;
}

ModelPlot::LeftAxis ModelPlot::leftAxis(const QRectF& area, const axisscale::Range& fr, double lo,
                                        double hi, double step) const {
    return {plotframe::FreqMap{area.left(), area.width(), std::log10(fr.lo), std::log10(fr.hi)},
            plotframe::LevelMap{area.top(), area.height(), lo, hi}, step,
            axisscale::ticks(lo, hi, step), axisscale::freqTicks(fr.lo, fr.hi)};
}

QPainter& ModelPlot::beginFrame(QPainter& wp, const QRectF& area,
                                const std::array<double, 16>& view) {
    QPainter& fp = frame.begin(wp, plotframe::makeFrameKey(sampleGeneration, *this, activeIndex,
                                                           printMode, shadedStrip(), view));
    fp.setRenderHint(QPainter::Antialiasing, true);
    fp.fillRect(rect(), Theme::instance().pageBg());
    beginArea(fp, area);
    return fp;
}

bool ModelPlot::frameDrawing(QPainter& fp, const QRectF& area) {
    if (!frame.drawing()) return false;
    fp.fillRect(area, Theme::instance().plotBg());
    return true;
}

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
    if (!right.isEmpty()) plotframe::drawVerticalTitle(p, width() - 12, area, right);
    plotframe::drawFreqTitle(p, area);
    plotframe::drawAxisLines(p, area, !right.isEmpty());
}
