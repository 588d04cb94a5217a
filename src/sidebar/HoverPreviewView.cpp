/*
 * Paints the hover preview card for the window held in HoverPreviewModel, with a picture well on
 * top and a title row below. When the model's window changes, windowChanged swaps its single
 * ThumbnailBox connection to that window's box and repaints. The ThumbnailService hover-image
 * signal also repaints. picture() prefers the service's hover image when it belongs to this window
 * and falls back to the box's image. paintEvent draws nothing while the model has no window, and
 * shows the big app icon when no picture exists.
 */
#include "sidebar/HoverPreviewView.h"

#include "core/AppIcons.h"
#include "core/Colors.h"
#include "core/ContinuousCorners.h"
#include "sidebar/HoverPreviewModel.h"
#include "sidebar/SidebarPainting.h"
#include "windows/ThumbnailService.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace corvane {

namespace {

constexpr double pictureRadius = 10;
constexpr double cardRadius = 14;
constexpr double iconSize = 96;
constexpr double rowIconSize = 22;

QFont pixelFont(int pixelSize, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

HoverPreviewView::HoverPreviewView(HoverPreviewModel& model, ThumbnailService& thumbnails, AppIcons& icons,
                                   QWidget* parent)
    : QWidget(parent), m_model(model), m_thumbnails(thumbnails), m_icons(icons) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&m_model, &HoverPreviewModel::windowChanged, this, &HoverPreviewView::windowChanged);
    connect(&m_thumbnails, &ThumbnailService::hoverImageChanged, this, qOverload<>(&QWidget::update));
    windowChanged();
}

HoverPreviewView::~HoverPreviewView() {
    disconnect(m_boxConnection);
}

void HoverPreviewView::windowChanged() {
    // Cutting the old box's connection before dropping it keeps a box for another window from
    // repainting this view.
    disconnect(m_boxConnection);
    m_box.reset();
    if (const auto& window = m_model.window()) {
        m_box = m_thumbnails.box(window->windowID);
        m_boxConnection =
            connect(m_box.get(), &ThumbnailBox::imageChanged, this, qOverload<>(&QWidget::update));
    }
    update();
}

std::optional<QImage> HoverPreviewView::picture() const {
    const auto& window = m_model.window();
    if (!window)
        return std::nullopt;
    // The hover image is used only when its id matches the shown window, so a stale hover picture
    // of another window is never drawn here.
    if (m_thumbnails.hoverImageID() == window->windowID && m_thumbnails.hoverImage())
        return m_thumbnails.hoverImage();
    if (m_box && m_box->image())
        return m_box->image();
    return std::nullopt;
}

QString HoverPreviewView::displayTitle(const WindowInfo& window) {
    // An untitled window shows its program's name instead.
    return window.title.isEmpty() ? window.appName : window.title;
}

QString HoverPreviewView::stateText(const WindowInfo& window) {
    if (window.isMinimized)
        return QStringLiteral("Minimized");
    if (window.isAppHidden)
        return QStringLiteral("Hidden");
    return {};
}

void HoverPreviewView::paintEvent(QPaintEvent*) {
    const auto& window = m_model.window();
    if (!window)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF content = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // This is clamped at zero, so a card shorter than the title row and spacing gets an empty well
    // rather than a negative height.
    const double pictureHeight = std::max(0.0, content.height() - spacing - titleRowHeight);
    const QRectF pictureArea(content.left(), content.top(), content.width(), pictureHeight);
    const std::optional<QIcon> icon =
        m_icons.appIconForWindow(window->windowID, window->pid, window->bundleID);

    // The picture area: a dark rounded well holding the picture fitted in, else the big icon.
    const QPainterPath well = continuousRoundedRect(pictureArea, pictureRadius);
    painter.fillPath(well, QColor(0, 0, 0, 64));
    painter.save();
    painter.setClipPath(well);
    if (const std::optional<QImage> image = picture(); image && !image->isNull()) {
        // The image is fitted inside the well and centred. For example, a 1600×1000 image in a
        // 300×150 well is limited by height and drawn 240×150, with 30 px free at each side.
        QSizeF fitted = QSizeF(image->size()).scaled(pictureArea.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(pictureArea.center());
        painter.drawImage(target, *image);
    } else if (icon) {
        QRectF target(0, 0, iconSize, iconSize);
        target.moveCenter(pictureArea.center());
        // The fallback icon is always 96 px and centred, and the well's clip cuts it if the well
        // is smaller.
        icon->paint(&painter, target.toRect());
    }
    // Restoring drops the well's clip, so the title row below is not cut away.
    painter.restore();

    // The title row: icon, then the title over the program's name and state.
    const QRectF row(content.left(), pictureArea.bottom() + spacing, content.width(), titleRowHeight);
    double x = row.left();
    if (icon) {
        const QRectF iconRect(x, row.center().y() - rowIconSize / 2, rowIconSize, rowIconSize);
        icon->paint(&painter, iconRect.toRect());
        // The text starts after the icon and one spacing, or at the row's left edge when there is
        // no icon.
        x += rowIconSize + spacing;
    }
    const double textWidth = std::max(0.0, row.right() - x);
    const QFont titleFont = pixelFont(13, QFont::DemiBold);
    const QFont detailFont = pixelFont(11, QFont::Normal);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF detailMetrics(detailFont);
    // The title and detail lines, with a 1 px gap between them, form one block centred vertically
    // in the row.
    const double textHeight = titleMetrics.height() + 1 + detailMetrics.height();
    const double top = row.center().y() - textHeight / 2;

    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(text);
    painter.setFont(titleFont);
    painter.drawText(QRectF(x, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(displayTitle(*window), Qt::ElideMiddle, textWidth));

    QString detail = window->appName;
    if (const QString state = stateText(*window); !state.isEmpty())
        detail += QStringLiteral(" \u00B7 ") + state;
    painter.setPen(secondaryColor(text));
    painter.setFont(detailFont);
    painter.drawText(QRectF(x, top + titleMetrics.height() + 1, textWidth, detailMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics.elidedText(detail, Qt::ElideRight, textWidth));

    // A hairline just inside the card's edge.
    SidebarPainting::strokeInside(painter, rect(), cardRadius, SidebarPainting::withAlpha(Qt::white, 0.12),
                                  0.5);
}

} // namespace corvane
