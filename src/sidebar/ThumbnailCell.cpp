/*
 * Draws one window's cell in the strip: a rounded tile holding the window's picture or app icon,
 * with state and pin badges, a border, and an optional title below. Setters store the new state
 * and repaint. Hover and selection flip their flags at once, while `StripMotion` animates
 * `hoverProgress` and `selectionProgress`, whose setters repaint each step. Painting first renders
 * the tile and its badges into an offscreen layer, cached under a `LayerKey`. `paintEvent` then
 * draws that layer with the presence opacity, the arrival and hover scales and the shadow. The
 * cell follows its `ThumbnailBox` so a new picture repaints it and emits `pictureChanged`.
 */
#include "sidebar/ThumbnailCell.h"

#include "core/AppIcons.h"
#include "core/ContinuousCorners.h"
#include "core/PanelShadow.h"
#include "sidebar/SidebarPainting.h"
#include "sidebar/SidebarSymbols.h"
#include "sidebar/StripMotion.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvane {

using namespace SidebarPainting;

namespace {

constexpr double thumbnailRadius = 8;
constexpr double titleFontSize = 9;
constexpr double badgeSymbolSize = 7;
constexpr double badgePadding = 3;
constexpr double iconBadgeSide = 16;
// `dimmedOpacity` fades the drawn layer of a dimmed cell; `dimmedSaturation` desaturates the
// layer's pixels, and only in thumbnail mode.
constexpr double dimmedOpacity = 0.55;
constexpr double dimmedSaturation = 0.4;

// Assistive tools see a cell as one button.
QAccessibleInterface* cellAccessible(const QString&, QObject* object) {
    // Any other object gets null, so the factory only claims thumbnail cells.
    if (auto* cell = qobject_cast<ThumbnailCell*>(object))
        return new QAccessibleWidget(cell, QAccessible::Button);
    return nullptr;
}

// A symbol on a filled circle, `symbol` points large inside `padding` of circle.
void paintBadge(QPainter& p, const QPointF& topLeft, const QString& name, double symbol, double padding,
                const QColor& fill) {
    // With the defaults, 7 + 2 × 3 gives a circle 13 points across.
    const double diameter = symbol + 2 * padding;
    const QRectF circle(topLeft, QSizeF(diameter, diameter));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(circle);
    drawSidebarSymbol(p, name, circle.adjusted(padding, padding, -padding, -padding), Qt::white);
}

} // namespace

// The progress values start at their end states, so a cell created hovered or selected shows that
// at once without animating.
ThumbnailCell::ThumbnailCell(WindowInfo window, std::shared_ptr<ThumbnailBox> box, SidebarMetrics metrics,
                             bool isHovered, bool isSelected, QColor accent, AppIcons* icons, QWidget* parent)
    : QWidget(parent), m_window(std::move(window)), m_box(std::move(box)), m_metrics(metrics),
      m_isHovered(isHovered), m_isSelected(isSelected), m_accent(accent), m_icons(icons),
      m_hoverProgress(isHovered ? 1 : 0), m_selectionProgress(isSelected ? 1 : 0) {
    // The static's initialiser runs once per process, so the accessibility factory is installed by
    // the first cell only.
    static const bool accessible = [] {
        QAccessible::installFactory(&cellAccessible);
        return true;
    }();
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_TranslucentBackground);
    observeBox();
    refreshAccessibleName();
    // The size hint already includes the bleed on every side.
    resize(sizeHint());
}

ThumbnailCell::~ThumbnailCell() = default;

void ThumbnailCell::setWindow(WindowInfo window) {
    // An equal window changes nothing, so the accessible name and the repaint are skipped.
    if (window == m_window)
        return;
    m_window = std::move(window);
    refreshAccessibleName();
    update();
}

void ThumbnailCell::setBox(std::shared_ptr<ThumbnailBox> box) {
    if (box == m_box)
        return;
    m_box = std::move(box);
    // Moves the picture connection to the new box, so the old box's changes no longer repaint this
    // cell.
    observeBox();
    update();
}

void ThumbnailCell::setMetrics(SidebarMetrics metrics) {
    if (metrics == m_metrics)
        return;
    m_metrics = metrics;
    // The cell's size comes from the metrics, so it is resized and its layout is told before
    // repainting.
    resize(sizeHint());
    updateGeometry();
    update();
}

void ThumbnailCell::setHovered(bool hovered) {
    if (hovered == m_isHovered)
        return;
    m_isHovered = hovered;
    // `m_isHovered` is what borders and `tileScale` read at once, while the drawn scale follows
    // the animated progress.
    StripMotion::drive(m_animator, *this, "hoverProgress", hovered ? 1 : 0, StripMotion::hover());
    update();
}

void ThumbnailCell::setSelected(bool selected) {
    if (selected == m_isSelected)
        return;
    m_isSelected = selected;
    StripMotion::drive(m_animator, *this, "selectionProgress", selected ? 1 : 0, StripMotion::mark());
    update();
}

void ThumbnailCell::setAccent(QColor accent) {
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void ThumbnailCell::observeBox() {
    // Drops any earlier box connection first, so one cell never listens to two boxes.
    disconnect(m_boxConnection);
    if (m_box)
        m_boxConnection = connect(m_box.get(), &ThumbnailBox::imageChanged, this, [this] {
            update();
            Q_EMIT pictureChanged();
        });
}

void ThumbnailCell::refreshAccessibleName() {
    // For example, app "Mail" with an empty title reads "Mail: Mail".
    setAccessibleName(m_window.appName + QStringLiteral(": ") + displayTitle());
}

QRectF ThumbnailCell::cellRect() const {
    // The cell sits `bleed` in from the widget's corner, leaving room for the shadow and the hover
    // growth.
    return QRectF(QPointF(bleed, bleed), cellSize(m_metrics));
}

QSize ThumbnailCell::sizeHint() const {
    const QSizeF size = cellSize(m_metrics);
    // Each side is rounded up before the bleed is added twice; a 120.4-point width with bleed b
    // becomes 121 + 2b.
    return QSize(static_cast<int>(std::ceil(size.width())) + 2 * bleed,
                 static_cast<int>(std::ceil(size.height())) + 2 * bleed);
}

QString ThumbnailCell::displayTitle() const {
    return m_window.title.isEmpty() ? m_window.appName : m_window.title;
}

std::optional<QIcon> ThumbnailCell::appIcon() const {
    return m_icons ? m_icons->appIconForWindow(m_window.windowID, m_window.pid, m_window.bundleID)
                   : std::nullopt;
}

bool ThumbnailCell::hasImage() const {
    return m_box && m_box->image().has_value();
}

// Icons-only mode never shows the picture. A dimmed window whose stored image has zero width shows
// its icon instead.
ThumbnailCell::Content ThumbnailCell::tileContent() const {
    if (!m_metrics.iconsOnly && hasImage()) {
        // A minimised or hidden window's last picture may be empty; its icon says more.
        if (!isDimmed() || m_box->image()->width() > 0)
            return Content::image;
    }
    return appIcon() ? Content::icon : Content::nothing;
}

bool ThumbnailCell::showsIconBadge() const {
    // This depends on `hasImage`, not on `tileContent`, so the badge follows any stored picture.
    return !m_metrics.iconsOnly && hasImage() && appIcon();
}

std::optional<QString> ThumbnailCell::stateSymbol() const {
    if (m_window.isMinimized)
        return QStringLiteral("arrow.down.right.and.arrow.up.left");
    if (m_window.isAppHidden)
        return QStringLiteral("eye.slash");
    return std::nullopt;
}

void ThumbnailCell::setPresence(double presence) {
    // Presence is used directly as an opacity, hence the clamp to 0…1.
    m_presence = std::clamp(presence, 0.0, 1.0);
    update();
}

void ThumbnailCell::setArrivalScale(double scale) {
    m_arrivalScale = scale;
    update();
}

void ThumbnailCell::setHoverProgress(double progress) {
    m_hoverProgress = progress;
    update();
}

void ThumbnailCell::setSelectionProgress(double progress) {
    m_selectionProgress = progress;
    update();
}

// The final border, jumping straight to the accent; `drawnBorder` gives the animated one.
ThumbnailCell::Border ThumbnailCell::border() const {
    if (m_isSelected)
        return {m_accent, 3};
    return unselectedBorder();
}

ThumbnailCell::Border ThumbnailCell::unselectedBorder() const {
    if (m_window.isActive)
        return {withAlpha(m_accent, 0.9), 2};
    if (m_isHovered)
        return {withAlpha(Qt::white, 0.45), 1.5};
    return {withAlpha(Qt::white, 0.08), 0.5};
}

ThumbnailCell::Border ThumbnailCell::drawnBorder() const {
    // Halfway from a hovered border (white at 0.45, width 1.5) to the accent at width 3, the
    // border is the mixed colour at width 2.25.
    const double t = std::clamp(m_selectionProgress, 0.0, 1.0);
    const Border from = unselectedBorder();
    if (t <= 0)
        return from;
    const Border to{m_accent, 3};
    if (t >= 1)
        return to;
    return {mixed(from.color, to.color, t), from.width + (to.width - from.width) * t};
}

double ThumbnailCell::tileScale() const {
    if (!m_isHovered)
        return 1.0;
    return hoveredScale();
}

double ThumbnailCell::hoveredScale() const {
    return m_metrics.iconsOnly ? 1.06 : 1.045;
}

double ThumbnailCell::drawnScale() const {
    // For a thumbnail at half hover (progress 0.5) and arrival 1, this gives 1 + 0.045 × 0.5 =
    // 1.0225.
    return (1 + (hoveredScale() - 1) * m_hoverProgress) * m_arrivalScale;
}

void ThumbnailCell::paintThumbnailTile(QPainter& p, const QRectF& tile) const {
    const QPainterPath clip = continuousRoundedRect(tile, thumbnailRadius);
    p.save();
    p.setClipPath(clip);
    // A dark backdrop fills the clipped rounded shape, so letterboxed pictures and icons sit on
    // it.
    p.fillPath(clip, withAlpha(Qt::black, 0.22));
    switch (tileContent()) {
    case Content::image: {
        const QImage& image = *m_box->image();
        // The picture keeps its aspect inside a 2-point inset and is centred; 1600×900 into a
        // 116×66 room draws 116×65.25.
        const QRectF room = tile.adjusted(2, 2, -2, -2);
        if (!image.isNull()) {
            QSizeF fitted = QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(room.center());
            p.drawImage(target, image);
        }
        break;
    }
    case Content::icon: {
        // The fallback icon takes 55% of the tile's height, centred.
        const double side = 0.55 * tile.height();
        QRectF target(0, 0, side, side);
        target.moveCenter(tile.center());
        appIcon()->paint(&p, target.toAlignedRect());
        break;
    }
    case Content::nothing:
        break;
    }
    p.restore();

    if (showsIconBadge()) {
        // The app badge sits 3 points in from the tile's bottom-left corner, 16 points square.
        const QRectF badge(tile.left() + 3, tile.bottom() - 3 - iconBadgeSide, iconBadgeSide, iconBadgeSide);
        // The icon casts its shadow by its own outline.
        const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const int pixels = static_cast<int>(std::ceil(iconBadgeSide * ratio));
        QImage icon(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        icon.setDevicePixelRatio(ratio);
        {
            QPainter iconPainter(&icon);
            appIcon()->paint(&iconPainter,
                             QRect(0, 0, static_cast<int>(iconBadgeSide), static_cast<int>(iconBadgeSide)));
        }
        const OutlineShadow shadow = outlineShadow(icon, 0.45, 2 * ratio);
        // The shadow's margin is in pixels; dividing by the ratio brings it back to points so the
        // shadow centres on the icon, 1 point lower.
        const double margin = shadow.margin / ratio;
        p.drawImage(badge.topLeft() + QPointF(-margin, 1 - margin), shadow.image);
        p.drawImage(badge, icon);
    }
    const double badgeDiameter = badgeSymbolSize + 2 * badgePadding;
    if (std::optional<QString> symbol = stateSymbol()) {
        // The minimised or hidden badge goes top-right and the pin badge top-left, each 13 points
        // across and 3 points in.
        paintBadge(p, QPointF(tile.right() - 3 - badgeDiameter, tile.top() + 3), *symbol, badgeSymbolSize,
                   badgePadding, withAlpha(Qt::black, 0.55));
    }
    if (m_window.isPinned) {
        paintBadge(p, QPointF(tile.left() + 3, tile.top() + 3), QStringLiteral("pin.fill"), badgeSymbolSize,
                   badgePadding, m_accent);
    }
    const Border line = drawnBorder();
    strokeInside(p, tile, thumbnailRadius, line.color, line.width);
}

void ThumbnailCell::paintIconTile(QPainter& p, const QRectF& tile) const {
    const double side = tile.width();
    // The rounding is 26% of the side, so it scales with the tile.
    const double radius = 0.26 * side;
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(primary(*this), m_isHovered ? 0.14 : 0.07));
    p.drawPath(continuousRoundedRect(tile, radius));
    if (std::optional<QIcon> icon = appIcon()) {
        QRectF target(0, 0, 0.78 * side, 0.78 * side);
        target.moveCenter(tile.center());
        icon->paint(&p, target.toAlignedRect());
    }
    if (isDimmed()) {
        p.setPen(Qt::NoPen);
        p.setBrush(secondary(*this));
        // The dimmed dot is 7 points across and pokes 2 points past the tile's top-right corner.
        p.drawEllipse(QRectF(tile.right() - 7 + 2, tile.top() - 2, 7, 7));
    }
    if (m_window.isPinned) {
        const double symbol = 6.5;
        const double padding = 2.5;
        paintBadge(p, QPointF(tile.left() - 2, tile.top() - 2), QStringLiteral("pin.fill"), symbol, padding,
                   m_accent);
    }
    const Border line = drawnBorder();
    strokeInside(p, tile, radius, line.color, line.width);
}

// Holds everything that changes the layer's pixels. Presence, arrival scale and hover progress are
// missing because they are applied when the layer is drawn. The border is the animated one, so
// each step of a selection animation repaints the layer.
ThumbnailCell::LayerKey ThumbnailCell::layerKey(QSize pixels, double ratio) const {
    LayerKey key;
    key.pixels = pixels;
    key.ratio = ratio;
    key.iconsOnly = m_metrics.iconsOnly;
    key.hasImage = hasImage();
    if (key.hasImage)
        key.image = m_box->image()->cacheKey();
    if (std::optional<QIcon> icon = appIcon())
        key.icon = icon->cacheKey();
    key.border = drawnBorder();
    key.hovered = m_isHovered;
    key.minimized = m_window.isMinimized;
    key.hidden = m_window.isAppHidden;
    key.pinned = m_window.isPinned;
    key.accent = m_accent.rgba();
    key.text = primary(*this).rgba();
    return key;
}

const QImage& ThumbnailCell::tileLayer(const QRectF& tile, double margin) {
    const double ratio = devicePixelRatioF();
    // The layer covers the tile plus `margin` on every side, in device pixels; a 120×68 tile with
    // margin 6 at ratio 2 needs 264×160.
    const QSize pixels = (tile.size() + QSizeF(2 * margin, 2 * margin)).toSize() * ratio;
    const LayerKey key = layerKey(pixels, ratio);
    // An unchanged key reuses the last layer, so hover and arrival animations only recompose it.
    if (!m_layer.isNull() && key == m_layerKey)
        return m_layer;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawing the tile `margin` in keeps the strokes and the overhanging badges, such as the
        // icons-only pin at −2, inside the layer.
        const QRectF local(QPointF(margin, margin), tile.size());
        if (m_metrics.iconsOnly)
            paintIconTile(lp, local);
        else
            paintThumbnailTile(lp, local);
    }
    // Dimmed thumbnails are desaturated as a whole, badges included; icons-only tiles mark dimming
    // with their dot instead.
    if (!m_metrics.iconsOnly && isDimmed())
        adjustSaturation(layer, dimmedSaturation);
    m_layer = std::move(layer);
    m_layerKey = key;
    return m_layer;
}

void ThumbnailCell::paintEvent(QPaintEvent*) {
    const QRectF cell = cellRect();
    const double w = m_metrics.thumbWidth;
    const double tileHeight = m_metrics.tileHeight();
    // In icons-only mode the tile is a square of the tile height, centred within the thumbnail
    // width.
    const double tileWidth = m_metrics.iconsOnly ? tileHeight : w;
    const QRectF tile(cell.left() + (w - tileWidth) / 2, cell.top(), tileWidth, tileHeight);

    // The tile and its badges are drawn apart first, so that dimming and scaling treat them as one.
    const double margin = bleed;
    const QImage& layer = tileLayer(tile, margin);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.save();
    p.setOpacity(m_presence);
    // The whole cell grows about its centre as it arrives; the tile grows about its own under
    // the pointer.
    p.translate(cell.center());
    p.scale(m_arrivalScale, m_arrivalScale);
    p.translate(-cell.center());
    p.save();
    // The hover growth follows the animated progress, not the flag, so it eases in and out.
    const double scale = 1 + (hoveredScale() - 1) * m_hoverProgress;
    p.translate(tile.center());
    p.scale(scale, scale);
    p.translate(-tile.center());
    if (!m_metrics.iconsOnly) {
        // The shadow deepens with the hover, as far as it has come.
        const double t = std::clamp(m_hoverProgress, 0.0, 1.0);
        // As the hover goes from 0 to 1, the shadow's opacity goes from 0.15 to 0.35, its blur
        // from 2 to 6 and its drop from 1 to 3.
        drawCachedShadow(p, tile, thumbnailRadius, 0.15 + 0.20 * t, 2 + 4 * t, QPointF(0, 1 + 2 * t));
    }
    // `setOpacity` replaces the earlier value rather than multiplying it, so presence is
    // multiplied in again here.
    p.setOpacity(m_presence * (isDimmed() ? dimmedOpacity : 1.0));
    // The layer was painted `margin` in, so it is drawn that far up and left to line up with the
    // tile.
    p.drawImage(QPointF(tile.left() - margin, tile.top() - margin), layer);
    p.restore();

    // The title lies outside the hover scale, so it stays still while the tile grows. It still
    // follows the arrival scale and the presence, and is elided to the thumbnail width.
    if (m_metrics.showTitles) {
        QFont font = this->font();
        font.setPixelSize(static_cast<int>(titleFontSize));
        font.setWeight(QFont::Medium);
        p.setFont(font);
        p.setPen(secondary(*this));
        const QRectF row(cell.left(), tile.bottom() + SidebarMetrics::titleSpacing, w,
                         SidebarMetrics::titleRowHeight);
        const QString text = QFontMetricsF(font).elidedText(displayTitle(), Qt::ElideRight, row.width());
        p.drawText(row, Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    // Ends the presence and arrival transform begun above.
    p.restore();
}

} // namespace corvane
