/*
 * Keeps the ordered list of saved workspaces, records the open windows as workspace items, and
 * writes the list through the store. Each change goes through `changed()`, which signals listeners
 * and arms a delayed save; `saveDelayed`, `saveAtOnce` and `flushOnTerminate` all end in the
 * store's `save`, and a failed save is handed to `m_retry`, whose callback saves again while
 * `m_dirty` is set. If the file could not be read at start, `m_fileProtected` blocks every write
 * for the rest of the run, and the list starts empty.
 */
#include "workspaces/WorkspaceManager.h"

#include "core/ScreenHelpers.h"
#include "core/WorkArea.h"
#include "platform/ApplicationLauncher.h"
#include "runtime/Log.h"
#include "windows/WindowMatching.h"

#include <QFileInfo>

#include <algorithm>

namespace corvane {

WorkspaceManager::WorkspaceManager(std::unique_ptr<WorkspaceStore> store, Scheduler& scheduler)
    : m_store(std::move(store)), m_scheduler(scheduler), m_retry(scheduler, [this] {
          // Runs when the retry comes due; a successful save in between has cleared `m_dirty`, so
          // nothing is written twice.
          if (m_dirty)
              saveDelayed();
      }) {
    WorkspaceStore::LoadResult loaded = m_store->load();
    // On a load error the list stays empty and the file is never written: saving an empty list
    // would overwrite workspaces that could not be read.
    if (loaded.error) {
        m_loadError = loaded.error->description();
        m_fileProtected = true;
        qCCritical(lcWorkspaces, "Loading workspaces failed: %s", qUtf8Printable(*m_loadError));
        return;
    }
    m_workspaces = std::move(loaded.workspaces);
    // The load succeeded, but a damaged file was moved aside first; the notice names only the
    // file, while the log gets the full path.
    if (loaded.setAsidePath) {
        m_setAsideNotice = QStringLiteral("The workspaces file was damaged and is kept as ") +
                           QFileInfo(*loaded.setAsidePath).fileName();
        qCWarning(lcWorkspaces, "%s (%s)", qUtf8Printable(*m_setAsideNotice),
                  qUtf8Printable(*loaded.setAsidePath));
    }
}

QString WorkspaceManager::savesRefusedMessage() {
    return QStringLiteral(
        "The workspaces file could not be read; nothing will be saved until it is dealt with");
}

void WorkspaceManager::setWorkspaces(std::vector<Workspace> workspaces) {
    // Replaces the list without scheduling a save, and signals only if the contents differ.
    if (workspaces == m_workspaces)
        return;
    m_workspaces = std::move(workspaces);
    Q_EMIT workspacesChanged();
}

void WorkspaceManager::setRestoringID(std::optional<QUuid> id) {
    if (id == m_restoringID)
        return;
    m_restoringID = id;
    Q_EMIT restoringIDChanged();
}

void WorkspaceManager::changed() {
    Q_EMIT workspacesChanged();
    scheduleSave();
}

void WorkspaceManager::add(Workspace workspace) {
    m_workspaces.push_back(std::move(workspace));
    changed();
}

void WorkspaceManager::update(Workspace workspace) {
    const auto found = std::find_if(m_workspaces.begin(), m_workspaces.end(),
                                    [&](const Workspace& w) { return w.id == workspace.id; });
    if (found == m_workspaces.end())
        return;
    // A hotkey slot belongs to at most one workspace: giving it to this one clears it from every
    // other.
    if (workspace.hotkeyIndex) {
        for (auto it = m_workspaces.begin(); it != m_workspaces.end(); ++it)
            if (it != found && it->hotkeyIndex == workspace.hotkeyIndex)
                it->hotkeyIndex.reset();
    }
    // Only spaces and tabs count as blank here, and the result only decides whether the name is
    // empty; a name that is not empty is stored as given.
    const QString trimmed = [&] {
        qsizetype start = 0, end = workspace.name.size();
        const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
        while (start < end && blank(workspace.name[start]))
            ++start;
        while (end > start && blank(workspace.name[end - 1]))
            --end;
        return workspace.name.mid(start, end - start);
    }();
    if (trimmed.isEmpty())
        workspace.name = QStringLiteral("Workspace");
    *found = std::move(workspace);
    changed();
}

void WorkspaceManager::remove(const QUuid& id) {
    // Signals and schedules a save even when no workspace has this id.
    std::erase_if(m_workspaces, [&](const Workspace& w) { return w.id == id; });
    changed();
}

// `offsets` are indices into the current list and `destination` is an index in that same list; the
// moved workspaces keep their relative order. With A B C D, offsets {0} and destination 3, B and C
// stay ahead of index 3, so insertAt is 2 and the result is B C A D.
void WorkspaceManager::move(const std::set<int>& offsets, int destination) {
    const int count = static_cast<int>(m_workspaces.size());
    std::vector<Workspace> moving, staying;
    int insertAt = 0;
    for (int i = 0; i < count; ++i) {
        if (i == destination)
            insertAt = static_cast<int>(staying.size());
        if (offsets.contains(i))
            moving.push_back(std::move(m_workspaces[static_cast<size_t>(i)]));
        else
            staying.push_back(std::move(m_workspaces[static_cast<size_t>(i)]));
    }
    // A destination at or past the end appends. A negative one never matches `i`, so the moved
    // workspaces go to the front, and offsets outside the list are ignored.
    if (destination >= count)
        insertAt = static_cast<int>(staying.size());
    staying.insert(staying.begin() + insertAt, std::make_move_iterator(moving.begin()),
                   std::make_move_iterator(moving.end()));
    m_workspaces = std::move(staying);
    changed();
}

std::optional<Workspace> WorkspaceManager::workspace(const QUuid& id) const {
    for (const auto& w : m_workspaces)
        if (w.id == id)
            return w;
    return std::nullopt;
}

std::optional<Workspace> WorkspaceManager::workspaceForHotkey(int slot) const {
    for (const auto& w : m_workspaces)
        if (w.hotkeyIndex == slot)
            return w;
    return std::nullopt;
}

std::optional<int> WorkspaceManager::nextFreeHotkeyIndex() const {
    // Hotkey slots run from 1 to 9; the lowest free one is returned, or none when all nine are
    // taken.
    for (int slot = 1; slot <= 9; ++slot) {
        const bool taken = std::any_of(m_workspaces.begin(), m_workspaces.end(),
                                       [slot](const Workspace& w) { return w.hotkeyIndex == slot; });
        if (!taken)
            return slot;
    }
    return std::nullopt;
}

std::vector<WorkspaceItem> WorkspaceManager::captureCurrentWindows(const std::vector<WindowInfo>& windows,
                                                                   const CaptureContext& context) {
    // Windows are counted per bundle ID first, so `makeItem` can tell when a program has more than
    // one window and a title hint is needed to tell them apart.
    std::map<QString, int> counts;
    for (const WindowInfo& window : windows)
        ++counts[window.bundleID.value_or(QString())];
    std::vector<WorkspaceItem> items;
    for (const WindowInfo& window : windows)
        if (auto item = makeItem(window, counts, context))
            items.push_back(std::move(*item));
    return items;
}

std::optional<WorkspaceItem> WorkspaceManager::makeItem(const WindowInfo& window,
                                                        const std::map<QString, int>& counts,
                                                        const CaptureContext& context) {
    // A window without a bundle ID cannot be matched again later, so it is left out of the
    // capture.
    if (!window.bundleID)
        return std::nullopt;
    const auto screen = screenForRectNearPointer(context.screens, window.frame);
    // Without a matching screen the window's own frame is the reference.
    const QRectF reference = screen ? context.workArea.usableFrame(*screen) : window.frame;

    WorkspaceItem item;
    item.id = QUuid::createUuid();
    item.bundleID = *window.bundleID;
    item.appName = window.appName;
    // A program's location here is the path of its desktop entry, else its executable (a program
    // without an entry: xclock, a script). Launch arguments stay unknown: none are captured.
    if (context.launcher) {
        item.appPath = context.launcher->locate(*window.bundleID, std::nullopt);
        if (!item.appPath)
            item.appPath = context.launcher->programOfWindow(window.windowID, window.pid);
    }
    if (const auto it = counts.find(*window.bundleID); it != counts.end() && it->second > 1)
        item.titleContains = titleHint(window.title, window.appName);
    item.relativeFrame = relativeUnitRect(window.frame, reference);
    if (screen)
        item.screenID = displayUUID(*screen);
    return item;
}

void WorkspaceManager::scheduleSave() {
    m_dirty = true;
    // Sets `m_dirty` before the timer so the retry callback also sees an unsaved list.
    m_saveTimer = m_scheduler.schedule(Seconds(saveDelay), [this] { saveDelayed(); });
}

void WorkspaceManager::saveDelayed() {
    // Read before `saveNow`, which marks the retry as failing: only the first failure in a row is
    // logged and signalled, and later retries that fail stay quiet.
    const bool wasFailing = m_retry.failing();
    const auto error = saveNow();
    if (!error)
        return;
    // A protected file fails on every save; it is logged each time but not signalled, since the
    // load error is reported separately.
    if (m_fileProtected) {
        qCCritical(lcWorkspaces, "Saving workspaces failed: %s", qUtf8Printable(*error));
        return;
    }
    if (!wasFailing) {
        qCCritical(lcWorkspaces, "Saving workspaces failed: %s", qUtf8Printable(*error));
        Q_EMIT saveFailed(*error);
    }
}

std::optional<QString> WorkspaceManager::saveAtOnce() {
    m_saveTimer.invalidate();
    // Marked dirty so that, if this save fails, the retry still saves the list later.
    m_dirty = true;
    const bool wasFailing = m_retry.failing();
    const auto error = saveNow();
    if (error && !wasFailing && !m_fileProtected)
        qCCritical(lcWorkspaces, "Saving workspaces failed: %s", qUtf8Printable(*error));
    return error;
}

void WorkspaceManager::flushOnTerminate() {
    ++m_flushCount;
    m_saveTimer.invalidate();
    m_retry.cancel();
    // The list as it stands goes out once more, changed or not, and nothing is tried after this:
    // a failure now is let go. A file this run could not read is still never written over.
    if (m_fileProtected)
        return;
    if (!m_store->save(m_workspaces))
        m_dirty = false;
}

std::optional<QString> WorkspaceManager::saveNow() {
    if (m_fileProtected) {
        // The file on disk holds workspaces this run could not read (a newer format, no read
        // access, or damage that could not be moved aside); writing this run's list over it would
        // lose them. The user is told of that on its own.
        return savesRefusedMessage();
    }
    if (const auto error = m_store->save(m_workspaces)) {
        // The list stays in memory and goes out again when the disk may take it.
        m_retry.failed();
        return error->description();
    }
    // Logged once, when a save succeeds after a run of failures.
    if (m_retry.landed())
        qCInfo(lcWorkspaces, "Saving workspaces works again");
    m_dirty = false;
    return std::nullopt;
}

} // namespace corvane
