/*
 * Builds the strip's contents and places them in the sections SidebarLayout computes: workspace
 * chips with an add chip, a scrolling list of window cells, optional shelf rows, desktop chips and
 * the footer. Service and model signals lead to reload, which reconciles child widgets against the
 * current windows, workspaces and desktops. applyModel then applies the marks and relayout places
 * the widgets. The view filters events on every cell, chip and the list content, so clicks, menus,
 * drags and drops are all handled here, and m_press carries a left press until its release or
 * drag.
 */
#include "sidebar/SidebarView.h"

#include "sidebar/StripMotion.h"

#include "shelf/FileShelf.h"

#include "core/AppIcons.h"
#include "core/Settings.h"
#include "platform/Platform.h"
#include "sidebar/AddWorkspaceChip.h"
#include "sidebar/DesktopChip.h"
#include "sidebar/ListMotion.h"
#include "sidebar/NoWindowsPlaceholder.h"
#include "sidebar/PinnedFirst.h"
#include "sidebar/ReconcileWidgets.h"
#include "sidebar/SidebarFooter.h"
#include "sidebar/SidebarModel.h"
#include "sidebar/SidebarPainting.h"
#include "sidebar/StripAccent.h"
#include "sidebar/StripServices.h"
#include "sidebar/ThumbnailCell.h"
#include "sidebar/WindowContextMenu.h"
#include "sidebar/WindowDragPayload.h"
#include "sidebar/WorkspaceChip.h"
#include "sidebar/WorkspaceChipMenu.h"
#include "windows/SpacesService.h"
#include "windows/ThumbnailService.h"
#include "windows/WindowService.h"
#include "workspaces/WorkspaceManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace corvane {

using namespace SidebarPainting;

namespace {

constexpr double hairlineRadius = 14;

QRect toPixels(const QRectF& rect) {
    return QRect(static_cast<int>(std::lround(rect.left())), static_cast<int>(std::lround(rect.top())),
                 static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height())));
}

// The top-left corner of item `index` of a centred grid of `columns` columns in `area`.
QPointF gridPosition(const QRectF& area, int index, int columns, QSizeF item, double spacing) {
    // For example, 3 columns of 22-point chips with spacing 6 make a 78-point grid, which starts 5
    // points in within an 88-point area. Index 4 lands in row 1, column 1.
    const double gridWidth = columns * item.width() + (columns - 1) * spacing;
    const double left = area.left() + (area.width() - gridWidth) / 2;
    const int row = index / columns;
    const int column = index % columns;
    return {left + column * (item.width() + spacing), area.top() + row * (item.height() + spacing)};
}

} // namespace

SidebarView::SidebarView(const StripServices& services, SidebarModel& model, QWidget* parent)
    : QWidget(parent), m_services(services), m_model(model),
      m_listMotion(std::make_unique<ListMotion>(services.animator)) {
    setAttribute(Qt::WA_TranslucentBackground);

    // The scroll bars are hidden, and the content is not resized with the viewport; relayout sizes
    // it to the cells.
    m_list = new QScrollArea(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setWidgetResizable(false);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    m_listContent = new QWidget;
    // Presses, releases and context menus in the gaps between cells reach handleListPointer
    // through this filter.
    m_listContent->installEventFilter(this);
    m_list->setWidget(m_listContent);
    // The scroll area fills the widget it is given with the window colour: the list lies on the
    // panel's own material instead.
    m_listContent->setAutoFillBackground(false);
    m_emptyState = new NoWindowsPlaceholder(m_listContent);
    // Scrolling moves the cells under the pointer, so the model's cell frames are published again.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { publishCellFrames(); });

    m_addChip = new AddWorkspaceChip(this);
    connect(m_addChip, &AddWorkspaceChip::clicked, this, [this] { m_services.actions.saveCurrentWindows(); });
    m_footer = new SidebarFooter(this);
    connect(m_footer, &SidebarFooter::settingsClicked, this, [this] { m_services.actions.openSettings(); });

    auto reloadView = [this] { reload(); };
    connect(&services.windows, &WindowService::windowsChanged, this, reloadView);
    connect(&services.workspaces, &WorkspaceManager::workspacesChanged, this, reloadView);
    // A change in which workspace is restoring only changes a chip's mark, so applyModel is enough
    // and nothing is rebuilt.
    connect(&services.workspaces, &WorkspaceManager::restoringIDChanged, this, [this] { applyModel(); });
    connect(&services.spaces, &SpacesService::spacesChanged, this, reloadView);
    connect(&services.spaces, &SpacesService::currentIDChanged, this, reloadView);
    connect(&services.settings, &Settings::changed, this, reloadView);
    connect(&services.shelf.files, &FileShelf::foldersChanged, this, reloadView);
    connect(&services.shelf.files, &FileShelf::trayChanged, this, reloadView);
    connect(&model, &SidebarModel::hoveredIDChanged, this, [this] { applyModel(); });
    connect(&model, &SidebarModel::selectionIDChanged, this, [this] { applyModel(); });
    connect(&model, &SidebarModel::dropTargetWorkspaceChanged, this, [this] { applyModel(); });

    // The children are built before the first size hint, so the resize gets the natural size of
    // the present contents.
    reload();
    resize(sizeHint());
}

SidebarView::~SidebarView() = default;

void SidebarView::setShelfRows(QWidget* rows) {
    // Setting the same widget again does nothing. Otherwise the old rows are hidden at once and
    // deleted from the event loop.
    if (rows == m_shelfRows)
        return;
    if (m_shelfRows) {
        m_shelfRows->hide();
        m_shelfRows->deleteLater();
    }
    m_shelfRows = rows;
    // The view adopts the rows as a child, and relayout then places or hides them according to the
    // shelf row count.
    if (rows)
        rows->setParent(this);
    relayout();
}

void SidebarView::reload() {
    const Settings& settings = m_services.settings;
    // The metrics are computed first because the rebuilds, the size hint and the layout all read
    // m_metrics.
    m_metrics = SidebarMetrics::current(m_services);
    m_accent = stripAccent(settings);
    m_visible = shownWindows(m_services.windows.windows(), settings);
    // With the workspaces row off, the workspace list is emptied, so no chips are made.
    m_workspaces = m_metrics.showWorkspaces ? m_services.workspaces.workspaces() : std::vector<Workspace>{};
    m_spaces = m_metrics.spaceCount > 0 ? m_services.spaces.spaces() : std::vector<SpaceInfo>{};

    rebuildWindowCells();
    rebuildWorkspaceChips();
    rebuildDesktopChips();
    // applyModel runs after the rebuilds, so new cells and chips pick up the current hover,
    // selection, drop and restoring marks.
    applyModel();
    // This tells Qt's layout system that the size hint may have changed.
    updateGeometry();
    relayout();
    update();
}

std::shared_ptr<ThumbnailBox> SidebarView::boxFor(uint32_t windowID, bool always) const {
    // With thumbnails switched off in the preferences, cells get no picture box. always overrides
    // this for drag images.
    if (!always && !m_services.settings.showThumbnails())
        return nullptr;
    return m_services.thumbnails.box(windowID);
}

void SidebarView::rebuildWindowCells() {
    // reconcileWidgets receives a window's ID as its key and three lambdas: one that refreshes a
    // kept cell, one that makes a new cell, and one that lets a cell go.
    reconcileWidgets(
        m_cells, m_visible, [](const WindowInfo& window) { return window.windowID; },
        [this](ThumbnailCell& cell, const WindowInfo& window) {
            cell.setWindow(window);
            cell.setBox(boxFor(window.windowID, false));
            cell.setMetrics(m_metrics);
            cell.setAccent(m_accent);
        },
        [this](const WindowInfo& window) {
            auto* cell = new ThumbnailCell(window, boxFor(window.windowID, false), m_metrics, false, false,
                                           m_accent, &m_services.icons, m_listContent);
            cell->setAcceptDrops(true);
            cell->installEventFilter(this);
            cell->setAnimator(&m_services.animator);
            connect(cell, &ThumbnailCell::pictureChanged, this, &SidebarView::contentChanged);
            // New cells arrive through the list motion. Departing cells leave through it too,
            // animated only while the view is visible.
            m_listMotion->arrive(*cell);
            return cell;
        },
        [this](ThumbnailCell& cell) {
            cell.removeEventFilter(this);
            m_listMotion->leave(cell, isVisible());
        });
}

int SidebarView::shownChipCount() const {
    // The positions include the add chip after the workspaces.
    const qint64 positions = qint64(m_workspaces.size()) + 1;
    // The room plus one spacing, divided by a chip plus a spacing, counts the rows the height
    // allows. A height of 100 gives (100 - 10 + 6) / 28 = 3.43, which the ceiling makes 4 rows.
    const double room = height() - SidebarMetrics::topGap + SidebarMetrics::chipSpacing;
    const double rows = std::ceil(room / (SidebarMetrics::chipSide + SidebarMetrics::chipSpacing));
    if (!m_metrics.showWorkspaces || !(rows > 0))
        return 0;
    // The count is capped at rows times columns. With 5 workspaces, 3 columns and 1 row, only 3
    // positions show and the add chip is left out. With the row off, or no positive row count, no
    // chips show.
    return static_cast<int>(std::min<double>(double(positions), rows * m_metrics.chipsPerRow()));
}

void SidebarView::rebuildWorkspaceChips() {
    const int count = static_cast<int>(m_workspaces.size());
    m_shownChips = shownChipCount();
    // Only the workspaces that fit get chips; m_shownChips can be one more than their count, for
    // the add chip.
    const std::vector<Workspace> shown(m_workspaces.begin(),
                                       m_workspaces.begin() + std::min(m_shownChips, count));
    reconcileWidgets(
        m_chips, shown, [](const Workspace& workspace) { return workspace.id; },
        [](WorkspaceChip& chip, const Workspace& workspace) { chip.setWorkspace(workspace); },
        [this](const Workspace& workspace) {
            auto* chip = new WorkspaceChip(workspace, false, false, this);
            chip->setAnimator(&m_services.animator);
            chip->setAcceptDrops(true);
            chip->installEventFilter(this);
            return chip;
        },
        [this](WorkspaceChip& chip) { StripMotion::leave(m_services.animator, chip, false); });
    // The add chip shows only when every workspace and the extra position all fit.
    m_addChip->setVisible(m_metrics.showWorkspaces && m_shownChips == count + 1);
}

void SidebarView::rebuildDesktopChips() {
    const std::optional<uint64_t> current = m_services.spaces.currentID();
    // The current-desktop mark and the accent are applied both to new chips and to kept ones.
    const auto mark = [this, current](DesktopChip& chip, const SpaceInfo& space) {
        chip.setCurrent(current == space.id);
        chip.setAccent(m_accent);
    };
    reconcileWidgets(
        m_desktopChips, m_spaces, [](const SpaceInfo& space) { return space.id; },
        [mark](DesktopChip& chip, const SpaceInfo& space) {
            chip.setSpace(space);
            mark(chip, space);
        },
        [this, mark](const SpaceInfo& space) {
            auto* chip =
                new DesktopChip(space, false, m_accent, m_services.platform.desktops->hasOverview(), this);
            chip->installEventFilter(this);
            // A new chip shows as it is; only changes move.
            mark(*chip, space);
            chip->setAnimator(&m_services.animator);
            return chip;
        },
        [this](DesktopChip& chip) { StripMotion::leave(m_services.animator, chip, false); });
}

void SidebarView::applyModel() {
    // A cell is hovered or selected when its ID equals the model's, so with no ID set, no cell is
    // marked.
    for (auto& [id, cell] : m_cells) {
        cell->setHovered(m_model.hoveredID() == id);
        cell->setSelected(m_model.selectionID() == id);
    }
    const std::optional<QUuid> restoring = m_services.workspaces.restoringID();
    for (auto& [id, chip] : m_chips) {
        chip->setTargeted(m_model.dropTargetWorkspace() == id);
        chip->setRestoring(restoring == id);
    }
    Q_EMIT contentChanged();
}

SidebarLayout SidebarView::sectionLayout() const {
    // The layout uses the view's actual size, which can differ from the size hint.
    return SidebarLayout::make(m_metrics, QSizeF(size()), static_cast<int>(m_workspaces.size()));
}

QSize SidebarView::sizeHint() const {
    const double height =
        m_metrics.panelHeight(static_cast<int>(m_visible.size()), static_cast<int>(m_workspaces.size()));
    // Both sides are rounded up to whole pixels, so a section never loses a fraction of a point.
    return QSize(static_cast<int>(std::ceil(m_metrics.panelWidth())), static_cast<int>(std::ceil(height)));
}

void SidebarView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A taller or shorter strip holds more or fewer rows of chips.
    if (shownChipCount() != m_shownChips) {
        rebuildWorkspaceChips();
        applyModel();
    }
    relayout();
}

void SidebarView::relayout() {
    const SidebarLayout layout = sectionLayout();
    const int columns = m_metrics.chipsPerRow();

    // Workspace chips, then the add chip, in one grid.
    const QSizeF chipSize(SidebarMetrics::chipSide, SidebarMetrics::chipSide);
    const int count = static_cast<int>(m_workspaces.size());
    for (int index = 0; index < std::min(m_shownChips, count); ++index) {
        // A chip widget is larger than its chip by bleed on each side, so its geometry starts
        // bleed pixels up and to the left of the grid position.
        WorkspaceChip* chip = m_chips.at(m_workspaces[static_cast<size_t>(index)].id);
        const QPointF at =
            gridPosition(layout.workspaces, index, columns, chipSize, SidebarMetrics::chipSpacing);
        chip->setGeometry(QRect(toPixels(QRectF(at, chipSize)).topLeft() -
                                    QPoint(WorkspaceChip::bleed, WorkspaceChip::bleed),
                                chip->sizeHint()));
    }
    // The add chip takes the grid position just after the last workspace.
    if (m_metrics.showWorkspaces && m_shownChips == count + 1) {
        const QPointF at =
            gridPosition(layout.workspaces, count, columns, chipSize, SidebarMetrics::chipSpacing);
        m_addChip->setGeometry(toPixels(QRectF(at, chipSize)));
    }
    int index = 0;

    // The window list: its viewport is the list section, its content as tall as its cells.
    m_list->setGeometry(toPixels(layout.windowList));
    const double listWidth = layout.windowList.width();
    // Cells are centred horizontally: the list width minus the column width, halved.
    const double cellLeft = (listWidth - m_metrics.thumbWidth) / 2;
    const double contentHeight = m_metrics.windowListHeight(static_cast<int>(m_visible.size()));
    m_listContent->resize(static_cast<int>(std::lround(listWidth)),
                          static_cast<int>(std::ceil(contentHeight)));
    const QSizeF cellSize = ThumbnailCell::cellSize(m_metrics);
    m_emptyState->setVisible(m_visible.empty());
    m_emptyState->setGeometry(toPixels(QRectF(QPointF(cellLeft, SidebarMetrics::listPadding), cellSize)));
    // Cells glide only when the list of windows changed: an insertion, a removal or a new order.
    std::vector<uint32_t> ids;
    ids.reserve(m_visible.size());
    for (const WindowInfo& window : m_visible)
        ids.push_back(window.windowID);
    // The IDs are compared with the last laid-out ones, so a reload that changes only sizes or
    // titles moves the cells without animation.
    const bool idsChanged = ids != m_laidOutIDs;
    m_laidOutIDs = std::move(ids);
    double top = SidebarMetrics::listPadding;
    for (const WindowInfo& window : m_visible) {
        ThumbnailCell* cell = m_cells.at(window.windowID);
        const QPoint at = toPixels(QRectF(QPointF(cellLeft, top), cellSize)).topLeft();
        // place animates only while the view is visible and the IDs changed; otherwise the cells
        // jump straight to their places.
        m_listMotion->place(*cell,
                            QRect(at - QPoint(ThumbnailCell::bleed, ThumbnailCell::bleed), cell->sizeHint()),
                            isVisible() && idsChanged);
        // Each cell advances by its height plus cellSpacing, matching windowListHeight. With
        // 58-point cells the tops are 4, 70 and 136.
        top += cellSize.height() + SidebarMetrics::cellSpacing;
    }

    // The shelf rows, a column wide, at the top of their section.
    if (m_shelfRows) {
        const bool shown = m_metrics.fileRowCount >= 1;
        if (shown) {
            const int hinted = m_shelfRows->sizeHint().height();
            // The rows' own hinted height is preferred. A negative hint means there is none, and
            // the section's height is used instead.
            const double height = hinted >= 0 ? hinted : layout.shelfRows.height();
            const QRectF rows(SidebarMetrics::sideInset, layout.shelfRows.top(), m_metrics.thumbWidth,
                              height);
            m_shelfRows->setGeometry(toPixels(rows));
        }
        m_shelfRows->setVisible(shown);
    }

    const QSizeF spaceSize(SidebarMetrics::spaceChipWidth, SidebarMetrics::spaceChipHeight);
    index = 0;
    for (const SpaceInfo& space : m_spaces) {
        const QPointF at =
            gridPosition(layout.spaces, index++, columns, spaceSize, SidebarMetrics::chipSpacing);
        // Desktop chips use the same column count as workspace chips, laid out in their own
        // section.
        m_desktopChips.at(space.id)->setGeometry(toPixels(QRectF(at, spaceSize)));
    }

    m_footer->setVisible(m_metrics.showFooter);
    if (m_metrics.showFooter)
        m_footer->setGeometry(toPixels(layout.footer));

    // Frames are published after every layout, so the model's hit areas follow the new positions.
    publishCellFrames();
}

void SidebarView::publishCellFrames() {
    // Starting from the key's default value, reduce adds each cell's frame keyed by its window ID.
    CellFramesKey::Value frames = CellFramesKey::defaultValue();
    // Where the cells are going, not where they are drawn: the pointer acts on those.
    for (const auto& [id, cell] : m_cells)
        CellFramesKey::reduce(frames, {{id, cellTarget(*cell)}});
    m_model.setCellFrames(std::move(frames));
    // The visible cell area is the list viewport in view coordinates.
    m_model.setVisibleCellArea(
        QRectF(m_list->viewport()->mapTo(this, QPoint(0, 0)), m_list->viewport()->size()));
    // The list may have moved under a still pointer.
    m_model.updateHover();
}

void SidebarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SidebarLayout layout = sectionLayout();
    const QColor separator = withAlpha(primary(*this), 0.12);
    // An empty separator box belongs to a section that is switched off or empty, and it is
    // skipped.
    for (const QRectF& box : {layout.workspacesSeparator, layout.filesSeparator, layout.spacesSeparator}) {
        if (box.isEmpty())
            continue;
        const double width = m_metrics.thumbWidth * 0.6;
        // The separator is a one-point capsule 60% of the column wide, centred in the separator's
        // box; an 88-point column gives 52.8 points.
        const QRectF capsule(box.center().x() - width / 2, box.center().y() - 0.5, width, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(separator);
        p.drawRoundedRect(capsule, 0.5, 0.5);
    }
    // A half-point white hairline at 12% alpha runs just inside the view's rounded edge.
    strokeInside(p, QRectF(rect()), hairlineRadius, withAlpha(Qt::white, 0.12), 0.5);
}

ThumbnailCell* SidebarView::cell(uint32_t windowID) const {
    auto it = m_cells.find(windowID);
    return it == m_cells.end() ? nullptr : it->second;
}

WorkspaceChip* SidebarView::workspaceChip(const QUuid& id) const {
    auto it = m_chips.find(id);
    return it == m_chips.end() ? nullptr : it->second;
}

QRectF SidebarView::cellTarget(const ThumbnailCell& cell) const {
    // This uses the motion's target rather than the cell's present geometry, so during an
    // animation the hits and frames refer to where the cells will end up.
    const QPointF origin = m_listContent->mapTo(this, m_listMotion->target(cell).topLeft());
    return cell.cellRect().translated(origin);
}

ThumbnailCell* SidebarView::cellAt(const QPointF& point) const {
    // A point outside the visible viewport hits no cell, even where a scrolled-out cell's frame
    // lies.
    if (!QRectF(m_list->viewport()->mapTo(this, QPoint(0, 0)), m_list->viewport()->size()).contains(point))
        return nullptr;
    for (const auto& [id, cell] : m_cells)
        if (cellTarget(*cell).contains(point))
            return cell;
    return nullptr;
}

DesktopChip* SidebarView::desktopChip(uint64_t id) const {
    auto it = m_desktopChips.find(id);
    return it == m_desktopChips.end() ? nullptr : it->second;
}

void SidebarView::ensureVisible(uint32_t windowID) {
    if (ThumbnailCell* found = cell(windowID)) {
        const QRect place = m_listMotion->target(*found);
        // Scrolls just enough to show the cell's whole target rectangle, using margins of half its
        // size around its centre.
        m_list->ensureVisible(place.center().x(), place.center().y(), place.width() / 2, place.height() / 2);
    }
}

// --- Gestures ---

bool SidebarView::dropOnWindow(uint32_t targetID, const QStringList& texts) {
    const std::vector<uint32_t> ids = WindowDragPayload::windowIDs(texts);
    // A drag that carries no IDs, or one dropped on the dragged window itself, does nothing and is
    // refused.
    if (ids.empty() || ids.front() == targetID)
        return false;
    WindowService& windows = m_services.windows;
    const auto& pinned = windows.pinned();
    // An unpinned target is pinned first. movePinned then receives the first dragged ID and the
    // target, and any further dragged IDs are not used here.
    if (std::find(pinned.begin(), pinned.end(), targetID) == pinned.end())
        windows.togglePin(targetID);
    windows.movePinned(ids.front(), targetID);
    return true;
}

bool SidebarView::dropOnWorkspace(const Workspace& workspace, const QStringList& texts) {
    const std::vector<uint32_t> ids = WindowDragPayload::windowIDs(texts);
    // Every dragged window is added. The drop counts as accepted when there was at least one.
    for (uint32_t id : ids)
        m_services.actions.addWindowToWorkspace(id, workspace.id);
    return !ids.empty();
}

void SidebarView::workspaceDragEntered(const QUuid& id) {
    m_model.setDropTargetWorkspace(id);
}

void SidebarView::workspaceDragLeft(const QUuid& id) {
    // A neighbour entered meanwhile keeps its mark.
    if (m_model.dropTargetWorkspace() == id)
        m_model.setDropTargetWorkspace(std::nullopt);
}

QMenu* SidebarView::makeWindowMenu(const WindowInfo& window) {
    return new WindowContextMenu(m_services, window);
}

QMenu* SidebarView::makeWorkspaceMenu(const Workspace& workspace) {
    return new WorkspaceChipMenu(m_services, workspace);
}

void SidebarView::runMenu(QMenu* menu, const QPoint& globalPosition) {
    // exec blocks until the menu closes, and the two signals bracket exactly that span.
    Q_EMIT menuTrackingChanged(true);
    menu->exec(globalPosition);
    Q_EMIT menuTrackingChanged(false);
    // The menu is deleted from the event loop after exec returns.
    menu->deleteLater();
}

void SidebarView::startWindowDrag(ThumbnailCell& cell) {
    const WindowInfo window = cell.window();
    // The drag shows the window's picture even when the list shows none.
    ThumbnailCell preview(window, boxFor(window.windowID, true), m_metrics, false, false, m_accent,
                          &m_services.icons);
    preview.setAttribute(Qt::WA_DontShowOnScreen);
    const QPixmap picture = preview.grab();

    auto* drag = new QDrag(this);
    // release hands the payload to the drag, which owns its mime data.
    drag->setMimeData(WindowDragPayload::mimeData(window.windowID).release());
    drag->setPixmap(picture);
    // The hot spot is at the picture's centre, so the pointer holds the image by its middle.
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    // exec blocks until the drop or the cancel, and the model's dragging flag spans exactly that
    // time. Move is the default action.
    m_model.setDragging(true);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_model.setDragging(false);
}

bool SidebarView::eventFilter(QObject* watched, QEvent* event) {
    // The list content's own events go to the list handler; the children are matched by type.
    if (watched == m_listContent)
        return handleListPointer(*m_listContent, event);
    if (auto* found = qobject_cast<ThumbnailCell*>(watched))
        return handleCellEvent(*found, event);
    if (auto* found = qobject_cast<WorkspaceChip*>(watched))
        return handleChipEvent(*found, event);
    if (auto* found = qobject_cast<DesktopChip*>(watched))
        return handleDesktopEvent(*found, event);
    return QWidget::eventFilter(watched, event);
}

namespace {

bool isLeftPress(QEvent* event) {
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool isLeftRelease(QEvent* event) {
    return event->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
}

QPointF mousePosition(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->position();
}

QPointF globalPosition(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->globalPosition();
}

bool acceptTextDrag(QEvent* event) {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (!drag->mimeData()->hasText()) {
        drag->ignore();
        return false;
    }
    drag->acceptProposedAction();
    return true;
}

} // namespace

bool SidebarView::completesClick(QWidget& target, QEvent* event, const QRectF& hit) {
    const bool click =
        isLeftRelease(event) && m_press.target == &target && hit.contains(mousePosition(event));
    m_press = {};
    return click;
}

bool SidebarView::handleListPointer(QWidget& receiver, QEvent* event) {
    const bool mouse =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    // Only presses, releases and context menus are handled here; everything else passes on.
    if (!mouse && event->type() != QEvent::ContextMenu)
        return false;
    const QPoint local =
        mouse ? mousePosition(event).toPoint() : static_cast<QContextMenuEvent*>(event)->pos();
    // The hit is found from target frames in view coordinates, so a press between cells has no
    // hit.
    ThumbnailCell* hit = cellAt(receiver.mapTo(this, local));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!isLeftPress(event))
            return false;
        // A left press that misses every cell is still consumed but records no press.
        if (hit)
            m_press = {hit, globalPosition(event)};
        return true;
    case QEvent::MouseButtonRelease: {
        // A click needs the left press and the left release on the same cell.
        const bool click = isLeftRelease(event) && hit && m_press.target == hit;
        m_press = {};
        if (click)
            m_services.actions.focusWindow(hit->window());
        return true;
    }
    default:
        if (hit)
            runMenu(makeWindowMenu(hit->window()), static_cast<QContextMenuEvent*>(event)->globalPos());
        // A context menu away from every cell is passed on.
        return hit != nullptr;
    }
}

bool SidebarView::handleCellEvent(ThumbnailCell& cell, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        return handleListPointer(cell, event);
    case QEvent::MouseMove: {
        // The drag carries the window pressed, which may be a neighbour of the one drawn here.
        auto* move = static_cast<QMouseEvent*>(event);
        // Only a press recorded on a cell can start a drag; a press on a chip does not.
        auto* pressed = qobject_cast<ThumbnailCell*>(m_press.target.data());
        // A drag starts once the left button is held and the pointer has moved Qt's start
        // distance, measured as a Manhattan length, since the press. m_press is cleared first, so
        // the release after the drag is not a click.
        if (pressed && (move->buttons() & Qt::LeftButton) &&
            (move->globalPosition() - m_press.globalPosition).manhattanLength() >=
                QApplication::startDragDistance()) {
            m_press = {};
            startWindowDrag(*pressed);
        }
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Only text payloads are accepted; the event is consumed either way.
        acceptTextDrag(event);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The window whose place is under the pointer, wherever the cells are drawn mid-way.
        const ThumbnailCell* target = cellAt(cell.mapTo(this, drop->position()));
        // When no target frame lies under the pointer, the cell that received the event is the
        // target.
        const uint32_t targetID = (target ? *target : cell).window().windowID;
        if (dropOnWindow(targetID, WindowDragPayload::texts(*drop->mimeData())))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

bool SidebarView::handleChipEvent(WorkspaceChip& chip, QEvent* event) {
    const QUuid id = chip.workspace().id;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!isLeftPress(event))
            return false;
        // A press on the chip widget's bleed, outside chipRect, records nothing.
        if (chip.chipRect().contains(mousePosition(event)))
            m_press = {&chip, globalPosition(event)};
        return true;
    case QEvent::MouseButtonRelease: {
        if (completesClick(chip, event, chip.chipRect()))
            m_services.actions.restoreWorkspace(chip.workspace());
        return true;
    }
    case QEvent::ContextMenu:
        // A context menu opens from anywhere on the chip widget, its bleed included.
        runMenu(makeWorkspaceMenu(chip.workspace()), static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::DragEnter:
        // Only an accepted drag marks the chip as the drop target.
        if (acceptTextDrag(event))
            workspaceDragEntered(id);
        return true;
    case QEvent::DragMove:
        acceptTextDrag(event);
        return true;
    case QEvent::DragLeave:
        workspaceDragLeft(id);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The chip may go away with the workspace list changing below: act on a copy.
        const Workspace workspace = chip.workspace();
        // The mark is cleared before the drop runs, because Qt sends no DragLeave after a drop.
        workspaceDragLeft(id);
        if (dropOnWorkspace(workspace, WindowDragPayload::texts(*drop->mimeData())))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

bool SidebarView::handleDesktopEvent(DesktopChip& chip, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Any left press on a desktop chip is recorded, and the whole widget's rect counts for the
        // click.
        if (isLeftPress(event))
            m_press = {&chip, globalPosition(event)};
        return true;
    case QEvent::MouseButtonRelease: {
        if (completesClick(chip, event, chip.rect()))
            m_services.spaces.handleSpaceClick(chip.space().id, chip.space().index);
        return true;
    }
    default:
        return false;
    }
}

} // namespace corvane
