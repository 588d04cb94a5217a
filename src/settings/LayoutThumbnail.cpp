/*
 * Draws a miniature of a layout preset: a faint rounded screen, with the preset's window frames
 * computed by the snapping layout code inside the thumbnail's bounds. The first window is shown in
 * the brand colour and the rest in a fainter shade of the text colour.
 */
#include "settings/LayoutThumbnail.h"

#include "core/Colors.h"
#include "core/ContinuousCorners.h"
#include "snapping/LayoutFrames.h"

#include <QPainter>

namespace corvane::LayoutThumbnail {

std::vector<QRectF> frames(LayoutPreset preset, int count) {
    // The grid preset is always drawn with four windows, whatever count is passed.
    const int windows = preset == LayoutPreset::grid ? 4 : count;
    return corvane::frames(preset, windows, QRectF(0, 0, width, height), 3);
}

void draw(QPainter& painter, QPointF origin, LayoutPreset preset, int count, const QColor& text) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    painter.setPen(Qt::NoPen);
    QColor screen = text;
    screen.setAlphaF(0.08f);
    painter.setBrush(screen);
    painter.drawPath(continuousRoundedRect(QRectF(0, 0, width, height), 5));
    QColor main = brandColor();
    main.setAlphaF(0.85f);
    QColor other = text;
    // Other windows use 0.45 × 0.6 = 27% opacity of the text colour.
    other.setAlphaF(0.45f * 0.6f);
    const std::vector<QRectF> placed = frames(preset, count);
    for (size_t i = 0; i < placed.size(); ++i) {
        // Every window of "Maximize All" lies on the first: only that one shows.
        if (i > 0 && preset == LayoutPreset::maximize)
            continue;
        painter.setBrush(i == 0 ? main : other);
        painter.drawPath(continuousRoundedRect(placed[i], 3));
    }
    painter.restore();
}

} // namespace corvane::LayoutThumbnail
