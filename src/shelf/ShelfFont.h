#pragma once

#include <QFont>

class QWidget;

namespace corvane {

// The widget's font at a size in pixels, fractions kept: a point size set as such is turned into
// pixels at the screen's dots per inch, which makes each size of the lists off by a third at 96.
QFont shelfFont(const QWidget& widget, qreal pixels, QFont::Weight weight = QFont::Normal);

// The size in pixels a font of `shelfFont` shows at on the widget's screen.
qreal shelfFontPixels(const QFont& font, const QWidget& widget);

} // namespace corvane
