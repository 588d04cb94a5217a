/*
 * Draws and handles one row of the shelf list, standing for either the Tray or a folder on disk.
 * Each paint works out a Layout: a symbol at the left, then, from the right edge, an accent dot
 * while a floating panel for this source is open and a count badge while the Tray holds files,
 * with the elided name in the space left over. A left click opens the source's shelf panel. The
 * context menu toggles the floating window, opens the folder or empties the Tray. Only the Tray
 * row accepts dropped local files, handing them to FileShelf.
 */
#include "shelf/ShelfRow.h"

#include "core/ContinuousCorners.h"
#include "core/Settings.h"
#include "platform/SystemShell.h"
#include "shelf/FileContextMenu.h"
#include "shelf/FileShelf.h"
#include "shelf/FileShelfController.h"
#include "shelf/ShelfFont.h"
#include "shelf/ShelfPath.h"
#include "shelf/ShelfSymbol.h"
#include "shelf/ShelfTransfer.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include <cmath>

namespace corvane {

namespace {

// Pixel measures of the row layout: side insets, gaps between parts, the symbol's box, the
// floating dot, and the badge's padding and size.
constexpr qreal inset = 5;
constexpr qreal spacing = 5;
constexpr qreal symbolWidth = 13;
constexpr qreal minimumGap = 2;
constexpr qreal dotSide = 4;
constexpr qreal badgeInset = 4;
constexpr qreal badgeMinWidth = 14;
constexpr qreal badgeHeight = 12;

// Folders show in a fixed blue whatever the accent.
const QColor folderBlue = QColor::fromRgbF(0.27f, 0.6f, 0.98f, 1.0f);

} // namespace

ShelfRow::ShelfRow(ShelfSource source, const ShelfServices& services, QColor accent, qreal width,
                   QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_services(services), m_accent(std::move(accent)),
      m_width(width) {
    setAcceptDrops(true);
    // The row's size is fixed to its width and rowHeight, so the list can't stretch it;
    // setRowWidth resets it.
    setFixedSize(sizeHint());
    setToolTip(m_source.isTray() ? QStringLiteral("Tray — drop files here, click to see them")
                                 : name() + QStringLiteral(" — click to see files"));
    // The count and the menu follow the Tray as it changes.
    if (m_source.isTray())
        connect(&m_services.files, &FileShelf::trayChanged, this, qOverload<>(&QWidget::update));
}

void ShelfRow::setAccent(const QColor& accent) {
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void ShelfRow::setRowWidth(qreal width) {
    if (width == m_width)
        return;
    m_width = width;
    setFixedSize(sizeHint());
    update();
}

QSize ShelfRow::sizeHint() const {
    // The fractional width is rounded, so 180.6 gives 181.
    return QSize(static_cast<int>(std::lround(m_width)), rowHeight);
}

QString ShelfRow::name() const {
    return m_source.isTray() ? QStringLiteral("Tray") : shelfDisplayName(m_source.path);
}

QString ShelfRow::symbolName() const {
    if (m_targeted)
        return QStringLiteral("tray.and.arrow.down.fill");
    return m_source.isTray() ? QStringLiteral("tray.fill") : QStringLiteral("folder.fill");
}

std::optional<qsizetype> ShelfRow::badgeCount() const {
    // A folder or an empty Tray has no count, so neither the badge nor the Empty Tray item shows.
    if (!m_source.isTray() || m_services.files.tray().isEmpty())
        return std::nullopt;
    return m_services.files.tray().size();
}

bool ShelfRow::showsFloatingDot() const {
    return m_services.panels.hasFloatingPanel(m_source);
}

std::unique_ptr<QMenu> ShelfRow::makeContextMenu() {
    auto menu = std::make_unique<QMenu>();
    const QString floatingTitle = showsFloatingDot() ? QStringLiteral("Close Floating Window")
                                                     : QStringLiteral("Open as Floating Window");
    menu->addAction(floatingTitle, this, &ShelfRow::toggleFloating);
    if (!m_source.isTray()) {
        const QString path = m_source.path;
        // A failure to open is reported through the panel controller, with a message built from
        // the path.
        menu->addAction(QStringLiteral("Open in File Manager"), this, [this, path] {
            const ShellOutcome outcome = m_services.shell.openUrl(QUrl::fromLocalFile(path).toString());
            if (outcome.failure)
                m_services.panels.reportFailure(folderFailureMessage(path, *outcome.failure));
        });
    }
    if (badgeCount())
        menu->addAction(QStringLiteral("Empty Tray"), this, [this] { m_services.files.clearTray(); });
    return menu;
}

void ShelfRow::toggleFloating() {
    FileShelfController& controller = m_services.panels;
    // Opening a floating panel closes any popover first; either way the row repaints because its
    // floating dot changes.
    if (controller.hasFloatingPanel(m_source)) {
        controller.closeFloating(m_source);
    } else {
        controller.closePopover();
        controller.openFloating(m_source);
    }
    update();
}

void ShelfRow::setHovered(bool hovered) {
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    update();
}

void ShelfRow::setTargeted(bool targeted) {
    if (targeted == m_targeted)
        return;
    m_targeted = targeted;
    update();
}

void ShelfRow::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void ShelfRow::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void ShelfRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Only a left press is remembered, so a release counts as a click only after a press on this
    // row.
    m_pressed = true;
    event->accept();
}

void ShelfRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    event->accept();
    // A click is a press and a release over the row; dragging off the row before letting go is not.
    if (rect().contains(event->position().toPoint()))
        m_services.actions.showShelfPanel(m_source);
}

void ShelfRow::dragEnterEvent(QDragEnterEvent* event) {
    // Only the Tray takes files; a folder row neither highlights nor accepts them.
    if (!m_source.isTray() || localFileUrls(*event->mimeData()).isEmpty())
        return event->ignore();
    setTargeted(true);
    event->acceptProposedAction();
}

void ShelfRow::dragLeaveEvent(QDragLeaveEvent* event) {
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void ShelfRow::dropEvent(QDropEvent* event) {
    // The highlight is cleared before the checks, so it goes away even when the drop is refused.
    setTargeted(false);
    const QList<QUrl> files = localFileUrls(*event->mimeData());
    if (!m_source.isTray() || files.isEmpty())
        return event->ignore();
    m_services.files.addToTray(files);
    event->acceptProposedAction();
}

void ShelfRow::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = makeContextMenu();
    // exec runs until the menu closes, and the unique_ptr then deletes the menu.
    menu->exec(event->globalPos());
}

ShelfRow::Layout ShelfRow::layout() const {
    Layout layout;
    const QRectF bounds(0, 0, m_width, rowHeight);
    const QRectF content = bounds.adjusted(inset, 0, -inset, 0);
    qreal left = content.left();
    qreal right = content.right();

    // The symbol's box is 13 wide; the symbol itself is drawn at about its font's size.
    const qreal symbolSide = 10;
    // The 10-pixel symbol sits centred in its 13-wide box: x starts at 6.5 with the inset of 5,
    // and y at (rowHeight-10)/2.
    layout.symbol =
        QRectF(left + (symbolWidth - symbolSide) / 2, (rowHeight - symbolSide) / 2, symbolSide, symbolSide);
    left += symbolWidth + spacing;

    // The trailing marks stand at the right edge; the name takes what is left.
    if (showsFloatingDot()) {
        layout.dot = QRectF(right - dotSide, (rowHeight - dotSide) / 2, dotSide, dotSide);
        right -= dotSide + spacing;
    }
    if (const auto count = badgeCount()) {
        layout.badgeText = QString::number(*count);
        // The badge fits its number plus 4 on each side but is never under 14 wide, so a single
        // digit still gets a round capsule.
        const qreal width = std::max(
            badgeMinWidth, QFontMetricsF(badgeFont()).horizontalAdvance(layout.badgeText) + 2 * badgeInset);
        layout.badge = QRectF(right - width, (rowHeight - badgeHeight) / 2, width, badgeHeight);
        right -= width + spacing;
    }
    // Worked through for a 200-wide row showing the dot and no badge: the content runs from 5 to
    // 195 and the name starts at 23. The dot takes 191 to 195 and leaves right at 186, and after
    // this gap the name spans 23 to 179.
    right -= minimumGap + spacing;
    // A row that is too narrow gives the name zero width rather than a negative one.
    layout.name = QRectF(left, 0, std::max<qreal>(0, right - left), rowHeight);
    return layout;
}

QFont ShelfRow::nameFont() const {
    // Sizes go through shelfFont so the 10 and 8.5 pixel sizes are kept fractional.
    return shelfFont(*this, 10, QFont::Medium);
}

QFont ShelfRow::badgeFont() const {
    return shelfFont(*this, 8.5, QFont::Bold);
}

QString ShelfRow::shownName() const {
    // Text too long for the name's width from layout ends in an ellipsis.
    return QFontMetricsF(nameFont())
        .elidedText(corvane::shownName(name()), Qt::ElideRight, layout().name.width());
}

void ShelfRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);

    QColor background = Qt::transparent;
    // Drop targeting takes precedence over hover: the fill is 25% of the accent, or else 10% of
    // the text colour.
    if (m_targeted) {
        background = m_accent;
        background.setAlphaF(0.25f);
    } else if (m_hovered) {
        background = text;
        background.setAlphaF(0.1f);
    }
    // With no highlight nothing is filled, and the row shows its parent's background.
    if (background.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawPath(continuousRoundedRect(QRectF(0, 0, m_width, rowHeight), 5));
    }

    const Layout parts = layout();
    // The Tray's symbol takes the accent; folders always use folderBlue.
    drawShelfSymbol(painter, symbolName(), parts.symbol, m_source.isTray() ? m_accent : folderBlue);
    if (parts.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawEllipse(*parts.dot);
    }
    if (parts.badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_accent);
        painter.drawPath(continuousCapsule(*parts.badge));
        painter.setFont(badgeFont());
        painter.setPen(Qt::white);
        painter.drawText(*parts.badge, Qt::AlignCenter, parts.badgeText);
    }
    painter.setFont(nameFont());
    painter.setPen(text);
    painter.drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName());
}

} // namespace corvane
