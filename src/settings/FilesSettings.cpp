/*
 * Builds the Files page: bound switches for the strip, tray and notch, a list of pinned folders,
 * and the tray's file count with buttons to float or empty it. The folder rows and tray line are
 * never edited in place. FileShelf's foldersChanged and trayChanged signals run rebuildFolders and
 * refreshTray, and the constructor also calls both once at the end. Adding folders goes through
 * m_chooser, by default the Qt dialog built by makeFolderDialog, and pinFolders then writes each
 * new path into the shelf. The float buttons on the tray and on each folder row open or close a
 * floating panel through the controller.
 */
#include "settings/FilesSettings.h"

#include "platform/ApplicationHost.h"
#include "settings/BoundComboBox.h"
#include "settings/BoundRow.h"
#include "settings/BoundToggle.h"
#include "settings/FormSection.h"
#include "settings/PinnedFolderList.h"
#include "shelf/FileShelf.h"
#include "shelf/FileShelfController.h"
#include "shelf/ShelfPath.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace Keys = SettingKeys;

namespace {

// Shortens paths under the home folder for display. With home /home/u, "/home/u" gives "~" and
// "/home/u/Docs" gives "~/Docs". "/home/user2" stays as it is, because a slash must follow the
// home part.
QString tildePath(const QString& path) {
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

// A flat text button for the folder rows, raised only under the mouse.
QToolButton* smallButton(const QString& text, const QString& tip) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// Works as a switch. A source that has a floating panel gets it closed; otherwise any popover is
// closed before the panel opens.
void toggleFloating(FileShelfController& controller, const ShelfSource& source) {
    if (controller.hasFloatingPanel(source)) {
        controller.closeFloating(source);
    } else {
        controller.closePopover();
        controller.openFloating(source);
    }
}

} // namespace

// Pins each chosen path that is non-empty and not yet pinned, checking by exact string, and
// returns how many were added. Each path is appended, saved and given watchers before the next is
// checked, so a path repeated in `chosen` is pinned only once. For example, {"/a", "", "/a", "/b"}
// with "/b" already pinned adds only "/a" and returns 1.
int pinFolders(FileShelf& shelf, const QStringList& chosen) {
    int pinned = 0;
    for (const QString& path : chosen) {
        if (path.isEmpty() || shelf.folders().contains(path))
            continue;
        QStringList folders = shelf.folders();
        folders.append(path);
        shelf.setFolders(folders);
        shelf.save();
        shelf.syncWatchers();
        ++pinned;
    }
    return pinned;
}

// 0 gives "The tray is empty.", 1 gives "1 file in the tray." and 3 gives "3 files in the tray."
QString FilesSettings::trayText(qsizetype count) {
    if (count == 0)
        return QStringLiteral("The tray is empty.");
    return QStringLiteral("%1 file%2 in the tray.")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

FilesSettings::FilesSettings(Settings& settings, FileShelf& shelf, FileShelfController& controller,
                             ApplicationHost& host, FolderChooser chooser, QWidget* parent)
    : SettingsPage(SettingsTab::files, parent), m_shelf(shelf), m_controller(controller), m_host(host),
      m_chooser(chooser ? std::move(chooser) : FolderChooser(&FilesSettings::chooseFolders)) {
    FormSection& strip = *addSection(QStringLiteral("In the strip"));
    strip.addRow(new BoundToggle(settings, Keys::showTray, QStringLiteral("Show Tray"),
                                 QStringLiteral("Drop files on it from anywhere to keep them handy. Only the "
                                                "location is saved \u2014 nothing is copied.")));
    strip.addRow(new BoundToggle(settings, Keys::showFiles, QStringLiteral("Show pinned folders")));
    // Shown whatever the screens: the choice is stored, and without a notch the drop shelf is
    // simply never installed.
    strip.addRow(new BoundToggle(
        settings, Keys::notchTray, QStringLiteral("Drop files on the notch \u2192 Tray"),
        QStringLiteral(
            "While you drag files, the notch opens a drop shelf. Click the notch to open the Tray.")));
    // Stored like the notch's own row: the drop shelf never shows here, nor does its AirDrop half.
    QWidget* airDrop = strip.addRow(new BoundToggle(
        settings, Keys::notchAirDrop, QStringLiteral("AirDrop on the left of the drop shelf"),
        QStringLiteral(
            "Drop on the left half to send with AirDrop, on the right half to keep in the Tray.")));
    // The AirDrop row is greyed while dropping on the notch is off, since it only splits that
    // shelf.
    enableWhile(settings, airDrop, [&settings] { return settings.notchTray(); });
    strip.addRow(
        new BoundToggle(settings, Keys::showFilesIcon, QStringLiteral("Folder icon in the system tray"),
                        QStringLiteral("Opens Tray, Downloads and your other folders right by the icon.")));
    strip.addRow(QStringLiteral("Sort files"),
                 new BoundComboBox(settings, Keys::shelfSort,
                                   Choices<ShelfSort>{{ShelfSort::newest, QStringLiteral("Newest first")},
                                                      {ShelfSort::name, QStringLiteral("Name")}}));
    // The caption names the two arrows the file list's float button shows; ↗ there opens the
    // folder in the file manager.
    strip.addRow(
        new BoundToggle(settings, Keys::shelfAlwaysOnTop, QStringLiteral("Floating file windows stay on top"),
                        QStringLiteral("Click \u2196\u2198 in a file list to float it over all apps.")));

    FormSection& pinned = *addSection(QStringLiteral("Pinned folders"));
    m_folderRows = new PinnedFolderList;
    // A drag in the list moves the one folder at `from` to `destination` within the shelf itself.
    m_folderRows->onMove = [this](int from, int destination) { m_shelf.moveFolders({from}, destination); };
    pinned.addRow(m_folderRows);
    auto* add = new QPushButton(QStringLiteral("Add Folder\u2026"));
    connect(add, &QPushButton::clicked, this, &FilesSettings::addFolders);
    auto* addRow = new QWidget;
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add);
    addLayout->addStretch(1);
    pinned.addRow(addRow);

    FormSection& tray = *addSection(QStringLiteral("Tray"));
    auto* trayRow = new QWidget;
    auto* trayLayout = new QHBoxLayout(trayRow);
    trayLayout->setContentsMargins(0, 0, 0, 0);
    m_trayText = secondaryLabel(QString(), 13);
    m_trayText->setObjectName(QStringLiteral("trayText"));
    trayLayout->addWidget(m_trayText);
    trayLayout->addStretch(1);
    auto* floatTray = new QPushButton(QStringLiteral("Open as Floating Window"));
    connect(floatTray, &QPushButton::clicked, this,
            [this] { toggleFloating(m_controller, ShelfSource::tray()); });
    trayLayout->addWidget(floatTray);
    m_emptyTray = new QPushButton(QStringLiteral("Empty Tray"));
    // Only the shelf is cleared; the label and this button update through trayChanged.
    connect(m_emptyTray, &QPushButton::clicked, this, [this] { m_shelf.clearTray(); });
    trayLayout->addWidget(m_emptyTray);
    tray.addRow(trayRow);

    connect(&m_shelf, &FileShelf::foldersChanged, this, &FilesSettings::rebuildFolders);
    connect(&m_shelf, &FileShelf::trayChanged, this, &FilesSettings::refreshTray);
    // Filled once here, since the signals above fire only on later changes.
    rebuildFolders();
    refreshTray();
}

// The button is disabled while the tray holds nothing, so an empty tray cannot be emptied.
void FilesSettings::refreshTray() {
    m_trayText->setText(trayText(m_shelf.tray().size()));
    m_emptyTray->setEnabled(!m_shelf.tray().isEmpty());
}

// Makes one row per pinned folder, in the shelf's order, and hands them all to the list at once.
// Each row's buttons capture the path by value, so they act on their folder by path and not by
// position.
void FilesSettings::rebuildFolders() {
    QList<QWidget*> rows;
    const QStringList folders = m_shelf.folders();
    for (int i = 0; i < folders.size(); ++i) {
        const QString path = folders[i];
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // A folder that is gone still gets a folder's picture, greyed, at the same size, so that
        // its names stay in line with the other rows'.
        const bool missing = !QFileInfo(path).isDir();
        const QIcon folderIcon = missing ? QFileIconProvider().icon(QFileIconProvider::Folder)
                                         : QFileIconProvider().icon(QFileInfo(path));
        auto* icon = new QLabel;
        icon->setObjectName(QStringLiteral("folderIcon"));
        icon->setFixedSize(22, 22);
        icon->setPixmap(folderIcon.pixmap(22, 22, missing ? QIcon::Disabled : QIcon::Normal));
        line->addWidget(icon, 0, Qt::AlignVCenter);
        auto* names = new QVBoxLayout;
        names->setSpacing(0);
        // A folder's name is text, never markup or a line break of its own.
        auto* name = new QLabel(shownName(shelfDisplayName(path)));
        name->setTextFormat(Qt::PlainText);
        names->addWidget(name);
        // The caption shows the full path, with the home folder shortened to ~.
        QLabel* where = captionLabel(shownName(tildePath(path)));
        where->setObjectName(QStringLiteral("folderPath"));
        where->setTextFormat(Qt::PlainText);
        names->addWidget(where);
        line->addLayout(names, 1);
        QToolButton* floatButton =
            smallButton(QStringLiteral("\u2196\u2198"), QStringLiteral("Open as floating window"));
        connect(floatButton, &QToolButton::clicked, this,
                [this, path] { toggleFloating(m_controller, ShelfSource::folder(path)); });
        QToolButton* remove = smallButton(QStringLiteral("\u2212"), QStringLiteral("Remove"));
        connect(remove, &QToolButton::clicked, this, [this, path] { m_shelf.removeFolder(path); });
        for (QToolButton* button : {floatButton, remove})
            line->addWidget(button);
        rows.append(row);
    }
    m_folderRows->setRows(rows);
}

// The count that pinFolders returns is not used here.
void FilesSettings::addFolders() {
    // The chooser comes up in front of whatever program the user was in.
    m_host.activate();
    pinFolders(m_shelf, m_chooser());
}

// The dialog has no parent, is limited to folders, and its accept button is named after pinning.
// The list and tree views are found by the object names Qt's own dialog gives them and switched to
// extended selection; a view with any other name is left as it was.
std::unique_ptr<QFileDialog> FilesSettings::makeFolderDialog() {
    auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Pin Folder"));
    // Qt's own dialog: the desktop's may not be there, and only this one lets several folders be
    // chosen at once, with Ctrl and Shift as in any list.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Pin Folder"));
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        if (view->objectName() == QLatin1String("listView") ||
            view->objectName() == QLatin1String("treeView"))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    return dialog;
}

// Keeps only local file URLs, turned into paths in the dialog's order; any other URL is dropped.
QStringList FilesSettings::chosenFolders(const QFileDialog& dialog) {
    QStringList paths;
    for (const QUrl& url : dialog.selectedUrls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Runs the dialog modally. A cancelled dialog gives an empty list, which pinFolders takes as
// nothing to pin.
QStringList FilesSettings::chooseFolders() {
    const std::unique_ptr<QFileDialog> dialog = makeFolderDialog();
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return chosenFolders(*dialog);
}

} // namespace corvane
