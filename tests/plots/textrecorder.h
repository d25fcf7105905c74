#pragma once

// A paint device that keeps the text a drawing writes: each line with its baseline start,
// advance, font and colour. It answers font metrics exactly as an image of the same size, so
// a drawing lays its text out as it would on screen.

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <climits>
#include <cmath>

namespace probe {

struct TextRun {
    QPointF start; // baseline start, device pixels
    QString text;
    QFont font;
    QColor colour;
    double advance = 0; // px
    double height = 0;  // line height, px

    // The advance box: from the start along the baseline, line height tall, ascent above.
    QRectF box() const {
        const QFontMetricsF fm(font, &ref());
        return QRectF(start.x(), start.y() - fm.ascent(), advance, height);
    }
    bool bold() const { return font.weight() >= QFont::Bold; }

    static const QImage& ref() {
        static const QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        return img;
    }
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(const QSize& size) : m_size(size), m_engine(this) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }

    // Runs in drawing order. Pieces of one line (a glyph from a fallback font, say) are joined.
    const QList<TextRun>& runs() const { return m_runs; }

    // The runs whose text contains the given words.
    QList<TextRun> find(const QString& words) const {
        QList<TextRun> out;
        for (const TextRun& r : m_runs)
            if (r.text.contains(words)) out.append(r);
        return out;
    }
    QStringList texts() const {
        QStringList out;
        for (const TextRun& r : m_runs)
            out.append(r.text);
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override {
        const QImage& img = TextRun::ref();
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / img.logicalDpiX());
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / img.logicalDpiY());
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
            return img.logicalDpiX();
        case PdmDpiY:
            return img.logicalDpiY();
        case PdmPhysicalDpiX:
            return img.physicalDpiX();
        case PdmPhysicalDpiY:
            return img.physicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* owner) : QPaintEngine(AllFeatures), m_owner(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyPen) m_colour = state.pen().color();
            if (state.state() & DirtyTransform) m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QPointF at = m_transform.map(p);
            const QFontMetricsF fm(item.font(), &TextRun::ref());
            QList<TextRun>& runs = m_owner->m_runs;
            // A piece that continues the previous one on the same baseline joins it.
            if (!runs.isEmpty()) {
                TextRun& last = runs.last();
                if (std::abs(last.start.y() - at.y()) < 0.01 &&
                    std::abs(last.start.x() + last.advance - at.x()) < 0.01 &&
                    last.colour == m_colour) {
                    last.text += item.text();
                    last.advance += item.width();
                    return;
                }
            }
            runs.append(TextRun{at, item.text(), item.font(), m_colour, item.width(), fm.height()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder* m_owner;
        QColor m_colour;
        QTransform m_transform;
    };

    QSize m_size;
    mutable Engine m_engine;
    QList<TextRun> m_runs;
};

} // namespace probe
