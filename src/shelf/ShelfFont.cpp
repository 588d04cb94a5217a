#include "shelf/ShelfFont.h"

#include <QWidget>

namespace corvane {

QFont shelfFont(const QWidget& widget, qreal pixels, QFont::Weight weight) {
    // QFont takes whole pixels only; a point size is kept as a fraction.
    QFont font = widget.font();
    font.setPointSizeF(pixels * 72.0 / widget.logicalDpiY());
    font.setWeight(weight);
    return font;
}

qreal shelfFontPixels(const QFont& font, const QWidget& widget) {
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * widget.logicalDpiY() / 72.0;
}

} // namespace corvane
