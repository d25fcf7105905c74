/*
 * Paints the whole report onto a paint device. Plots and enclosure drawings are first rendered off
 * screen into images and added as resources to one text document, which is then laid out at the
 * device's resolution and drawn page by page with a footer. Heights are measured before the plots
 * are rendered, because the room left by legend and headings decides the plot height. Widths and
 * heights exist in device pixels and in CSS pixels at 96 per inch, so each value must be kept in
 * its own unit.
 */
#include "diagrampainter.h"
#include "enclosurediagram.h"
#include "modelplots.h"
#include "reportparts.h"
#include "theme.h"

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace reportdoc {

namespace {

// A stored range pair counts only when both ends are set and max is above min.
std::optional<axisscale::Range> pairRange(const std::optional<double>& lo,
                                          const std::optional<double>& hi) {
    // Written as a negated greater-than, so a NaN end or two equal ends also give no range.
    if (!lo || !hi || !(*hi > *lo)) return std::nullopt;
    return axisscale::Range{*lo, *hi};
}

// The key alone picks the class, and applyKeySettings() casts by the same keys, so both lists must
// change together. Any key not listed, "max" included, gives the maximum SPL plot.
std::unique_ptr<PlotBase> makePlot(const QString& key) {
    if (key == QLatin1String("spl")) return std::make_unique<ResponsePlot>();
    if (key == QLatin1String("gd")) return std::make_unique<GroupDelayPlot>();
    if (key == QLatin1String("imp")) return std::make_unique<VoltagePlot>();
    if (key == QLatin1String("exc")) return std::make_unique<ExcursionPlot>();
    if (key == QLatin1String("pv")) return std::make_unique<PortVelocityPlot>();
    return std::make_unique<MaxSplPlot>();
}

// The plot's own settings: the cabin correction, the impedance-only view and the stored range
// of its level axis.
void applyKeySettings(PlotBase& plot, const QString& key, const PdfReportOptions& options) {
    const PlotRangeSettings& r = options.ranges;
    std::optional<axisscale::Range> range;
    AxisId axis = AxisId::Left;
    if (key == QLatin1String("spl")) {
        static_cast<ResponsePlot&>(plot).setCabinEnv(options.cabin);
        range = pairRange(r.splMin, r.splMax);
    } else if (key == QLatin1String("gd")) {
        range = pairRange(r.gdMin, r.gdMax);
    } else if (key == QLatin1String("imp")) {
        auto& voltage = static_cast<VoltagePlot&>(plot);
        voltage.mode = 1;
        voltage.update();
        range = pairRange(r.ohmMin, r.ohmMax);
        // The ohm range belongs to the outer right axis; the other stored ranges go to the left
        // one.
        axis = AxisId::OuterRight;
    } else if (key == QLatin1String("exc")) {
        range = pairRange(r.excMin, r.excMax);
    } else if (key == QLatin1String("pv")) {
        range = pairRange(r.pvMin, r.pvMax);
    } else {
        range = pairRange(r.maxMin, r.maxMax);
    }
    // Without a usable pair the call is skipped and the axis stays as the plot set it up.
    if (range) plot.setAxisRange(axis, range);
}

// Three pixels per CSS pixel with a matching ratio, so painters keep working in CSS units: 700 by
// 300 gives 2100 by 900 pixels. The lower bound of 1 avoids a null image for an empty size.
QImage whiteImage(int cssWidth, int cssHeight) {
    QImage image(std::max(1, 3 * cssWidth), std::max(1, 3 * cssHeight), QImage::Format_RGB32);
    image.setDevicePixelRatio(3);
    image.fill(Qt::white);
    return image;
}

} // namespace

// For a width of 700 the height lies between 280 and 420: a budget of 350 gives 350 and one of 500
// gives 420. A budget of 200, or even a negative one, still gives 280, so the result can exceed
// the budget.
int plotHeightFor(int width, double budget) {
    const double low = 0.4 * width;
    const double height = low > budget ? low : std::min(0.6 * width, budget);
    return int(height);
}

QStringList plotNotes(const QString& key, const QList<Entry>& entries) {
    std::unique_ptr<PlotBase> plot = makePlot(key);
    auto* modelPlot = dynamic_cast<ModelPlot*>(plot.get());
    if (!modelPlot) return {};
    QList<BoxModel> tagged;
    tagged.reserve(entries.size());
    for (const Entry& e : entries) {
        tagged.append(e.effective);
        // Renaming the copy to its tag makes the plot's notes speak of "M2" rather than the
        // model's name.
        tagged.last().name = e.tag;
    }
    modelPlot->setAttribute(Qt::WA_DontShowOnScreen);
    modelPlot->setModels(tagged, -1);
    return modelPlot->missingNotes();
}

QImage renderByKey(const QString& key, const QList<BoxModel>& models,
                   const PdfReportOptions& options, const QSize& size) {
    // Held until the function returns, so the plot is built, set up and rendered under the print
    // theme.
    const Theme::PrintScope print;
    std::unique_ptr<PlotBase> plot = makePlot(key);
    plot->setAttribute(Qt::WA_DontShowOnScreen);
    plot->setPrintMode(true);
    plot->setPower(options.power);
    plot->setPerDriverMode(options.perDriver);
    plot->setAxisRange(AxisId::Frequency,
                       pairRange(options.ranges.freqMin, options.ranges.freqMax));
    applyKeySettings(*plot, key, options);
    // The plots ask for more height on screen than the smallest report plot has.
    plot->setMinimumSize(0, 0);
    plot->resize(size);
    plot->setModels(models, -1);
    // The widget is never shown, so its style and font must be applied explicitly before
    // rendering.
    plot->ensurePolished();

    QImage image = whiteImage(size.width(), size.height());
    plot->render(&image, QPoint(), QRegion(),
                 QWidget::DrawWindowBackground | QWidget::DrawChildren);
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace reportdoc

using namespace reportdoc;

// Returns the page count, or 0 when there is nothing to paint or the painter fails to start or
// finish. The caller's newPage runs between pages, not after the last one.
int PdfReport::paintReport(QPaintDevice* device, const std::function<void()>& newPage,
                           const QList<BoxModel>& models, const PdfReportOptions& options) {
    if (!device || models.isEmpty()) return 0;
    QPainter painter(device);
    if (!painter.isActive()) return 0;

    const double dpiX = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    const auto mm = [dpiY](double v) { return v * dpiY / 25.4; };
    const int footerBand = int(std::ceil(mm(7)));
    const int contentWidth = device->width();
    const int contentHeight = device->height() - footerBand;
    const int cssWidth = int(std::floor(contentWidth * 96.0 / dpiX));

    const QList<Entry> entries = buildEntries(models, options);
    QList<BoxModel> effective;
    effective.reserve(entries.size());
    // The curves take the colours the legend and the tables name the models by.
    for (const Entry& e : entries) {
        effective.append(e.effective);
        effective.last().color = e.colour;
    }
    const QList<PlotSpec> specs = plotSpecs(entries, options);

    const QString head = documentHead();
    // Lays a fragment out as the final document does, with no margin and the same device and
    // width, so heights come back in device pixels.
    const Measure measure = [&](const QString& fragment) {
        QTextDocument scratch;
        scratch.setDocumentMargin(0);
        scratch.documentLayout()->setPaintDevice(device);
        // The width first: set after the text, it lays the text out a second time.
        scratch.setTextWidth(contentWidth);
        scratch.setHtml(head + fragment + QStringLiteral("</body></html>"));
        return scratch.size().height();
    };

    // Two plots with their headings and one legend fit on a page.
    double budget = contentHeight;
    const double legend = measure(legendTable(entries));
    // Takes the plots in pairs as they share a page; the fullest page sets one height for all
    // plots. With 9000 pixels of height, 2000 used and 142 for the 6 mm reserve, each plot gets
    // 3429. A last plot without a partner is budgeted as half a page too.
    for (qsizetype i = 0; i < specs.size(); i += 2) {
        double used = legend + measure(plotHeading(specs[i]));
        if (i + 1 < specs.size()) used += measure(plotHeading(specs[i + 1]));
        budget = std::min(budget, (contentHeight - used - mm(6)) * 0.5);
    }
    const int plotHeight = plotHeightFor(cssWidth, budget * 96.0 / dpiX);

    QTextDocument doc;
    doc.setDocumentMargin(0);
    for (const PlotSpec& spec : specs)
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("plot://") + spec.key),
                        renderByKey(spec.key, effective, options, QSize(cssWidth, plotHeight)));

    const QSize drawing = drawingSize(cssWidth);
    const QRectF drawArea(0, 0, drawing.width(), drawing.height());
    // The smallest positive scale of the non-line models, so that their drawings can be compared:
    // 0.8, 0.5 and 1.1 give 0.5. Lines are left out and drawn with 0 instead.
    double commonScale = 0;
    {
        const Theme::PrintScope print;
        QImage scratch(8, 8, QImage::Format_RGB32);
        QPainter p(&scratch);
        const DiagramPainter dp(p, drawArea);
        for (const Entry& e : entries) {
            if (e.model.encType == 5) continue;
            const double s = enclosureScale(dp, e.model, {e.colour, 1, 0});
            if (s > 0 && (commonScale <= 0 || s < commonScale)) commonScale = s;
        }
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const Theme::PrintScope print;
        QImage image = whiteImage(drawing.width(), drawing.height());
        {
            // The inner block ends this painter before the image is changed and handed to the
            // document.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            const DiagramPainter dp(p, drawArea);
            drawEnclosure(dp, e.model, {e.colour, 1, e.model.encType == 5 ? 0.0 : commonScale});
        }
        image.setDevicePixelRatio(1);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("enc://m%1").arg(i)),
                        image);
    }

    // Device first, then HTML, then page size: the text is laid out with the device's metrics, and
    // the page count is read once pages exist.
    doc.documentLayout()->setPaintDevice(device);
    doc.setHtml(buildHtml(entries, options, cssWidth, plotHeight, measure, contentHeight));
    doc.setPageSize(QSizeF(contentWidth, contentHeight));
    const int pages = doc.pageCount();

    const QString footer =
        QStringLiteral("%1  ·  Kalvex enclosure report  ·  %2")
            .arg(options.title.isEmpty() ? QStringLiteral("Kalvex Report") : options.title,
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QFont footerFont = doc.defaultFont();
    footerFont.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Helvetica Neue"), QStringLiteral("Arial")});
    footerFont.setPointSizeF(7.5);

    for (int j = 1; j <= pages; ++j) {
        // Page j starts (j - 1) content heights down the document; with 9000 pixels page 3 starts
        // at 18000. The clip is set before the shift, so it stays in page coordinates.
        const double top = double(j - 1) * contentHeight;
        painter.save();
        painter.setClipRect(QRectF(0, 0, contentWidth, contentHeight - 1));
        painter.translate(0, -top);
        // As high as the clip: a block that starts the next page would be drawn here too,
        // hidden by the clip but still found in the PDF's text.
        doc.drawContents(&painter, QRectF(0, top, contentWidth, contentHeight - 1));
        // Drops clip and shift; the footer lies below the clipped area and would vanish otherwise.
        painter.restore();

        const double y = contentHeight + mm(2.2);
        painter.setPen(QPen(QColor(0xCF, 0xCF, 0xCF), std::max(mm(0.15), 1.0)));
        painter.drawLine(QPointF(0, y), QPointF(contentWidth, y));
        // Starts 3 mm into the 7 mm footer band and fills the rest of it.
        const QRectF box(0, y + mm(0.8), contentWidth, footerBand - mm(3));
        painter.setFont(footerFont);
        painter.setPen(QColor(QLatin1String(kGrey)));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, footer);
        painter.drawText(
            box, Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("Page %1 of %2").arg(QString::number(j), QString::number(pages)));
        if (j < pages && newPage) newPage();
    }
    if (!painter.end()) return 0;
    return pages;
}
