/*
 * LayoutPresetCard is a clickable button that paints a thumbnail of its layout preset on a lightly
 * tinted rounded card, with the preset's title centred beneath it. AdaptiveGrid arranges its child
 * widgets in equal-width columns, as many as fit the current width given a minimum column width
 * and spacing. Every row is as tall as the tallest item's size hint. It reports height-for-width,
 * so the parent layout can give it exactly the rows it needs, and it re-places its children on
 * each resize or addition.
 */
#include "settings/LayoutPresetCard.h"

#include "core/ContinuousCorners.h"
#include "settings/LayoutThumbnail.h"

#include <QPainter>

#include <algorithm>

namespace corvane {

namespace {
// Margin on every side of the card; titleGap is the space between the thumbnail and the caption.
constexpr int padding = 10;
constexpr int titleGap = 6;
} // namespace

LayoutPresetCard::LayoutPresetCard(LayoutPreset preset, QWidget* parent)
    : QAbstractButton(parent), m_preset(preset) {
    setText(title(preset));
    setAccessibleName(title(preset));
    setCursor(Qt::PointingHandCursor);
    QFont small = font();
    small.setPixelSize(11);
    small.setWeight(QFont::Medium);
    setFont(small);
}

QSize LayoutPresetCard::sizeHint() const {
    // Width is the thumbnail plus padding on both sides; height adds the gap and one line of the
    // card's font.
    return {static_cast<int>(LayoutThumbnail::width) + 2 * padding,
            static_cast<int>(LayoutThumbnail::height) + titleGap + fontMetrics().height() + 2 * padding};
}

void LayoutPresetCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(QPalette::WindowText);
    QColor card = ink;
    // Tint alpha is 0.12 while pressed, 0.08 under the mouse and 0.05 otherwise.
    card.setAlphaF(isDown() ? 0.12f : (underMouse() ? 0.08f : 0.05f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawPath(continuousRoundedRect(QRectF(rect()), 10));
    // Centres the thumbnail horizontally within the card.
    const double left = (width() - LayoutThumbnail::width) / 2;
    LayoutThumbnail::draw(painter, QPointF(left, padding), m_preset, 3, ink);
    painter.setPen(ink);
    const QRectF caption(0, padding + LayoutThumbnail::height + titleGap, width(), fontMetrics().height());
    painter.drawText(caption, Qt::AlignCenter, text());
}

AdaptiveGrid::AdaptiveGrid(int minimumColumn, int spacing, QWidget* parent)
    : QWidget(parent), m_minimumColumn(minimumColumn), m_spacing(spacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdaptiveGrid::addWidget(QWidget* widget) {
    widget->setParent(this);
    m_items.push_back(widget);
    // updateGeometry makes the parent layout ask heightForWidth again, because the row count may
    // have changed.
    updateGeometry();
    place();
}

int AdaptiveGrid::columnsFor(int width) const {
    // For example, width 400, minimum 120 and spacing 12 give 412 / 132 = 3 columns; the max keeps
    // at least one column when the width is narrower than one column.
    return std::max(1, (width + m_spacing) / (m_minimumColumn + m_spacing));
}

int AdaptiveGrid::columns() const {
    return columnsFor(width());
}

int AdaptiveGrid::rowHeight() const {
    int tallest = 0;
    for (QWidget* item : m_items)
        tallest = std::max(tallest, item->sizeHint().height());
    return tallest;
}

int AdaptiveGrid::heightForWidth(int width) const {
    const int count = static_cast<int>(m_items.size());
    const int perRow = columnsFor(width);
    // Ceiling division: 7 items at 3 per row give 3 rows.
    const int rows = (count + perRow - 1) / perRow;
    return rows == 0 ? 0 : rows * rowHeight() + (rows - 1) * m_spacing;
}

QSize AdaptiveGrid::sizeHint() const {
    // The hint is one minimum column wide, with the height that width needs.
    return {m_minimumColumn, heightForWidth(m_minimumColumn)};
}

void AdaptiveGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void AdaptiveGrid::place() {
    const int perRow = columnsFor(width());
    // Integer division leaves the remainder unused at the right edge; width 400 with 3 columns
    // gives (400 - 24) / 3 = 125 px columns.
    const int columnWidth = (width() - (perRow - 1) * m_spacing) / perRow;
    const int height = rowHeight();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int column = static_cast<int>(i) % perRow;
        const int row = static_cast<int>(i) / perRow;
        m_items[i]->setGeometry(column * (columnWidth + m_spacing), row * (height + m_spacing), columnWidth,
                                height);
    }
}

} // namespace corvane
