/*
 * Draws one file row and turns pointer actions on it into calls on the shared list model. Hover
 * sets the model's hovered id, presses and releases drive click selection, a double click opens
 * the file, a move past dragThreshold drags the selected files out, and the right button builds
 * the file menu for the selection. Selection and hover live in the model, not the row; every row
 * repaints on the model's selectionChanged and hoveredChanged and asks the model at paint time.
 * The row keeps its id apart from its file, so the list can hand it another file through setFile,
 * which then forgets any pending press.
 */
#include "shelf/FileRowView.h"

#include "core/Colors.h"
#include "core/ContinuousCorners.h"
#include "shelf/FileContextMenu.h"
#include "shelf/FileShelf.h"
#include "shelf/RelativeAge.h"
#include "shelf/ShelfFont.h"
#include "shelf/ShelfListModel.h"
#include "shelf/ShelfPath.h"
#include "shelf/ShelfTransfer.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Holding either Shift or Control makes a press a selection edit rather than a plain pick.
constexpr auto selectingModifiers = Qt::ShiftModifier | Qt::ControlModifier;

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// The icon is looked up once here and again only when setFile brings a changed file.
FileRowView::FileRowView(ShelfFile file, ShelfListModel& model, FileShelf& shelf, SystemShell& shell,
                         FileListActions actions, QWidget* parent)
    : QWidget(parent), m_file(std::move(file)), m_model(model), m_shelf(shelf), m_shell(shell),
      m_actions(std::move(actions)), m_icon(shelf.icons().icon(m_file)) {
    m_id = m_file.id();
    setFixedHeight(rowHeight);
    setMouseTracking(true);
    setToolTip(shownName(m_id));
    connect(&m_model, &ShelfListModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&m_model, &ShelfListModel::hoveredChanged, this, qOverload<>(&QWidget::update));
}

// An equal file changes nothing. A changed file with the same path refreshes the icon and repaint
// but keeps the press and tooltip.
void FileRowView::setFile(ShelfFile file) {
    if (file == m_file)
        return;
    m_file = std::move(file);
    if (m_file.id() != m_id) {
        // Another file in this row: a press on the one before does not drag this one.
        m_id = m_file.id();
        m_pressAt.reset();
        setToolTip(shownName(m_id));
    }
    m_icon = m_shelf.icons().icon(m_file);
    update();
}

void FileRowView::setAccent(const QColor& accent) {
    m_accent = accent;
    update();
}

bool FileRowView::isSelected() const {
    return m_model.selection().contains(m_id);
}

bool FileRowView::isHovered() const {
    return m_model.hoveredID() == m_id;
}

QString FileRowView::ageLabel() const {
    return relativeAgeLabel(m_file.date, QDateTime::currentDateTime());
}

QFont FileRowView::nameFont() const {
    return shelfFont(*this, 11.5);
}

// White at 80% on the accent-filled selection; otherwise the secondary text colour at 70% of its
// alpha.
QColor FileRowView::ageColor() const {
    if (isSelected())
        return withAlpha(Qt::white, 0.8);
    QColor color = secondaryColor(palette().color(QPalette::WindowText));
    color.setAlphaF(color.alphaF() * 0.7f);
    return color;
}

QFont FileRowView::ageFont() const {
    return shelfFont(*this, 9.5);
}

void FileRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A file that no longer exists is drawn at 40% opacity, background included.
    painter.setOpacity(m_file.exists ? 1.0 : 0.4);
    const bool selected = isSelected();
    const QColor text = palette().color(QPalette::WindowText);
    const QPainterPath shape = continuousRoundedRect(QRectF(rect()), 6);
    if (selected)
        painter.fillPath(shape, m_accent);
    else if (isHovered())
        painter.fillPath(shape, withAlpha(text, 0.09));

    const QRectF content = QRectF(rect()).adjusted(6, 0, -6, 0);
    // An 18 px icon centred on the row: in a 24 px row its top is at 3.
    const QRectF iconBox(content.left(), content.center().y() - 9, 18, 18);
    m_icon.paint(&painter, iconBox.toRect());

    const QFont ageFont = this->ageFont();
    const QString age = ageLabel();
    // An empty age takes no width, so the name can reach the right edge less the 7 px gap.
    const qreal ageWidth = age.isEmpty() ? 0 : QFontMetricsF(ageFont).horizontalAdvance(age);
    const QRectF ageBox(content.right() - ageWidth, content.top(), ageWidth, content.height());

    const QFont nameFont = this->nameFont();
    painter.setFont(nameFont);
    painter.setPen(selected ? QColor(Qt::white) : text);
    // The name lies between the icon and the age with a 7 px gap on each side. In a 200 px row the
    // content spans 6 to 194 and the icon 6 to 24. With a 40 px age at 154, the name runs from 31
    // for 116 px.
    const QRectF nameBox(iconBox.right() + 7, content.top(), ageBox.left() - 7 - iconBox.right() - 7,
                         content.height());
    const QString name =
        QFontMetricsF(nameFont).elidedText(shownName(m_file.name), Qt::ElideMiddle, nameBox.width());
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);

    if (!age.isEmpty()) {
        painter.setFont(ageFont);
        painter.setPen(ageColor());
        painter.drawText(ageBox, Qt::AlignRight | Qt::AlignVCenter, age);
    }
}

void FileRowView::enterEvent(QEnterEvent* event) {
    m_model.setHoveredID(m_id);
    QWidget::enterEvent(event);
}

// Clears the hover only when nothing is hovered or it is still this row.
void FileRowView::leaveEvent(QEvent* event) {
    // When the pointer crosses to the next row, its entry may come first: leave it hovered.
    if (!m_model.hoveredID() || m_model.hoveredID() == m_id)
        m_model.setHoveredID(std::nullopt);
    QWidget::leaveEvent(event);
}

void FileRowView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressAt = event->position().toPoint();
    event->accept();
    // Called before selecting so the panel becomes key and the search field lets go of the keys.
    if (m_actions.focusList)
        m_actions.focusList();
    // A plain press on a row that is already in a selection of two or more leaves the selection
    // alone, so the whole group can be dragged. If no drag follows, the release narrows it to this
    // row.
    const bool keepsMultiSelection =
        !(event->modifiers() & selectingModifiers) && m_model.selection().size() >= 2 && isSelected();
    if (!keepsMultiSelection)
        m_model.click(m_file, event->modifiers());
}

void FileRowView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    event->accept();
    // Forgets the press so movement after the double click cannot start a drag.
    m_pressAt.reset();
    // A failed open is passed on as a message naming this file, if the panel gave a reporter.
    const ShellOutcome outcome = m_model.open(m_file);
    if (outcome.failure && m_actions.reportFailure)
        m_actions.reportFailure(openFailureMessage({m_file}, *outcome.failure));
}

void FileRowView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    // A press on a row of a multi-selection released without dragging picks that row alone.
    if (m_pressAt && !(event->modifiers() & selectingModifiers) && m_model.selection().size() >= 2 &&
        isSelected())
        m_model.click(m_file, Qt::NoModifier);
    m_pressAt.reset();
}

void FileRowView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const QPointF moved = event->position() - QPointF(*m_pressAt);
    // Distance is measured straight from the press point: a move of (2, 2) is 2.83 px and does not
    // drag, while (3, 1) is 3.16 px and does.
    if (std::hypot(moved.x(), moved.y()) <= dragThreshold)
        return;
    // Cleared before dragging so the same press cannot start a second drag.
    m_pressAt.reset();
    startDrag();
}

void FileRowView::startDrag() {
    // Puts the dragged row into the selection before the URLs are read, so a press without
    // selecting still drags this file.
    m_model.ensureSelected(m_file);
    const QList<QUrl> urls = m_model.selectedURLs();
    if (urls.isEmpty())
        return;
    // The first five icons fan out down and to the right; the rest lie under the fifth.
    const int fanned = std::min<int>(static_cast<int>(urls.size()), 5);
    const int side = 28, step = 3;
    // Each icon beyond the first adds 3 px: five icons need a 40 px square picture and one needs
    // 28.
    QPixmap picture(side + step * (fanned - 1), side + step * (fanned - 1));
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        // Painted from the last icon to the first, so the first lands on top at the corner.
        for (int i = fanned - 1; i >= 0; --i)
            m_shelf.icons().icon(urls[i]).paint(&painter, QRect(step * i, step * i, side, side));
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(fileMimeData(urls));
    drag->setPixmap(picture);
    // The pointer holds the drag by the centre of the top icon.
    drag->setHotSpot(QPoint(side / 2, side / 2));
    // Other programs may copy or link the files; nothing here ever moves or deletes them.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

void FileRowView::contextMenuEvent(QContextMenuEvent* event) {
    // Puts the clicked row into the selection first, so the menu acts on a set that includes it.
    m_model.ensureSelected(m_file);
    const std::unique_ptr<QMenu> menu =
        makeFileContextMenu(m_model.selectedFiles(), m_model.source(), m_shelf, m_shell, m_actions);
    // Runs the menu until it closes; the unique_ptr then deletes it.
    menu->exec(event->globalPos());
}

} // namespace corvane
