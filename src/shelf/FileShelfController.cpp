/*
 * Manages the shelf's windows: a status-area icon whose menu lists the shown sources, one reusable
 * popover that shows one source at a time near that icon, floating panels kept per source in
 * m_floating, and a preview panel made on first use. Every panel's content comes from setContent.
 * It builds a fresh list model and FileListView and wires the view's actions back here through
 * QPointer-guarded lambdas, so a callback that arrives after the controller or panel is gone does
 * nothing. Floating panels store their frame under a per-source key when moved or closed, and the
 * list of open floating sources is written out for restoreFloatingShelves. A source that is
 * already floating is raised rather than shown again.
 */
#include "shelf/FileShelfController.h"

#include "core/Animator.h"
#include "core/Colors.h"
#include "core/PanelBackground.h"
#include "core/PanelMotion.h"
#include "core/ScreenHelpers.h"
#include "core/SettingKeys.h"
#include "core/Settings.h"
#include "core/StatusItems.h"
#include "core/TrayPicture.h"
#include "platform/UserDefaults.h"
#include "runtime/Log.h"
#include "runtime/Scheduler.h"
#include "shelf/FileListGlyph.h"
#include "shelf/FileListView.h"
#include "shelf/FilePanel.h"
#include "shelf/FileShelf.h"
#include "shelf/PreviewPanel.h"
#include "shelf/ShelfHost.h"
#include "shelf/ShelfListModel.h"
#include "shelf/ShelfPath.h"
#include "shelf/ShelfRectText.h"
#include "shelf/ShelfSymbol.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace corvane {

namespace {

// Shared by the panels and the background drawn inside them.
constexpr double cornerRadius = 14;
// One above the floating panels' level, so the popover shows over them.
constexpr int popoverLevel = PanelLevel::status;
// How long the popover takes to slide and fade into place.
constexpr Seconds popoverSlide{0.14};
// The level floating panels take when the always-on-top setting is on; otherwise they sit at the
// normal level.
constexpr int floatingOnTopLevel = 3;

// The system highlight colour when the sidebar accent follows the system, the brand colour
// otherwise.
QColor shelfAccentColor(const Settings& settings) {
    return settings.sidebarAccent() == AccentChoice::system
               ? QApplication::palette().color(QPalette::Highlight)
               : brandColor();
}

// Turns a stored id back into a source: the Tray, or a folder for an absolute path. Any other text
// gives nullopt and is skipped on restore.
std::optional<ShelfSource> sourceForId(const QString& id) {
    if (id == QLatin1String("tray"))
        return ShelfSource::tray();
    if (id.startsWith(QLatin1Char('/')))
        return ShelfSource::folder(id);
    return std::nullopt;
}

} // namespace

const QString FileShelfController::floatingShelvesKey = QStringLiteral("floatingShelves");

// One defaults key per source, so each floating shelf keeps its own frame.
QString FileShelfController::frameKey(const ShelfSource& source) {
    return QStringLiteral("shelfFrame.") + source.id();
}

FileShelfController::FileShelfController(Services services) : m_services(services) {
    // Every key pressed in the application passes here first: the file panels' keys are decided
    // before the focused view (the search field) sees them.
    if (qApp)
        qApp->installEventFilter(this);
    // Open lists take a new accent at once, as the strip does.
    onSettingChange(
        m_services.settings, this,
        [this] {
            // The popover pointer may be null before the first popover; the loop below skips null
            // panels.
            const QColor accent = shelfAccentColor(m_services.settings);
            std::vector<FilePanel*> panels{m_popover.get()};
            for (const auto& [id, entry] : m_floating)
                panels.push_back(entry.second.get());
            for (FilePanel* panel : panels) {
                if (FileListView* list = panel ? panel->findChild<FileListView*>() : nullptr)
                    list->setAccent(accent);
            }
        },
        SettingKeys::sidebarAccent);
}

FileShelfController::~FileShelfController() {
    // Unregistered on destruction, so the application no longer routes events to this object.
    if (qApp)
        qApp->removeEventFilter(this);
}

PreviewPanel& FileShelfController::preview() {
    if (!m_preview) {
        // Made on first use and kept for every panel. The owner check in setContent tells which
        // panel it currently serves.
        m_preview = std::make_unique<PreviewPanel>(m_services.windowing, m_services.worker);
        // The missing PDF helper is both logged and shown to the user as a failure.
        connect(m_preview.get(), &PreviewPanel::pdfHelperMissing, this, [this] {
            qCWarning(lcApp, "Preview: PDF pages are not drawn: corvane-preview was found neither beside the "
                             "program nor in its libexec/corvane folder (set CORVANE_PREVIEW_HELPER to "
                             "its path); PDFs show their facts only");
            reportFailure(QStringLiteral("PDF pages cannot be shown: corvane-preview is not installed"));
        });
    }
    return *m_preview;
}

std::vector<ShelfSource> FileShelfController::shownSources() const {
    return shelfSources(m_services.settings, m_services.shelf);
}

// --- Status item ---

namespace {

// A menu entry's symbol, drawn in the menu's text colour so it reads in light and dark menus.
QIcon menuSymbol(const QString& name) {
    // A 32 px picture with the symbol in a 26 px box, leaving a 3 px margin.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawShelfSymbol(painter, name, QRectF(3, 3, 26, 26), QApplication::palette().color(QPalette::Text));
    painter.end();
    return QIcon(picture);
}

} // namespace

const QString FileShelfController::statusItemIdentifier = QStringLiteral("files");

bool FileShelfController::hasStatusItem() const {
    return m_services.statusItems.statusItem(statusItemIdentifier) != nullptr;
}

void FileShelfController::syncStatusItem() {
    Settings& settings = m_services.settings;
    // The icon is wanted only when its own setting is on and the Tray or the folders are shown.
    // When the state already matches, nothing is made or removed.
    const bool wanted = settings.showFilesIcon() && (settings.showTray() || settings.showFiles());
    if (wanted == hasStatusItem())
        return;
    if (!wanted) {
        m_services.statusItems.removeStatusItem(statusItemIdentifier);
        return;
    }
    // The menu is made once and kept. It is filled again each time it is about to show, so the
    // Tray count and folder list are current.
    if (!m_statusMenu) {
        m_statusMenu = std::make_unique<QMenu>();
        QMenu* menu = m_statusMenu.get();
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { rebuildStatusMenu(*menu); });
    }
    // The callback checks self first, so it does nothing if the controller is gone when the status
    // item calls it.
    QPointer<FileShelfController> self(this);
    TrayIcon& item = m_services.statusItems.makeStatusItem(statusItemIdentifier, [self] {
        if (self)
            self->m_services.settings.setShowFilesIcon(false);
    });
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        drawFileListGlyph(painter, QStringLiteral("folder"), QRectF(3, 3, 26, 26), QColor(235, 235, 235));
    }
    item.setIcon(QIcon(outlinedTrayPicture(picture)));
    item.setAccessibleName(QStringLiteral("Files & Tray"));
    item.setToolTip(QStringLiteral("Tray & folders"));
    item.setMenu(m_statusMenu.get());
}

void FileShelfController::rebuildStatusMenu(QMenu& menu) {
    menu.clear();
    for (const ShelfSource& source : shownSources()) {
        QString title;
        if (source.isTray()) {
            // An empty Tray is titled "Tray"; with 3 kept files it reads "Tray (3)".
            const qsizetype n = m_services.shelf.tray().size();
            title = n == 0 ? QStringLiteral("Tray") : QStringLiteral("Tray (%1)").arg(n);
        } else {
            // An ampersand in a folder's name is the name's, not a shortcut mark.
            title = shownName(shelfDisplayName(source.path)).replace(QLatin1Char('&'), QStringLiteral("&&"));
        }
        menu.addAction(
            menuSymbol(source.isTray() ? QStringLiteral("tray.fill") : QStringLiteral("folder.fill")), title,
            this, [this, source] { togglePopover(source); });
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("Files Settings…"), this, [this] { m_services.host.openFilesSettings(); });
}

void FileShelfController::togglePopover(const ShelfSource& source) {
    if (!hasStatusItem())
        return;
    // Under the icon where the tray says where it sits; where it does not, the pointer that just
    // chose the entry is beside it.
    const QRect icon = m_services.statusItems.statusItem(statusItemIdentifier)->geometry();
    const QPointF pointer = m_services.screens.pointerLocation();
    // An empty geometry means the tray did not report where the icon is; a 24 px box centred on
    // the pointer stands in for it.
    const std::optional<QRectF> frame = icon.isEmpty()
                                            ? popoverFrame(QRectF(pointer.x() - 12, pointer.y() - 12, 24, 24))
                                            : popoverFrameBeside(icon);
    if (!frame)
        return;
    // The menu closes meanwhile.
    QPointer<FileShelfController> self(this);
    // Presents 0.06 s later with no slide offset, so the popover starts 6 px higher. The handle is
    // kept in m_menuChoice.
    m_menuChoice = m_services.scheduler.schedule(Seconds(0.06), [self, source, frame = *frame] {
        if (self)
            self->present(source, frame, 0);
    });
}

// --- Popover ---

std::optional<QRectF> FileShelfController::popoverFrame(const QRectF& anchor) const {
    // Uses the screen holding the anchor's centre, else the main screen. With neither, there is no
    // frame.
    std::optional<ScreenInfo> screen;
    for (const ScreenInfo& candidate : m_services.screens.screens()) {
        if (pointInRect(anchor.center(), candidate.frame)) {
            screen = candidate;
            break;
        }
    }
    if (!screen)
        screen = m_services.screens.mainScreen();
    if (!screen)
        return std::nullopt;
    const QRectF visible = topLeftVisibleFrame(*screen);
    // Centred on the anchor, then clamped so the popover stays at least 8 px inside both side
    // edges of the visible area.
    double x = anchor.center().x() - popoverWidth / 2;
    x = std::max(x, visible.left() + 8);
    x = std::min(x, visible.right() - popoverWidth - 8);
    // Under a tray at the top of the screen, over one at the bottom.
    const bool trayAtBottom = anchor.center().y() > screen->frame.center().y();
    const double y = trayAtBottom ? visible.bottom() - popoverHeight - 6 : visible.top() + 6;
    // Rounded to whole pixels, since the panel frame is set from integer geometry.
    return QRectF(std::round(x), std::round(y), popoverWidth, popoverHeight);
}

std::optional<QRectF> FileShelfController::popoverFrameBeside(const QRectF& icon) const {
    std::optional<QRectF> frame = popoverFrame(icon);
    // A tray whose panel does not keep windows off its edge would have the popover over the icon.
    if (frame && frame->intersects(icon)) {
        // The popover is moved off the icon to its own side: 6 px under the icon if it lies lower,
        // otherwise 6 px above.
        if (frame->center().y() > icon.center().y())
            frame->moveTop(icon.bottom() + 6);
        else
            frame->moveBottom(icon.top() - 6);
    }
    return frame;
}

void FileShelfController::showPopover(const ShelfSource& source, const QRectF& anchor) {
    // Shown straight at the anchor's frame with no sideways offset, so it starts 6 px higher and
    // slides down.
    if (const std::optional<QRectF> frame = popoverFrame(anchor))
        present(source, *frame, 0);
}

bool FileShelfController::isPopoverShown() const {
    // True only while the panel is visible and a source is recorded; closePopover clears the
    // source as its fade starts.
    return m_popover && m_popover->isVisible() && m_popoverSource.has_value();
}

void FileShelfController::present(const ShelfSource& source, const QRectF& frame, double slideOffset) {
    // Presenting the source already on show closes it, so the same menu entry toggles the popover.
    if (m_popoverSource == source && m_popover && m_popover->isVisible()) {
        closePopover();
        return;
    }
    if (FilePanel* floating = floatingPanel(source)) {
        floating->raise();
        return;
    }
    m_services.host.hideStripHoverPreview();
    // One panel and one motion serve every source. Only the content is swapped below.
    if (!m_popover) {
        m_popover = makePanel(source, false, popoverLevel);
        m_popoverMotion = std::make_unique<PanelMotion>(*m_popover, m_services.animator);
    }
    m_popoverSource = source;
    // Each presentation builds a new model and list, replacing the previous source's.
    setContent(*m_popover, source, false);
    // It starts a little towards the strip (or higher, under the tray) and slides into place as it
    // fades in.
    const QRectF start = frame.translated(slideOffset, slideOffset == 0 ? -6 : 0);
    m_popoverMotion->jump(start.toRect());
    m_popover->setAlphaValue(0);
    m_popover->show();
    m_popover->raise();
    m_popoverMotion->run(frame.toRect(), 1.0, popoverSlide, PanelMotion::easeOut());
}

void FileShelfController::closePopover() {
    // The preview is hidden even when no popover is up.
    if (m_preview && m_preview->isVisible())
        m_preview->hide();
    if (!m_popover || !m_popover->isVisible())
        return;
    // Cleared before the fade, so a present of the same source during it shows the popover instead
    // of closing it.
    m_popoverSource.reset();
    QPointer<FilePanel> panel(m_popover.get());
    // A popover presented again during the fade takes the motion over, and stays.
    m_popoverMotion->run(m_popoverMotion->target(), 0.0, Seconds(0.1), PanelMotion::standard(), [panel] {
        // Hidden only if the fade really reached zero; a present that took the motion over raised
        // the alpha again.
        if (panel && panel->alphaValue() == 0)
            panel->hide();
    });
}

// --- Panels ---

std::unique_ptr<FilePanel> FileShelfController::makePanel(const ShelfSource& source, bool isFloating,
                                                          int level) {
    Q_UNUSED(source);
    // A placeholder frame; callers set the real one before showing.
    auto panel = std::make_unique<FilePanel>(m_services.windowing, QRect(0, 0, 100, 100), level);
    panel->setCornerRadius(cornerRadius);
    // A floating panel is one of the user's windows, listed and cycled through with the others;
    // the popover comes and goes with a click.
    panel->setIgnoresCycle(!isFloating);
    return panel;
}

void FileShelfController::setContent(FilePanel& panel, const ShelfSource& source, bool isFloating) {
    auto model = std::make_unique<ShelfListModel>(source, m_services.shelf, m_services.settings,
                                                  m_services.shell, m_services.scheduler, m_services.worker);
    QPointer<FilePanel> weakPanel(&panel);
    QPointer<FileShelfController> self(this);
    // Reloads only while the preview is up and belongs to this panel. It does nothing once the
    // controller or panel is gone.
    const auto reloadPreview = [self, weakPanel] {
        if (self && weakPanel && self->m_preview && self->m_preview->isVisible() &&
            self->m_preview->owner() == weakPanel)
            self->m_preview->reloadData();
    };
    // The model's selection callback and its signals below all reach the same reload.
    model->onSelectionChange = reloadPreview;
    // A listing changes the selection too, and not through the user: a selected file that is
    // deleted or renamed drops out of it, and one kept in the Tray goes missing. The preview
    // follows, rather than go on showing a file that is no longer there.
    connect(model.get(), &ShelfListModel::selectionChanged, &panel, reloadPreview);
    connect(model.get(), &ShelfListModel::filesChanged, &panel, reloadPreview);
    // Taskbars and window lists name the panel by the folder it shows.
    const auto retitle = [weakPanel, shown = model.get()] {
        if (weakPanel)
            weakPanel->setWindowTitle(shownName(shown->title()));
    };
    connect(model.get(), &ShelfListModel::trailChanged, &panel, retitle);
    retitle();
    FileListActions actions;
    actions.toggleFloat = [self, source] {
        if (self)
            self->toggleFloating(source);
    };
    // isFloating is captured so the close button of a floating panel closes it while the popover's
    // only hides.
    actions.close = [self, source, isFloating] {
        if (self)
            self->closeShelf(source, isFloating);
    };
    // Creates the preview on first use and lets the panel toggle it for its own selection.
    actions.preview = [self, weakPanel] {
        if (self && weakPanel)
            weakPanel->toggleQuickLook(self->preview());
    };
    actions.reportFailure = [self](const QString& message) {
        if (self)
            self->reportFailure(message);
    };
    actions.focusList = [weakPanel] {
        if (!weakPanel)
            return;
        weakPanel->makeKeyWindow();
        // Ends editing in the search field, so the keys go to the list.
        weakPanel->setFocus(Qt::MouseFocusReason);
    };
    // The list is made without a parent; the background wrapper from makePanelBackground is what
    // goes into the panel.
    auto* list = new FileListView(*model, m_services.shelf, m_services.shell, isFloating, actions,
                                  shelfAccentColor(m_services.settings));
    // The previous content and its model go together; the new model must outlive its view.
    panel.setContentView(nullptr);
    panel.setModel(std::move(model));
    panel.setContentView(makePanelBackground(m_services.settings.panelStyle(), list, cornerRadius));
}

int FileShelfController::floatingLevel() const {
    return m_services.settings.shelfAlwaysOnTop() ? floatingOnTopLevel : PanelLevel::normal;
}

FilePanel* FileShelfController::floatingPanel(const ShelfSource& source) const {
    // Looked up by pathKey of the source id, the same key used when storing and closing.
    const auto it = m_floating.find(pathKey(source.id()));
    return it == m_floating.end() ? nullptr : it->second.second.get();
}

bool FileShelfController::hasFloatingPanel(const ShelfSource& source) const {
    return floatingPanel(source) != nullptr;
}

// Cascades new panels 28 px left and down per panel already open: the third opens 56 px in from
// the first's spot, 24 px from the top-right corner of the visible area. With no screen under the
// mouse, a 100 px square at the origin.
QRectF FileShelfController::defaultFloatingFrame(int openCount) const {
    const std::optional<ScreenInfo> screen = screenUnderMouse(m_services.screens);
    if (!screen)
        return QRectF(0, 0, 100, 100);
    const QRectF visible = topLeftVisibleFrame(*screen);
    const double d = 28.0 * openCount;
    return QRectF(visible.right() - floatingWidth - 24 - d, visible.top() + 24 + d, floatingWidth,
                  floatingHeight);
}

void FileShelfController::openFloating(const ShelfSource& source) {
    // A source already floating is only raised, so there is never a second panel for it.
    if (FilePanel* open = floatingPanel(source)) {
        open->raise();
        return;
    }
    std::unique_ptr<FilePanel> panel = makePanel(source, true, floatingLevel());
    setContent(*panel, source, true);

    QRectF frame = defaultFloatingFrame(static_cast<int>(m_floating.size()));
    // A stored frame is used only if it parses, is wider than 100 px and overlaps the visible area
    // of some screen. Otherwise the cascade position stands.
    if (const auto text = m_services.defaults.string(frameKey(source).toStdString())) {
        const std::optional<QRectF> stored = rectFromText(QString::fromStdString(*text));
        bool onScreen = false;
        for (const ScreenInfo& screen : m_services.screens.screens())
            onScreen = onScreen || (stored && topLeftVisibleFrame(screen).intersects(*stored));
        if (stored && stored->width() > 100 && onScreen)
            frame = *stored;
    }
    panel->setFrame(frame.toRect());
    // Shown at zero opacity and faded to full over 0.16 s.
    panel->setAlphaValue(0);
    panel->show();
    panel->raise();
    m_services.animator.fade(*panel, 1.0, Seconds(0.16), PanelMotion::standard());

    FilePanel* raw = panel.get();
    // Every move stores the frame; closeFloating disconnects this before the panel goes away.
    connect(raw, &FilePanel::frameMoved, this, [this, raw, source] { saveFrame(*raw, source); });
    // Entered into the map before the ids are written, so the stored list includes it.
    m_floating[pathKey(source.id())] = {source, std::move(panel)};
    storeFloatingIds();
}

void FileShelfController::closeFloating(const ShelfSource& source) {
    const auto it = m_floating.find(pathKey(source.id()));
    if (it == m_floating.end())
        return;
    // Ownership is taken out of the map before erasing; the panel is hidden here and destroyed
    // when this function returns.
    std::unique_ptr<FilePanel> panel = std::move(it->second.second);
    m_floating.erase(it);
    // Drops this controller's connections first, so no later frameMoved writes a frame.
    panel->disconnect(this);
    // Stores the final frame, so a reopen puts the panel back where it was.
    saveFrame(*panel, source);
    if (m_preview && m_preview->owner() == panel.get())
        m_preview->hide();
    panel->hide();
    storeFloatingIds();
}

void FileShelfController::toggleFloating(const ShelfSource& source) {
    if (hasFloatingPanel(source)) {
        closeFloating(source);
        return;
    }
    closePopover();
    openFloating(source);
}

void FileShelfController::closeShelf(const ShelfSource& source, bool isFloating) {
    if (isFloating)
        closeFloating(source);
    else
        closePopover();
}

void FileShelfController::saveFrame(const FilePanel& panel, const ShelfSource& source) {
    m_services.defaults.set(frameKey(source).toStdString(), textFromRect(panel.frame()).toStdString());
}

void FileShelfController::storeFloatingIds() {
    // A JSON array of the open floating sources' ids, in the map's order, read back by
    // restoreFloatingShelves.
    Json ids = Json::array();
    for (const auto& [key, entry] : m_floating)
        ids.push_back(entry.first.id().toStdString());
    m_services.defaults.set(floatingShelvesKey.toStdString(), ids);
}

void FileShelfController::syncFloatingPanels() {
    std::vector<QString> known;
    for (const ShelfSource& source : m_services.shelf.sources())
        known.push_back(pathKey(source.id()));
    // Gone sources are collected first, since closeFloating erases from m_floating and would break
    // the loop over it.
    std::vector<ShelfSource> gone;
    for (const auto& [key, entry] : m_floating) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            gone.push_back(entry.first);
    }
    for (const ShelfSource& source : gone)
        closeFloating(source);
    // The surviving panels take the level from the current always-on-top setting.
    const int level = floatingLevel();
    for (auto& [key, entry] : m_floating)
        entry.second->setLevel(level);
}

void FileShelfController::restoreFloatingShelves() {
    // With nothing stored, nothing opens. Ids that sourceForId does not know are skipped, and a
    // source listed twice opens once and is then raised.
    const auto ids = m_services.defaults.stringArray(floatingShelvesKey.toStdString());
    if (!ids)
        return;
    for (const std::string& id : *ids) {
        if (const std::optional<ShelfSource> source = sourceForId(QString::fromStdString(id)))
            openFloating(*source);
    }
}

} // namespace corvane
