#include "plotoverlays.h"

#include "theme.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace {

QFont appFont(double pointSize, int weight = QFont::Normal) {
    QFont f = QGuiApplication::font();
    f.setPointSizeF(pointSize);
    f.setWeight(QFont::Weight(weight));
    return f;
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

} // namespace

void drawLegend(QPainter& p, const QRectF& area, const QList<LegendEntry>& rows, bool alignRight) {
    if (rows.isEmpty()) return;
    const Theme& theme = Theme::instance();
    const QFont normal = appFont(8);
    const QFont bold = appFont(8, 700);
    const QFont small = appFont(7);
    const QFontMetricsF fmNormal(normal, p.device());
    const QFontMetricsF fmBold(bold, p.device());
    const QFontMetricsF fmSmall(small, p.device());
    auto metricsOf = [&](const LegendEntry& r) -> const QFontMetricsF& {
        return r.sub ? fmSmall : r.highlighted ? fmBold : fmNormal;
    };
    auto fontOf = [&](const LegendEntry& r) -> const QFont& {
        return r.sub ? small : r.highlighted ? bold : normal;
    };

    double needed = 0;
    double height = 0;
    for (const LegendEntry& r : rows) {
        needed = std::max(needed, metricsOf(r).horizontalAdvance(r.label) + (r.sub ? 28 : 24));
        height += r.sub ? 13 : 16;
    }
    const double bw = std::min(0.45 * area.width(), needed);
    const double left = alignRight ? area.right() - bw - 6 : area.left() + 8;
    const double top = area.top() + 8;

    p.save();
    p.fillRect(QRectF(left - 6, top - 4, bw + 10, height + 8), withAlpha(theme.plotBg(), 205));
    double y = top;
    for (const LegendEntry& r : rows) {
        const double offset = r.sub ? 8 : 0;
        const double rowHeight = r.sub ? 13 : 16;
        const double length = r.sub ? 16 : 20;
        QColor lineColor;
        double width;
        if (r.sub) {
            lineColor = withAlpha(r.color, r.highlighted ? 160 : 90);
            width = r.highlighted ? 1.6 : 1.1;
        } else {
            lineColor = r.highlighted ? r.color : withAlpha(r.color, 140);
            width = r.highlighted ? 2.5 : 1.5;
        }
        p.setPen(QPen(lineColor, width, r.penStyle, Qt::SquareCap, Qt::BevelJoin));
        p.drawLine(QPointF(left + offset, y + 6), QPointF(left + offset + length, y + 6));

        const QColor textColor = r.sub
                                     ? (r.highlighted ? theme.plotTickLabel() : theme.plotDimLine())
                                     : (r.highlighted ? theme.plotAxis() : theme.plotTickLabel());
        const double textWidth = bw - offset - length - 4;
        p.setPen(textColor);
        p.setFont(fontOf(r));
        p.drawText(QRectF(left + offset + length + 4, y, textWidth, rowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   metricsOf(r).elidedText(r.label, Qt::ElideMiddle, textWidth));
        y += rowHeight;
    }
    p.restore();
}

void drawCursorOverlay(QPainter& p, const QRectF& area, double x, double freq,
                       const QList<CursorEntry>& rows) {
    if (!(x >= area.left() && x <= area.right())) return; // also a NaN x: no pixel to round to
    const Theme& theme = Theme::instance();
    p.save();
    p.setPen(QPen(withAlpha(theme.accent(), 160), 1, Qt::DashLine));
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));

    p.setPen(QPen(theme.pageBg(), 1));
    for (const CursorEntry& r : rows) {
        if (r.y < area.top() || r.y > area.bottom()) continue;
        p.setBrush(r.color);
        p.drawEllipse(QPointF(x, r.y), 4, 4);
    }

    const QString heading = freq >= 1000 ? QStringLiteral("f = %1 kHz").arg(freq / 1000, 0, 'f', 2)
                                         : QStringLiteral("f = %1 Hz").arg(freq, 0, 'f', 1);
    QStringList lines;
    lines.reserve(rows.size());
    for (const CursorEntry& r : rows)
        lines.append(QStringLiteral("  %1: %2").arg(r.label, r.value));

    const QFont mono = Theme::monoFont(8);
    QFont monoBold = mono;
    monoBold.setWeight(QFont::Bold);
    const QFontMetrics fm(mono, p.device());
    int widest = fm.horizontalAdvance(heading);
    for (const QString& line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const int boxWidth = widest + 16;
    const int lineHeight = fm.height() + 2;
    const int boxHeight = lineHeight * int(rows.size() + 1) + 10;
    const int top = qRound(area.top()) + 8;
    int left = qRound(x) + 10;
    if (x + 10 + boxWidth >= area.right() - 1) // no room on the right: flip to the left
        left = qRound(x) - boxWidth - 10;

    p.setPen(QPen(theme.borderStrong(), 1));
    p.setBrush(withAlpha(theme.plotCursorBg(), 230));
    p.drawRoundedRect(QRect(left, top, boxWidth, boxHeight), 1, 1);
    p.fillRect(QRect(left, top, 2, boxHeight), theme.accent());

    const int baseline = qRound(area.top()) + 14 + fm.ascent();
    p.setFont(monoBold);
    p.setPen(theme.accentLight());
    p.drawText(QPoint(left + 10, baseline), heading);
    p.setFont(mono);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        p.setPen(rows[k].color);
        p.drawText(QPoint(left + 10, baseline + int(k + 1) * lineHeight), lines[k]);
    }
    p.restore();
}

void drawMarkerLabel(QPainter& p, const QRectF& area, double x, double y, const QColor& color,
                     const QString& text) {
    const QFont font = appFont(8, 700);
    const QFontMetricsF fm(font, p.device());
    const double w = fm.horizontalAdvance(text) + 8;
    const double h = fm.height() + 2;
    double left = x + 4;
    if (x + 4 + w > area.right()) left = x - 4 - w;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(Theme::instance().plotBg(), 215));
    const QRectF box(left, y, w, h);
    p.drawRoundedRect(box, 2, 2);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
    p.restore();
}
