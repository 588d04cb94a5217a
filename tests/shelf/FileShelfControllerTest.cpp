/*
 * Tests the file shelf controller through its floating panels, its popover, its status item and
 * its preview, all built on a fake platform with one 1440 by 900 screen whose visible area starts
 * 30 points down. Each test builds the application state, opens panels for the Tray or a temporary
 * folder, and drives them through handleKeyDown, clicks, menu actions and the fake animator and
 * scheduler. It then reads frames, selections, stored defaults, toasts and pixels. Popover frames
 * are read only after animator.completeAll() or a scheduler advance, because showing is delayed or
 * animated. Panel lists and frames are stored as text in the platform defaults.
 */
#include "shelf/FileShelfController.h"

#include "core/Colors.h"
#include "core/ToastController.h"
#include "platform/fake/FakeSystemShell.h"
#include "platform/fake/FakeTray.h"
#include "shelf/FileContextMenu.h"
#include "shelf/FileListActions.h"
#include "shelf/FileListHeader.h"
#include "shelf/FileListView.h"
#include "shelf/FilePanel.h"
#include "shelf/FileRowView.h"
#include "shelf/FileShelf.h"
#include "shelf/PreviewPanel.h"
#include "shelf/ShelfListModel.h"
#include "shelf/ShelfRectText.h"
#include "sidebar/SidebarController.h"
#include "sidebar/SidebarPanel.h"
#include "support/AppFixture.h"
#include "support/MotionReference.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace corvane;
using corvane::testing::AppFixture;
using corvane::testing::easeOut;

namespace {

class FileShelfControllerTest : public AppFixture {
protected:
    // One screen named A, 1440 by 900, with its visible area from y 30 down to 900; the pointer at
    // (700, 400) is the anchor the popover tests use when the tray gives none.
    FileShelfControllerTest() {
        platform->fakeScreens->setScreens(
            {ScreenInfo{QStringLiteral("A"), QRectF(0, 0, 1440, 900), QRectF(0, 30, 1440, 870)}});
        platform->fakeScreens->setPointer(QPointF(700, 400));
    }

    // Builds the state on first use, so defaults stored before the first call are already in place
    // when it is built.
    FileShelfController& controller() {
        if (!state)
            buildState();
        return state->shelf();
    }
    // Writes a value into the fake platform defaults under key.
    void store(const std::string& key, Json value) { platform->defaults->set(key, std::move(value)); }
    // A floating panel on `folder`, sorted by name, holding `names`, each file holding its name.
    FilePanel& openFolderOf(const QTemporaryDir& folder, std::initializer_list<const char*> names) {
        // Each file's content is its own name, which the preview tests read back as text.
        for (const char* name : names) {
            QFile file(folder.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name);
        }
        // The state is built after the files are written, and sorting is set to name before the
        // panel opens, so list indices follow the file names.
        buildState();
        settings->setShelfSort(ShelfSort::name);
        controller().openFloating(ShelfSource::folder(folder.path()));
        return *controller().floatingPanel(ShelfSource::folder(folder.path()));
    }
};

TEST_F(FileShelfControllerTest, PopoverAndNewFloatingPanelsTakeTheirFrames) {
    // Centred under the anchor, kept 8 in from the visible frame's edges, 6 below its top.
    EXPECT_EQ(controller().popoverFrame(QRectF(600, 0, 24, 24)), QRectF(482, 36, 260, 360));
    // Centring on 1435 would put the right edge at 1565, so the frame is pulled back to 1440 − 8 −
    // 260 = 1172.
    EXPECT_EQ(controller().popoverFrame(QRectF(1430, 0, 10, 24)), QRectF(1172, 36, 260, 360));
    // Over a tray at the bottom of the screen instead.
    EXPECT_EQ(controller().popoverFrame(QRectF(600, 880, 24, 20))->bottom(), 900 - 6);

    // The first default floating frame is 230 by 300, set 24 in from the visible area's top right
    // corner at x 1186, y 54; index 2 sits a further 56 left and 56 down.
    EXPECT_EQ(controller().defaultFloatingFrame(0), QRectF(1440 - 230 - 24, 30 + 24, 230, 300));
    EXPECT_EQ(controller().defaultFloatingFrame(2), QRectF(1440 - 230 - 24 - 56, 30 + 24 + 56, 230, 300));
}

TEST_F(FileShelfControllerTest, RestoresTheStoredPanelsAtTheirStoredFramesWhenUsable) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("inner")));
    // The third entry names neither the tray nor the folder and is dropped, so two entries remain
    // stored.
    store("floatingShelves", Json::array({"tray", folder.path().toStdString(), "junk"}));
    // Frames are stored as "{{x, y}, {width, height}}" text; the tray's is usable and is taken as
    // is.
    store("shelfFrame.tray", "{{100, 120}, {240, 310}}");
    // Exactly 100 wide: too narrow, so the default frame.
    store(("shelfFrame." + folder.path()).toStdString(), "{{300, 300}, {100, 300}}");
    controller().restoreFloatingShelves();

    FilePanel* tray = controller().floatingPanel(ShelfSource::tray());
    FilePanel* pinned = controller().floatingPanel(ShelfSource::folder(folder.path()));
    ASSERT_NE(tray, nullptr);
    ASSERT_NE(pinned, nullptr);
    // Taskbars list each by what it shows
    EXPECT_EQ(tray->windowTitle(), QStringLiteral("Tray"));
    EXPECT_EQ(pinned->windowTitle(), QDir(folder.path()).dirName());
    // and, inside a sub-folder, by that sub-folder, until the user goes back
    pinned->model()->open(ShelfFile::fromPath(folder.filePath(QStringLiteral("inner"))));
    EXPECT_EQ(pinned->windowTitle(), QStringLiteral("inner"));
    pinned->model()->goBack();
    EXPECT_EQ(pinned->windowTitle(), QDir(folder.path()).dirName());
    EXPECT_EQ(tray->frame(), QRect(100, 120, 240, 310));
    // The rejected 100-wide frame is replaced by the default width 230.
    EXPECT_EQ(pinned->frame().width(), 230);
    EXPECT_EQ(platform->defaults->stringArray("floatingShelves")->size(), 2u);

    // Closing keeps the frame; a later move is stored as text.
    pinned->setFrame(QRect(QPoint(400, 200), pinned->frame().size()));
    // Closing writes the moved frame under shelfFrame.<path> and drops the folder from the stored
    // list, leaving only the tray.
    controller().closeFloating(ShelfSource::folder(folder.path()));
    EXPECT_FALSE(controller().hasFloatingPanel(ShelfSource::folder(folder.path())));
    const auto stored = platform->defaults->string(("shelfFrame." + folder.path()).toStdString());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(rectFromText(QString::fromStdString(*stored)), QRectF(400, 200, 230, 300));
    // A size with one number is not a rect.
    EXPECT_EQ(rectFromText(QStringLiteral("{{1, 2}, {3}}")), std::nullopt);
    EXPECT_EQ(platform->defaults->stringArray("floatingShelves")->size(), 1u);
}

TEST_F(FileShelfControllerTest, StayOnTopChangesTheFloatingPanelsLevelInPlace) {
    controller().openFloating(ShelfSource::tray());
    FilePanel& panel = *controller().floatingPanel(ShelfSource::tray());
    ASSERT_TRUE(panel.isVisible());
    // The window handle, native id and count of desktop hint requests are kept, to show later that
    // the same window was only restacked.
    const QWindow* window = panel.windowHandle();
    const WId id = panel.winId();
    const int hinted = platform->fakePanelWindowing->requestCount(window);
    ASSERT_TRUE(settings->shelfAlwaysOnTop());
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Turned off and on again: the same window, never hidden, is only restacked, and the toolkit's
    // flags say where it stands
    for (const bool onTop : {false, true}) {
        settings->setShelfAlwaysOnTop(onTop);
        controller().syncFloatingPanels();
        EXPECT_EQ(panel.windowHandle(), window);
        EXPECT_EQ(panel.winId(), id);
        EXPECT_TRUE(panel.isVisible());
        // keptAbove defaults to the opposite of onTop, so a missing entry fails the check.
        EXPECT_EQ(platform->fakePanelWindowing->keptAbove.value(window, !onTop), onTop);
        EXPECT_EQ(panel.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        EXPECT_EQ(window->flags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    }
    // One level change for each of the two toggles.
    EXPECT_EQ(platform->fakePanelWindowing->levelChanges, 2);
    // (never shown again, which would give the desktop hints anew)
    EXPECT_EQ(platform->fakePanelWindowing->requestCount(window), hinted);
}

TEST_F(FileShelfControllerTest, ThePopoverSlidesInOverItsEaseOut) {
    // Beside the strip it starts 6 points towards it; under the tray 6 points higher
    const QRectF frame(100, 100, 260, 360);
    // With 6 as the third argument the popover starts 6 right of its frame; with 0 it starts 6
    // higher.
    controller().present(ShelfSource::tray(), frame, 6);
    EXPECT_EQ(controller().popover()->frame(), frame.toRect().translated(6, 0));
    ASSERT_EQ(animator.pendingMoves().size(), 1u);
    // The slide lasts 0.14 seconds.
    EXPECT_DOUBLE_EQ(animator.pendingMoves()[0].duration.count(), 0.14);
    for (double f : {0.25, 0.5, 0.75}) {
        animator.advanceMoves(Seconds(0.14 * f));
        // At fraction f the x is 106 − 6 × easeOut(f); the 0.6 tolerance allows for the frame
        // being held in whole points.
        EXPECT_NEAR(controller().popover()->frame().x(), 106 - 6 * easeOut(f), 0.6) << f;
    }
    animator.completeAll();
    EXPECT_EQ(controller().popover()->frame(), frame.toRect());
    // Once closed and its animation finished, a present with offset 0 starts the popover 6 above
    // its frame.
    controller().closePopover();
    animator.completeAll();
    controller().present(ShelfSource::tray(), frame, 0);
    EXPECT_EQ(controller().popover()->frame(), frame.toRect().translated(0, -6));
}

TEST_F(FileShelfControllerTest, AStatusMenuEntryShowsItsPopoverOnceTheMenuHasClosed) {
    FileShelfController& shelf = controller();
    // Turning on the tray entry and syncing creates the status item.
    settings->setShowTray(true);
    shelf.syncStatusItem();
    ASSERT_TRUE(shelf.hasStatusItem());
    // The toggle waits 0.06 seconds, for the menu to close, before it shows the popover.
    shelf.togglePopover(ShelfSource::tray());
    EXPECT_FALSE(shelf.isPopoverShown());
    scheduler.advance(Seconds(0.06));
    EXPECT_TRUE(shelf.isPopoverShown());
    EXPECT_EQ(shelf.popoverSource(), ShelfSource::tray());
    // A tray that does not say where its icon sits: centred under the pointer that chose the entry
    animator.completeAll();
    // With no icon geometry, x is 700 − 130 = 570 and y is 30 + 6 = 36.
    EXPECT_EQ(shelf.popover()->frame(), QRect(700 - 130, 30 + 6, 260, 360));
    // A second toggle, after the same wait, closes it.
    shelf.togglePopover(ShelfSource::tray());
    scheduler.advance(Seconds(0.06));
    animator.completeAll();
    ASSERT_FALSE(shelf.isPopoverShown());

    // An icon whose place the tray tells: centred under it, or over it in a tray at the bottom,
    // clear of a tray panel that does not keep windows off its edge
    FakeTrayIcon& icon = *platform->fakeTray->icon(QStringLiteral("corvane.files"));
    // Icon at (1000, 4): centre 1011 − 130 = 881, and its bottom at 26 lies above the visible
    // area, so y is 30 + 6 = 36. Icon at (300, 40): 311 − 130 = 181, y 62 + 6 = 68. Icon at (200,
    // 876): 211 − 130 = 81, and the popover ends 6 above the icon's top.
    for (const auto& [where, expected] :
         {std::pair{QRect(1000, 4, 22, 22), QRect(881, 36, 260, 360)},
          std::pair{QRect(300, 40, 22, 22), QRect(181, 68, 260, 360)},
          std::pair{QRect(200, 876, 22, 22), QRect(81, 876 - 6 - 360, 260, 360)}}) {
        icon.setGeometry(where);
        shelf.togglePopover(ShelfSource::tray());
        scheduler.advance(Seconds(0.06));
        animator.completeAll();
        EXPECT_EQ(shelf.popover()->frame(), expected) << where.x() << "," << where.y();
        // Each case closes the popover, so the next toggle opens it anew.
        shelf.closePopover();
        animator.completeAll();
    }
}

TEST_F(FileShelfControllerTest, PresentingTogglesThePopoverAndDefersToAFloatingPanel) {
    const QRectF frame(100, 100, 260, 360);
    controller().present(ShelfSource::tray(), frame, 6);
    ASSERT_TRUE(controller().isPopoverShown());
    animator.completeAll();
    EXPECT_EQ(controller().popover()->frame(), frame.toRect());
    // A second present of the same source while the popover is shown closes it.
    controller().present(ShelfSource::tray(), frame, 6);
    animator.completeAll();
    EXPECT_FALSE(controller().isPopoverShown());

    // While a floating panel is open for the Tray, present shows no popover for it.
    controller().openFloating(ShelfSource::tray());
    controller().present(ShelfSource::tray(), frame, 6);
    EXPECT_FALSE(controller().isPopoverShown());
}

TEST_F(FileShelfControllerTest, TheKeyTableActsOnTheListInFront) {
    QTemporaryDir folder;
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    buildState();
    // The Tray holds both files by path.
    state->files().setTray(
        {folder.filePath(QStringLiteral("a.txt")), folder.filePath(QStringLiteral("b.txt"))});
    controller().openFloating(ShelfSource::tray());
    controller().openFloating(ShelfSource::folder(folder.path()));
    FilePanel& trayPanel = *controller().floatingPanel(ShelfSource::tray());
    FilePanel& folderPanel = *controller().floatingPanel(ShelfSource::folder(folder.path()));
    ShelfListModel& tray = *trayPanel.model();

    // Return with nothing selected goes on to the search field; Ctrl+Down is taken anyway.
    EXPECT_FALSE(controller().handleKeyDown(trayPanel, Qt::Key_Return, {}));
    EXPECT_TRUE(controller().handleKeyDown(trayPanel, Qt::Key_Down, Qt::ControlModifier));
    EXPECT_TRUE(controller().handleKeyDown(trayPanel, Qt::Key_Down, {}));
    // Down selects one file and Shift+Down extends the selection to two.
    EXPECT_TRUE(controller().handleKeyDown(trayPanel, Qt::Key_Down, Qt::ShiftModifier));
    EXPECT_EQ(tray.selection().size(), 2);
    // A plain letter is not handled and returns false.
    EXPECT_FALSE(controller().handleKeyDown(trayPanel, Qt::Key_A, {}));
    // Escape is handled and clears the selection.
    EXPECT_TRUE(controller().handleKeyDown(trayPanel, Qt::Key_Escape, {}));
    EXPECT_TRUE(tray.selection().isEmpty());

    // Delete takes the selection off the Tray and leaves the file; in a folder list it is not taken.
    EXPECT_TRUE(controller().handleKeyDown(trayPanel, Qt::Key_Down, {}));
    // Delete takes a.txt off the Tray's paths, leaving one, while the file stays on disk.
    EXPECT_TRUE(controller().handleKeyDown(trayPanel, Qt::Key_Delete, {}));
    EXPECT_EQ(state->files().tray().size(), 1);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("a.txt"))));
    // Ctrl+A selects both of the folder's files; Delete there returns false and leaves the
    // selection as it was.
    EXPECT_TRUE(controller().handleKeyDown(folderPanel, Qt::Key_A, Qt::ControlModifier));
    EXPECT_FALSE(controller().handleKeyDown(folderPanel, Qt::Key_Delete, {}));
    EXPECT_EQ(folderPanel.model()->selection().size(), 2);

    // Escape in the popover closes it.
    controller().present(ShelfSource::folder(folder.path() + QStringLiteral("/")), QRectF(0, 40, 260, 360),
                         0);
    // The folder path with a trailing slash still opens a popover.
    ASSERT_TRUE(controller().isPopoverShown());
    EXPECT_TRUE(controller().handleKeyDown(*controller().popover(), Qt::Key_Escape, {}));
    animator.completeAll();
    EXPECT_FALSE(controller().isPopoverShown());
}

TEST_F(FileShelfControllerTest, FilesNoProgramOpensOrShowsAreToldOncePerActionWithTheReason) {
    QTemporaryDir folder;
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    buildState();
    FakeSystemShell& shell = *platform->fakeShell;
    // The fake shell refuses every open, and its openFailure text is the reason each message
    // should end with.
    shell.urlOpens = false;
    const QString reason = shell.openFailure;
    controller().openFloating(ShelfSource::folder(folder.path()));
    FilePanel& panel = *controller().floatingPanel(ShelfSource::folder(folder.path()));
    ShelfListModel& model = *panel.model();

    // Return on two files tries both and tells once, in a toast
    EXPECT_TRUE(controller().handleKeyDown(panel, Qt::Key_A, Qt::ControlModifier));
    // Both files are tried, so the shell records two URLs, and a single toast counts them.
    EXPECT_TRUE(controller().handleKeyDown(panel, Qt::Key_Return, {}));
    EXPECT_EQ(shell.openedUrls.size(), 2u);
    EXPECT_EQ(state->toast().lastMessage(), QStringLiteral("Could not open 2 files: ") + reason);

    // A double-click on a row, and the header's Open in File Manager, tell too
    const auto* list = panel.findChild<FileListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->rows().isEmpty());
    FileRowView* row = list->rows().first();
    // A double-click names the one file in curly quotes.
    QTest::mouseDClick(row, Qt::LeftButton);
    EXPECT_EQ(state->toast().lastMessage(), QStringLiteral("Could not open \u201c") + row->file().name +
                                                QStringLiteral("\u201d: ") + reason);
    ASSERT_NE(list->header()->openButton(), nullptr);
    // The header's open button names the folder by its last path component.
    list->header()->openButton()->click();
    EXPECT_EQ(state->toast().lastMessage(), QStringLiteral("Could not open \u201c") +
                                                QDir(folder.path()).dirName() +
                                                QStringLiteral("\u201d in the file manager: ") + reason);

    // The menu's Open and Show in File Manager tell once each; one file is named
    std::vector<QString> told;
    // A separate FileListActions whose reportFailure collects each message, so the menu's reports
    // can be counted apart from the toast.
    FileListActions actions;
    actions.reportFailure = [&told](const QString& message) { told.push_back(message); };
    // Builds a context menu for files and triggers the entry whose text is title, failing the test
    // if none matches.
    const auto trigger = [&](const QList<ShelfFile>& files, const QString& title) {
        const auto menu = makeFileContextMenu(files, model.source(), state->files(), shell, actions);
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action->trigger();
        ADD_FAILURE() << "no menu item " << title.toStdString();
    };
    const QList<ShelfFile> both = model.selectedFiles();
    trigger(both, QStringLiteral("Open 2 Files"));
    trigger(both, QStringLiteral("Show in File Manager"));
    // With one file the entry is "Open" and the message names that file.
    trigger({both.first()}, QStringLiteral("Open"));
    EXPECT_EQ(told, (std::vector<QString>{
                        QStringLiteral("Could not open 2 files: ") + reason,
                        QStringLiteral("Could not show 2 files in the file manager: ") + reason,
                        QStringLiteral("Could not open \u201c") + both.first().name +
                            QStringLiteral("\u201d: ") + reason,
                    }));

    // Nothing is told when the desktop opens them
    shell.urlOpens = true;
    trigger(both, QStringLiteral("Open 2 Files"));
    trigger(both, QStringLiteral("Show in File Manager"));
    // Still three messages: opens that succeed report nothing.
    EXPECT_EQ(told.size(), 3u);
}

TEST_F(FileShelfControllerTest, ThePreviewStepsThroughSeveralSelectedFilesAndLeavesTheSelection) {
    QTemporaryDir folder;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    {
        // The PDF is written inside a block so the painter and writer are gone, and the file
        // complete, before the state is built.
        QPdfWriter pdf(folder.filePath(QStringLiteral("d.pdf")));
        QPainter(&pdf).drawText(100, 100, QStringLiteral("page one"));
    }
    // A pipe nobody writes to: opening it to read would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("e-pipe"))).constData(), 0600), 0);
    buildState();
    settings->setShelfSort(ShelfSort::name);
    controller().openFloating(ShelfSource::folder(folder.path()));
    FilePanel& panel = *controller().floatingPanel(ShelfSource::folder(folder.path()));
    ShelfListModel& list = *panel.model();
    // Sorted by name: a.txt, b.txt, c.txt, d.pdf and e-pipe at indices 0 to 4.
    ASSERT_EQ(list.files().size(), 5u);
    // Maps list indices to file ids, for setSelection and for comparing selections.
    const auto rows = [&](std::initializer_list<int> indices) {
        QSet<QString> out;
        for (int i : indices)
            out.insert(list.files()[static_cast<std::size_t>(i)].id());
        return out;
    };
    list.setSelection(rows({0, 1, 2}));

    PreviewPanel& preview = controller().preview();
    // Space opens the preview on the first of the three selected files, whose text is its own
    // name.
    ASSERT_TRUE(controller().handleKeyDown(panel, Qt::Key_Space, {}));
    ASSERT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.content().name, QStringLiteral("a.txt"));
    EXPECT_EQ(preview.content().text, QStringLiteral("a.txt"));
    // The title adds the file's place among the selected files.
    EXPECT_EQ(preview.titleText(), QStringLiteral("a.txt  (1 of 3)"));
    controller().handleKeyDown(panel, Qt::Key_Down, {});
    EXPECT_EQ(preview.titleText(), QStringLiteral("b.txt  (2 of 3)"));
    controller().handleKeyDown(panel, Qt::Key_Down, {});
    // Two more Downs from b.txt reach c.txt and then stay there.
    controller().handleKeyDown(panel, Qt::Key_Down, {});
    EXPECT_EQ(preview.content().name, QStringLiteral("c.txt")) << "stays at the last";
    controller().handleKeyDown(panel, Qt::Key_Up, {});
    EXPECT_EQ(preview.content().name, QStringLiteral("b.txt"));
    // Stepping the preview leaves the selection as it was.
    EXPECT_EQ(list.selection(), rows({0, 1, 2}));

    // One file selected: the arrows move the selection and the preview follows, onto the pipe,
    // which is described and never opened.
    list.setSelection(rows({3}));
    // The preview is reloaded for the new single selection, and d.pdf shows as a pdf with a page
    // image.
    preview.reloadData();
    EXPECT_EQ(preview.content().kind, PreviewContent::Kind::pdf);
    EXPECT_FALSE(preview.content().image.isNull());
    // With one file selected, Down moves the selection to index 4 and the preview follows to the
    // pipe, shown as a summary with its kind and modification time.
    controller().handleKeyDown(panel, Qt::Key_Down, {});
    EXPECT_EQ(list.selection(), rows({4}));
    EXPECT_EQ(preview.content().name, QStringLiteral("e-pipe"));
    EXPECT_EQ(preview.content().kind, PreviewContent::Kind::summary);
    EXPECT_EQ(preview.content().fileKind, FileKind::fifo);
    EXPECT_FALSE(preview.content().kindDescription.isEmpty());
    EXPECT_TRUE(preview.content().modified.isValid());
}

// Once open, the preview follows the selection: empty (the panel's bare material) while nothing
// is selected, and on to the next file selected.
TEST_F(FileShelfControllerTest, ThePreviewStaysOpenThroughAnEmptySelection) {
    QTemporaryDir folder;
    FilePanel& panel = openFolderOf(folder, {"a.txt", "b.txt"});
    ShelfListModel& list = *panel.model();
    ASSERT_EQ(list.files().size(), 2u);
    // A plain click selects a.txt before Space opens the preview.
    list.click(list.files()[0], {});
    PreviewPanel& preview = controller().preview();
    ASSERT_TRUE(controller().handleKeyDown(panel, Qt::Key_Space, {}));
    ASSERT_EQ(preview.content().text, QStringLiteral("a.txt"));

    // A Ctrl-click on the selected file deselects it, leaving the selection empty.
    list.click(list.files()[0], Qt::ControlModifier);
    ASSERT_TRUE(list.selection().isEmpty());
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.items().isEmpty());
    EXPECT_TRUE(preview.titleText().isEmpty());
    // The panel's centre, offset by the shadow margins, is compared with a point 6 in from the
    // left margin; equal colours mean nothing is drawn over the material.
    const QImage drawn = preview.grab().toImage();
    const QPoint middle = QPoint(PreviewPanel::width / 2, PreviewPanel::height / 2) +
                          QPoint(preview.shadowMargins().left(), preview.shadowMargins().top());
    const QPoint inMargin(preview.shadowMargins().left() + 6, middle.y());
    EXPECT_EQ(drawn.pixelColor(middle), drawn.pixelColor(inMargin)) << "the last file is still drawn";

    // Clicking b.txt shows it, and with one file the title has no place suffix.
    list.click(list.files()[1], {});
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.content().text, QStringLiteral("b.txt"));
    EXPECT_EQ(preview.titleText(), QStringLiteral("b.txt"));
}

// Whether the arrows step the preview or move the list is decided by the selection, not by how
// many of the selected files are still there to be shown.
TEST_F(FileShelfControllerTest, TheArrowsLeaveASelectionOfSeveralWhenSomeAreGone) {
    QTemporaryDir folder;
    const QString present = folder.filePath(QStringLiteral("a.txt"));
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    buildState();
    // The second path has no file, so the panel lists two entries but the preview has one item to
    // show.
    state->files().setTray({present, folder.filePath(QStringLiteral("gone.txt"))});
    controller().openFloating(ShelfSource::tray());
    FilePanel& panel = *controller().floatingPanel(ShelfSource::tray());
    ShelfListModel& tray = *panel.model();
    ASSERT_EQ(tray.files().size(), 2u);
    // Ctrl+A selects both entries before Space opens the preview.
    ASSERT_TRUE(controller().handleKeyDown(panel, Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(controller().handleKeyDown(panel, Qt::Key_Space, {}));
    PreviewPanel& preview = controller().preview();
    ASSERT_TRUE(preview.isVisible());
    ASSERT_EQ(preview.items().size(), 1);

    // Each arrow is handled and the two-entry selection stays, so the arrows step the preview
    // instead of moving the list.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
        EXPECT_TRUE(controller().handleKeyDown(panel, key, {}));
        EXPECT_EQ(tray.selection().size(), 2);
    }
    EXPECT_EQ(preview.content().name, QStringLiteral("a.txt"));
}

// A selected file deleted behind the list's back leaves the preview with it, at the listing that
// drops it, not at the user's next click.
TEST_F(FileShelfControllerTest, ThePreviewLetsGoOfASelectedFileThatIsDeleted) {
    QTemporaryDir folder;
    FilePanel& panel = openFolderOf(folder, {"a.txt", "b.txt"});
    ShelfListModel& list = *panel.model();
    ASSERT_EQ(list.files().size(), 2u);
    list.click(list.files()[1], {});
    PreviewPanel& preview = controller().preview();
    ASSERT_TRUE(controller().handleKeyDown(panel, Qt::Key_Space, {}));
    ASSERT_EQ(preview.content().text, QStringLiteral("b.txt"));

    // The file is removed on disk and the list sees it only after reload(); then the preview is
    // empty though still visible.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("b.txt"))));
    list.reload();
    ASSERT_EQ(list.files().size(), 1u);
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(preview.items().isEmpty());
    EXPECT_TRUE(preview.titleText().isEmpty());
}

TEST_F(FileShelfControllerTest, OpenListsTakeANewAccentAtOnce) {
    buildState();
    // lumenForge gives the brand colour, and system gives the palette's highlight, which the
    // header follows as well.
    settings->setSidebarAccent(AccentChoice::lumenForge);
    controller().openFloating(ShelfSource::tray());
    auto* list = controller().floatingPanel(ShelfSource::tray())->findChild<FileListView*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->accent(), brandColor());
    settings->setSidebarAccent(AccentChoice::system);
    EXPECT_EQ(list->accent(), QApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(list->header()->accent(), list->accent());
}

// The list lies on the panel's own material: under its rows and beside them nothing is drawn.
TEST_F(FileShelfControllerTest, TheListDrawsNoFillOfItsOwn) {
    QTemporaryDir folder;
    for (const char* name : {"a.txt", "b.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    buildState();
    controller().openFloating(ShelfSource::folder(folder.path()));
    auto* list = controller().floatingPanel(ShelfSource::folder(folder.path()))->findChild<FileListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 2);

    // The list alone is rendered with its children onto a transparent image, so any fill it drew
    // would leave alpha there.
    QImage over(list->size(), QImage::Format_ARGB32_Premultiplied);
    over.fill(Qt::transparent);
    list->render(&over, QPoint(), QRegion(), QWidget::DrawChildren);
    // Points are given in the rows' host coordinates and mapped to the list: 30 below the last
    // row, and 3 in from the left at its middle height.
    const QRect lastRow = list->rows().last()->geometry();
    const QWidget* rowsHost = list->rows().last()->parentWidget();
    for (const QPoint at :
         {QPoint(lastRow.center().x(), lastRow.bottom() + 30), QPoint(3, lastRow.center().y())})
        EXPECT_EQ(qAlpha(over.pixel(rowsHost->mapTo(list, at))), 0) << at.x() << "," << at.y();
}

} // namespace

namespace {

// The strip's shelf rows open the popover beside the strip, a little above the pointer.
TEST_F(FileShelfControllerTest, TheStripOpensThePopoverBesideIt) {
    // The strip is started and its animation finished, so its frame is final before the popover is
    // placed.
    buildState();
    state->sidebar().start();
    ASSERT_NE(state->sidebar().panel(), nullptr);
    animator.completeAll();
    state->showShelfPanel(ShelfSource::tray());
    ASSERT_TRUE(controller().isPopoverShown());
    animator.completeAll();
    const QRect strip = state->sidebar().panel()->frame();
    const QRect popover = controller().popover()->frame();
    EXPECT_EQ(popover.size(), QSize(260, 360));
    // The popover keeps 8 points from the strip, on whichever side of it the popover opened.
    EXPECT_TRUE(popover.left() == strip.right() + 1 + 8 || popover.right() + 1 == strip.left() - 8)
        << popover.left() << " " << strip.right();
    // The top is 40 above the pointer's y of 400.
    EXPECT_EQ(popover.top(), 400 - 40);
}

} // namespace

TEST_F(FileShelfControllerTest, TheStatusItemIsNamedAndItsMenuEntriesCarryTheirSymbols) {
    // Builds the state before the settings are changed.
    controller();
    state->settings().setShowFilesIcon(true);
    state->settings().setShowTray(true);
    state->settings().setShowFiles(true);
    controller().syncStatusItem();
    FakeTrayIcon* icon = platform->fakeTray->icon(QStringLiteral("corvane.files"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->accessibleName(), "Files & Tray");
    ASSERT_NE(icon->menu(), nullptr);
    // aboutToShow is raised by hand, as when the menu opens, before its entries are read.
    Q_EMIT icon->menu()->aboutToShow();
    const QList<QAction*> entries = icon->menu()->actions();
    ASSERT_GE(entries.size(), 3);
    EXPECT_EQ(entries[0]->text(), "Tray");
    EXPECT_FALSE(entries[0]->icon().isNull());
    EXPECT_TRUE(entries.back()->icon().isNull()); // "Files Settings…"
}

// A long folder name is cut with an ellipsis to the room the header really leaves it, and shows
// whole once the panel is wide enough.
TEST_F(FileShelfControllerTest, ALongFolderTitleIsCutToItsRoomWithAnEllipsis) {
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("A very long folder name that goes on"));
    ASSERT_TRUE(QDir().mkpath(folder));
    buildState();
    controller().openFloating(ShelfSource::folder(folder));
    FilePanel& panel = *controller().floatingPanel(ShelfSource::folder(folder));
    // A new floating panel is 230 wide, too narrow for the whole name.
    ASSERT_EQ(panel.frame().width(), 230);
    FileListHeader& header = *panel.findChild<FileListView*>()->header();
    // Delivers posted layout requests and other pending events, so the header has its final
    // widths.
    const auto laidOut = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    };
    laidOut();
    const QString shown = header.shownTitle();
    const QWidget& title = *header.findChild<QWidget*>(QStringLiteral("title"));
    // The shown text ends with an ellipsis, fits the title widget's width and is a prefix of the
    // full name, and no tooltip is set.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(title.fontMetrics().horizontalAdvance(shown), title.width()) << shown.toStdString();
    EXPECT_GT(title.width(), 40);
    EXPECT_TRUE(QStringLiteral("A very long folder name that goes on").startsWith(shown.chopped(1)));
    EXPECT_TRUE(title.toolTip().isEmpty());

    // At 520 wide the full name fits.
    panel.setFrame(QRect(panel.frame().topLeft(), QSize(520, 300)));
    laidOut();
    EXPECT_EQ(header.shownTitle(), QStringLiteral("A very long folder name that goes on"));
}

namespace {

// Counts log messages that mention corvane-preview; the test resets it before installing the
// handler.
int helperNotices = 0;
// Message handler that only counts, so other messages are dropped while it is installed.
void countHelperNotices(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (message.contains(QLatin1String("corvane-preview")))
        ++helperNotices;
}

} // namespace

// Without the helper that draws PDF pages a PDF shows its facts, and the user is told why once,
// in a toast and in the log, however many PDFs are previewed after.
TEST_F(FileShelfControllerTest, AMissingPdfHelperIsToldOnceInAToastAndTheLog) {
    QTemporaryDir folder;
    for (const char* name : {"a.pdf", "b.pdf"}) {
        QPdfWriter pdf(folder.filePath(QString::fromLatin1(name)));
        QPainter(&pdf).drawText(100, 100, QStringLiteral("page"));
    }
    // The helper variable is kept and pointed at a file that does not exist; the scope guard
    // restores both that value and the earlier handler.
    const QByteArray helper = qgetenv("CORVANE_PREVIEW_HELPER");
    qputenv("CORVANE_PREVIEW_HELPER", QFile::encodeName(folder.filePath(QStringLiteral("no-helper"))));
    helperNotices = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countHelperNotices);
    const auto restore = qScopeGuard([&] {
        qInstallMessageHandler(previous);
        qputenv("CORVANE_PREVIEW_HELPER", helper);
    });
    buildState();
    controller().openFloating(ShelfSource::folder(folder.path()));
    FilePanel& panel = *controller().floatingPanel(ShelfSource::folder(folder.path()));
    ShelfListModel& list = *panel.model();
    ASSERT_EQ(list.files().size(), 2u);
    // Only the first PDF is selected, so Down later moves the selection, and the preview, to the
    // second.
    list.setSelection({list.files()[0].id()});

    ASSERT_TRUE(controller().handleKeyDown(panel, Qt::Key_Space, {}));
    PreviewPanel& preview = controller().preview();
    EXPECT_EQ(preview.content().kind, PreviewContent::Kind::summary);
    // The first preview without the helper gives a summary and this toast.
    EXPECT_EQ(state->toast().lastMessage(),
              QStringLiteral("PDF pages cannot be shown: corvane-preview is not installed"));
    // Another toast is shown, so a repeat of the helper message would replace it.
    state->toast().show(QStringLiteral("something else"), QStringLiteral("info"));
    const QString first = preview.content().name;
    controller().handleKeyDown(panel, Qt::Key_Down, {});
    EXPECT_NE(preview.content().name, first);
    controller().handleKeyDown(panel, Qt::Key_Up, {});
    // Stepping to the second PDF and back leaves the other toast in place, and the log holds a
    // single notice.
    EXPECT_EQ(state->toast().lastMessage(), QStringLiteral("something else"));
    EXPECT_EQ(helperNotices, 1);
}
