/*
 * Paints one clipboard item as a fixed-size card: text, link, image or files, with a black footer
 * capsule holding the item's label and optional source icon. While the card's scale is 1 it is
 * drawn once into m_picture at the screen's pixel ratio and reused; redraw drops that picture
 * whenever anything drawn changes. Hovering asks the animator to move the "hoverScale" property,
 * and every step of that scale paints directly without the picture. A left press followed by a
 * move starts a drag, while a press and release inside the card calls the choose action. The
 * context menu calls the same optional callbacks, each checked for being set.
 */
#include "clipboard/ClipCard.h"

#include "core/Animator.h"
#include "core/Colors.h"
#include "core/ContinuousCorners.h"
#include "core/Graphemes.h"
#include "core/SymbolImage.h"
#include "shelf/ShelfPath.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

namespace corvane {

namespace {

// Corner radius of the card's outline; the border's radius shrinks by its inset to stay parallel.
constexpr double radius = 12;
// How the card grows and shrinks as the pointer comes and goes.
const Motion hoverMotion = Motion::spring(0.22, 0.8);
// Computed once, when the namespace's statics are initialised.
const QColor secondary = secondaryColor(Qt::white);

QColor white(double alpha) {
    // Alpha runs 0 to 1 and is truncated to 0 to 255, so 0.35 gives 89.
    return QColor(255, 255, 255, static_cast<int>(alpha * 255));
}

QFont sized(double pixels, QFont::Weight weight = QFont::Normal) {
    QFont font = QApplication::font();
    // Rounded to whole pixels: 11.5 and 10.5 become 12 and 11.
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    font.setWeight(weight);
    return font;
}

// Draws wrapped text into `box`, at most `maxLines` lines, the last one elided when more is left.
// Answers the height used.
double drawLines(QPainter& p, const QString& text, const QFont& font, const QRectF& box, int maxLines,
                 Qt::Alignment alignment = Qt::AlignLeft) {
    // A line is drawn only if it fits within the box's height, allowing 0.5 slack. It is the last
    // line when maxLines is reached or the next line would not fit. With a 30-high box and 14-high
    // lines, the first line is not last (0+28 ≤ 30.5), but the second is (14+28 > 30.5), so it is
    // elided if text remains.
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    QStringList shown;
    while (lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The line's width must be set before its textStart and textLength are read, since
        // wrapping decides them.
        line.setLineWidth(box.width());
        if (y + metrics.height() > box.height() + 0.5)
            break;
        QString part = text.mid(line.textStart(), line.textLength());
        const bool last = lines + 1 == maxLines || y + 2 * metrics.height() > box.height() + 0.5;
        // The elided tail starts from this line and takes in all remaining text, with whitespace
        // collapsed, so newlines do not cut it short.
        if (last && line.textStart() + line.textLength() < text.size())
            part = metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, box.width());
        p.setFont(font);
        p.drawText(QRectF(box.left(), box.top() + y, box.width(), metrics.height()), alignment | Qt::AlignTop,
                   part.trimmed());
        y += metrics.height();
        ++lines;
        if (last)
            break;
    }
    layout.endLayout();
    // The height used is the count of drawn lines times the line height.
    return y;
}

} // namespace

ClipCard::ClipCard(ClipItem item, bool selected, QColor accent, std::optional<QIcon> sourceIcon,
                   QPixmap preview, Actions actions, Animator& animator, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_selected(selected), m_accent(accent),
      m_sourceIcon(std::move(sourceIcon)), m_actions(std::move(actions)), m_preview(std::move(preview)),
      m_animator(animator) {
    setFixedSize(widgetSize);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Qt reads a tooltip that looks like markup as markup: the copied text is shown as it is, tags and all
    setToolTip(Qt::convertFromPlainText(m_item.searchText(300)));
}

// Dropping the cached picture makes the next paint render the card again; update only schedules
// that paint.
void ClipCard::redraw() {
    m_picture = QPixmap();
    update();
}

void ClipCard::setPreview(const QPixmap& preview) {
    m_preview = preview;
    redraw();
}

// Repaints without dropping the picture, because paintEvent ignores it while the scale differs
// from 1.
void ClipCard::setHoverScale(double scale) {
    if (scale == m_hoverScale)
        return;
    m_hoverScale = scale;
    update();
}

void ClipCard::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // The border's alpha depends on the hover state, so the picture is redrawn as well as the
    // scale animated.
    redraw();
    m_animator.animate(*this, "hoverScale", hovered ? hoveredScale : 1.0, hoverMotion);
}

void ClipCard::resetHover() {
    m_hovered = false;
    // Jumps straight to scale 1 with no animation.
    setHoverScale(1.0);
}

void ClipCard::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    redraw();
}

void ClipCard::setAccent(const QColor& accent) {
    if (accent == m_accent)
        return;
    m_accent = accent;
    redraw();
}

bool ClipCard::event(QEvent* event) {
    // The toolkit asks for the tooltip of the card the pointer came to rest on; a search may have
    // moved it away (or out of the row) since, and another card under the pointer. Its text is
    // never shown over another card.
    if (event->type() == QEvent::ToolTip &&
        (!isVisible() || !rect().contains(mapFromGlobal(QCursor::pos())))) {
        QToolTip::hideText();
        event->ignore();
        // Returning true keeps QWidget::event from showing this card's tooltip.
        return true;
    }
    return QWidget::event(event);
}

void ClipCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Growing or shrinking under the pointer, it is drawn at each step.
    if (m_hoverScale != 1.0) {
        paintCard(painter);
        return;
    }
    const double ratio = devicePixelRatioF();
    // The picture is also rebuilt when the pixel ratio changes, as when the window moves to
    // another screen.
    if (m_picture.isNull() || m_picture.devicePixelRatio() != ratio) {
        // Sized in device pixels: a 2.0 ratio doubles each side.
        m_picture = QPixmap(size() * ratio);
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter picture(&m_picture);
        paintCard(picture);
    }
    painter.drawPixmap(0, 0, m_picture);
}

void ClipCard::paintCard(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Smooth pixmap scaling matters only while the card is scaled.
    p.setRenderHint(QPainter::SmoothPixmapTransform, m_hoverScale != 1.0);
    const QRectF bounds = cardRect();
    const QPointF centre = bounds.center();
    p.translate(centre);
    p.scale(m_hoverScale, m_hoverScale);
    // Scaling about the centre makes the card grow evenly on all sides.
    p.translate(-centre);
    const QPainterPath outline = continuousRoundedRect(bounds, radius);
    p.save();
    // Content is clipped so its corners follow the rounded outline.
    p.setClipPath(outline);
    paintContent(p, bounds);
    paintFooter(p, bounds);
    p.restore();

    // The border lies inside the card's outline.
    const double width = m_selected ? 3 : 1;
    const QColor color = m_selected ? m_accent : white(m_hovered ? 0.35 : 0.1);
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so insetting by half its width keeps the stroke inside. A
    // 3-wide selected border is inset 1.5 with radius 10.5.
    const double inset = width / 2;
    p.drawPath(continuousRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius - inset));
}

void ClipCard::paintContent(QPainter& p, const QRectF& bounds) {
    // Leaves a 12-pixel margin on each side.
    const QRectF inner = bounds.adjusted(12, 12, -12, -12);
    switch (m_item.kind) {
    case ClipItem::Kind::text:
        p.fillRect(bounds, white(0.08));
        p.setPen(Qt::white);
        // At most 400 graphemes and 7 lines of text.
        drawLines(p, leftGraphemes(m_item.text, 400), sized(11.5), inner, 7);
        break;
    case ClipItem::Kind::link: {
        p.fillRect(bounds, white(0.08));
        p.drawPixmap(QPointF(inner.left(), inner.top()),
                     symbolImage("link", m_accent, 18, devicePixelRatioF()));
        const QString address = m_item.link.toString(QUrl::FullyEncoded);
        // An address with no host falls back to showing the whole address as its heading.
        const QString host = m_item.link.host().isEmpty() ? address : m_item.link.host();
        const QFont hostFont = sized(13, QFont::DemiBold);
        p.setPen(Qt::white);
        p.setFont(hostFont);
        // The heading sits below the 18-pixel link symbol plus a 6-pixel gap.
        const double hostTop = inner.top() + 18 + 6;
        const QFontMetricsF metrics(hostFont);
        p.drawText(QRectF(inner.left(), hostTop, inner.width(), metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(host, Qt::ElideRight, inner.width()));
        p.setPen(secondary);
        drawLines(
            p, address, sized(10.5),
            QRectF(inner.left(), hostTop + metrics.height() + 6, inner.width(), inner.bottom() - hostTop), 3);
        break;
    }
    case ClipItem::Kind::image:
        p.fillRect(bounds, white(0.9));
        if (!m_preview.isNull())
            p.drawPixmap(QPointF(bounds.center().x() - m_preview.width() / 2.0,
                                 bounds.center().y() - m_preview.height() / 2.0),
                         m_preview);
        break;
    case ClipItem::Kind::files: {
        p.fillRect(bounds, white(0.08));
        if (m_item.files.isEmpty())
            break;
        const QFileInfo first(m_item.files.first());
        // A folder copied as "…/name/" is still called by its name.
        QString name = shelfDisplayName(first.filePath());
        if (m_item.files.size() > 1)
            name += QStringLiteral(" +") + QString::number(m_item.files.size() - 1);
        const QFont font = sized(11, QFont::Medium);
        // Estimates the name's line count as its width over the inner width (card width less 24),
        // capped at 2. A 150-wide name in 100 takes ceil(1.5) = 2 lines.
        const double textHeight =
            std::min(2.0, std::ceil(QFontMetricsF(font).horizontalAdvance(name) / (bounds.width() - 24))) *
            QFontMetricsF(font).height();
        const QRectF area = bounds.adjusted(12, 0, -12, -26);
        // Centres the 52-pixel icon, an 8-pixel gap and the text as one block; the text starts at
        // top+60.
        const double top = area.center().y() - (52 + 8 + textHeight) / 2;
        const QIcon icon = QFileIconProvider().icon(first);
        p.drawPixmap(QPointF(area.center().x() - 26, top), icon.pixmap(52, 52));
        p.setPen(Qt::white);
        drawLines(p, name, font, QRectF(area.left(), top + 60, area.width(), area.bottom() - top - 60), 2,
                  Qt::AlignHCenter);
        break;
    }
    }
}

void ClipCard::paintFooter(QPainter& p, const QRectF& bounds) {
    const QFont font = sized(11, QFont::DemiBold);
    const QString caption = m_item.label();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(caption);
    const bool withIcon = m_sourceIcon.has_value() && !m_sourceIcon->isNull();
    // Each side gets 9 of padding, and an icon adds 14 plus a 5 gap. A 60-wide label with an icon
    // gives 9+19+60+9 = 97.
    const double width = 9 + (withIcon ? 14 + 5 : 0) + textWidth + 9;
    // The capsule is 24 high and 8 above the card's bottom; a radius of 12 makes its ends fully
    // round.
    const QRectF capsule(bounds.center().x() - width / 2, bounds.bottom() - 8 - 24, width, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, static_cast<int>(0.65 * 255)));
    p.drawRoundedRect(capsule, 12, 12);
    double x = capsule.left() + 9;
    if (withIcon) {
        p.drawPixmap(QPointF(x, capsule.center().y() - 7), m_sourceIcon->pixmap(14, 14));
        x += 14 + 5;
    }
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(QRectF(x, capsule.top(), textWidth + 1, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter,
               caption);
}

void ClipCard::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void ClipCard::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void ClipCard::hideEvent(QHideEvent* event) {
    // A card scrolled or filtered out of view is no longer under the pointer, and keeps no picture
    // (one hidden with the strip stays as it was).
    setHovered(false);
    // isHidden is true only when this card itself was hidden, not when an ancestor was.
    if (isHidden())
        m_picture = QPixmap();
    QWidget::hideEvent(event);
}

void ClipCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ClipCard::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressedAt &&
        (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the press means each press starts at most one drag, and its release no longer
        // counts as a click.
        m_pressedAt.reset();
        startDrag();
    }
}

void ClipCard::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press still pending, so moving past the drag distance cancels it.
    const bool click = m_pressedAt.has_value() && event->button() == Qt::LeftButton;
    m_pressedAt.reset();
    if (click && cardRect().contains(event->position().toPoint()) && m_actions.choose)
        m_actions.choose();
}

void ClipCard::startDrag() {
    auto* mime = new QMimeData;
    switch (m_item.kind) {
    case ClipItem::Kind::text:
        mime->setText(m_item.text);
        break;
    case ClipItem::Kind::link:
        // A link goes out both as a URL and as its encoded text.
        mime->setUrls({m_item.link});
        mime->setText(m_item.link.toString(QUrl::FullyEncoded));
        break;
    case ClipItem::Kind::image:
        mime->setImageData(m_item.fullImage());
        break;
    case ClipItem::Kind::files:
        // One file goes out, as one card stands for it.
        if (!m_item.files.isEmpty())
            mime->setUrls({QUrl::fromLocalFile(m_item.files.first())});
        break;
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The drag image is the card itself, scaled to 105 pixels wide.
    drag->setPixmap(grab(cardRect()).scaledToWidth(105, Qt::SmoothTransformation));
    // Blocks until the drop ends, offering only a copy.
    drag->exec(Qt::CopyAction);
}

void ClipCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("Paste"), this, [this] {
        if (m_actions.choose)
            m_actions.choose();
    });
    menu.addAction(tr("Copy Only"), this, [this] {
        if (m_actions.copyOnly)
            m_actions.copyOnly();
    });
    menu.addSeparator();
    menu.addAction(tr("Delete"), this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
    // Runs the menu modally at the pointer; each action does nothing when its callback is unset.
    menu.exec(event->globalPos());
}

} // namespace corvane
