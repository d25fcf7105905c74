// Time of a PDF report of ten models (sealed, vented and bandpass boxes with every value set)
// beside the time of rendering its plots and box drawings alone.
//   pdf:    PdfReport::writeReport into a temporary folder: entries and summaries, the plots,
//           the drawings, the document's layout and every page;
//   images: the same plots at the report's size with the same models, and the same drawings
//           at the same common scale, each into a QImage, without any document.

#include "derivedresults.h"
#include "diagrampainter.h"
#include "enclosurediagram.h"
#include "pdfreport.h"
#include "reportparts.h"
#include "theme.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

BoxModel driver(const QString& name, int i) {
    BoxModel m;
    m.name = name;
    m.autoName = false;
    m.fs = 26 + i;
    m.Vas_L = 60 + 4 * i;
    m.Qms = 4.0;
    m.Qes = 0.42 + 0.01 * i;
    m.Qts = m.Qms * m.Qes / (m.Qms + m.Qes);
    m.Re = 3.4;
    m.mms_g = 80;
    m.BL = 12;
    m.Sd_cm2 = 330;
    m.xmax_mm = 8;
    m.xlim_mm = 14;
    m.pe_W = 300;
    return m;
}

// Three sealed, four vented and three bandpass boxes, each with its inside dimensions, ports
// and derived results, coloured as the enclosure page colours them.
QList<BoxModel> tenModels() {
    QList<BoxModel> list;
    for (int i = 0; i < 3; ++i) {
        BoxModel m = driver(QStringLiteral("Sealed %1 L").arg(25 + 10 * i), i);
        m.encType = 0;
        m.volumeL = 25 + 10 * i;
        m.boxWidth_mm = 300;
        m.boxHeight_mm = 350;
        m.boxDepth_mm = m.volumeL * 1e6 / (300.0 * 350.0);
        list.append(m);
    }
    for (int i = 0; i < 4; ++i) {
        BoxModel m = driver(QStringLiteral("Vented %1 L").arg(40 + 10 * i), i);
        m.encType = 1;
        m.volumeL = 40 + 10 * i;
        m.fb = 30 + 2 * i;
        m.QL = 7;
        m.portWidth_mm = 90 + 10 * i;
        m.numPorts = i == 3 ? 2 : 1;
        m.portFlare = i % 3;
        m.boxWidth_mm = 350;
        m.boxHeight_mm = 450;
        m.boxDepth_mm = m.volumeL * 1e6 / (350.0 * 450.0);
        list.append(m);
    }
    for (int i = 0; i < 3; ++i) {
        BoxModel m = driver(i < 2 ? QStringLiteral("Bandpass 4th %1").arg(i + 1)
                                  : QStringLiteral("Bandpass 6th"),
                            i);
        m.encType = i < 2 ? 3 : 4;
        m.volumeL = 25 + 5 * i;
        m.fb = 35;
        m.volumeFront_L = 20;
        m.fbFront = 55 + 5 * i;
        m.QLFront = 7;
        m.portWidth_mm = 90;
        m.portFrontWidth_mm = 90;
        list.append(m);
    }
    const Theme::PrintScope print;
    const QList<QColor> palette = Theme::instance().curvePalette();
    for (qsizetype i = 0; i < list.size(); ++i) {
        pp::computeDerivedResults(list[i]);
        list[i].color = palette[i % palette.size()];
    }
    return list;
}

PdfReportOptions reportOptions() {
    PdfReportOptions o;
    o.title = QStringLiteral("Ten boxes");
    o.power = 100;
    return o;
}

// The sizes the report lays its plots and drawings out at: the plot height as paintReport
// fits two plots, their headings and the legend on an A4 page of the writer's settings.
struct Sizes {
    QSize plot;
    QSize drawing;
};

Sizes reportSizes(const QList<reportdoc::Entry>& entries, const QList<reportdoc::PlotSpec>& specs) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(18, 16, 18, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    QPainter painter(&writer);

    const double dpiX = writer.logicalDpiX();
    const double dpiY = writer.logicalDpiY();
    const auto mm = [dpiY](double v) { return v * dpiY / 25.4; };
    const int contentWidth = writer.width();
    const int contentHeight = writer.height() - int(std::ceil(mm(7)));
    const int cssWidth = int(std::floor(contentWidth * 96.0 / dpiX));
    const QString head = reportdoc::documentHead();
    const auto measure = [&](const QString& fragment) {
        QTextDocument scratch;
        scratch.setDocumentMargin(0);
        scratch.documentLayout()->setPaintDevice(&writer);
        scratch.setTextWidth(contentWidth);
        scratch.setHtml(head + fragment + QStringLiteral("</body></html>"));
        return scratch.size().height();
    };
    double budget = contentHeight;
    const double legend = measure(reportdoc::legendTable(entries));
    for (qsizetype i = 0; i < specs.size(); i += 2) {
        double used = legend + measure(reportdoc::plotHeading(specs[i]));
        if (i + 1 < specs.size()) used += measure(reportdoc::plotHeading(specs[i + 1]));
        budget = std::min(budget, (contentHeight - used - mm(6)) * 0.5);
    }
    const int plotHeight = reportdoc::plotHeightFor(cssWidth, budget * 96.0 / dpiX);
    painter.end();
    return {QSize(cssWidth, plotHeight), reportdoc::drawingSize(cssWidth)};
}

QImage whiteImage(const QSize& css) {
    QImage image(3 * css.width(), 3 * css.height(), QImage::Format_RGB32);
    image.setDevicePixelRatio(3);
    image.fill(Qt::white);
    return image;
}

void BM_PdfReport(benchmark::State& state) {
    const QList<BoxModel> models = tenModels();
    const PdfReportOptions options = reportOptions();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        if (!PdfReport::writeReport(path, models, options)) {
            state.SkipWithError("writeReport failed");
            break;
        }
    }
    state.counters["kB"] = double(QFileInfo(path).size()) / 1024;
}
BENCHMARK(BM_PdfReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plots and drawings paintReport renders for the same models, at the same sizes, each into
// an image of three times its CSS size; the entries, layout and document are left out.
void BM_ReportImages(benchmark::State& state) {
    const QList<BoxModel> models = tenModels();
    const PdfReportOptions options = reportOptions();
    const QList<reportdoc::Entry> entries = reportdoc::buildEntries(models, options);
    QList<BoxModel> effective;
    for (const reportdoc::Entry& e : entries) {
        effective.append(e.effective);
        effective.last().color = e.colour;
    }
    const QList<reportdoc::PlotSpec> specs = reportdoc::plotSpecs(entries, options);
    const Sizes sizes = reportSizes(entries, specs);
    const QRectF drawArea(0, 0, sizes.drawing.width(), sizes.drawing.height());
    state.counters["plots"] = double(specs.size());
    state.counters["plotW"] = sizes.plot.width();
    state.counters["plotH"] = sizes.plot.height();

    for (auto _ : state) {
        for (const reportdoc::PlotSpec& spec : specs) {
            const QImage image = reportdoc::renderByKey(spec.key, effective, options, sizes.plot);
            benchmark::DoNotOptimize(image.constBits());
        }
        const Theme::PrintScope print;
        double commonScale = 0;
        {
            QImage scratch(8, 8, QImage::Format_RGB32);
            QPainter p(&scratch);
            const DiagramPainter dp(p, drawArea);
            for (const reportdoc::Entry& e : entries) {
                if (e.model.encType == 5) continue;
                const double s = enclosureScale(dp, e.model, {e.colour, 1, 0});
                if (s > 0 && (commonScale <= 0 || s < commonScale)) commonScale = s;
            }
        }
        for (const reportdoc::Entry& e : entries) {
            QImage image = whiteImage(sizes.drawing);
            {
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                drawEnclosure(DiagramPainter(p, drawArea), e.model,
                              {e.colour, 1, e.model.encType == 5 ? 0.0 : commonScale});
            }
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_ReportImages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KalvexBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_pdfreport"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
