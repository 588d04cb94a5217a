/*
 * Drives the workspace editor page through its real widgets, against the WorkspaceManager held by
 * the fixture's state, and checks both what the page shows and what the manager then stores. Each
 * test calls open() with the workspaces to store, which builds a fresh WorkspaceEditorView wired
 * to the shared SettingsNavigation and RecordedActions. The list, the detail form and the
 * navigation selection can then be compared after each click or edit. The window() and workspace()
 * helpers make items and workspaces with fresh ids, so a test only varies slot, frame and items.
 * One test checks FramePreview's static geometry rule on its own, without a page.
 */
#include "settings/SettingsPageFixture.h"

#include "ShortcutKit/ShortcutNotifications.h"
#include "settings/ColorSwatches.h"
#include "settings/FormSection.h"
#include "settings/FramePreview.h"
#include "settings/SettingsNavigation.h"
#include "settings/WorkspaceEditorView.h"
#include "settings/WorkspaceItemRow.h"
#include "settings/WorkspaceList.h"
#include "workspaces/WorkspaceManager.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <limits>

namespace corvane::testing {
namespace {

// Builds one saved window for app with a fresh id and a bundle id of "org." plus the lower-cased
// name, so "Mail" gives "org.mail"; the frame defaults to the left half of the screen in relative
// units.
WorkspaceItem window(const QString& app, QRectF frame = QRectF(0, 0, 0.5, 1)) {
    WorkspaceItem item;
    item.id = QUuid::createUuid();
    item.bundleID = QStringLiteral("org.") + app.toLower();
    item.appName = app;
    item.relativeFrame = frame;
    return item;
}

// Builds a workspace with a fresh id, the given name and slot, and a fixed colour; passing
// std::nullopt as slot leaves it without a restore shortcut.
Workspace workspace(const QString& name, std::optional<int> slot, std::vector<WorkspaceItem> items = {}) {
    return Workspace{QUuid::createUuid(), name,        QStringLiteral("#0A84FF"), slot,
                     std::move(items),    std::nullopt};
}

class WorkspaceEditorViewTest : public SettingsPageFixture {
protected:
    // Replaces the manager's workspaces before the view exists, so the view starts from the stored
    // list; the shortcut lambda reads the modifier member at each call, which lets a test change
    // the shortcut text after the page is built.
    void open(std::vector<Workspace> saved) {
        manager().setWorkspaces(std::move(saved));
        page = std::make_unique<WorkspaceEditorView>(
            manager(), nav, actions, state->icons(),
            [this](int slot) -> std::optional<QString> { return modifier + QString::number(slot); });
        show(*page);
    }
    WorkspaceManager& manager() { return state->workspaces(); }
    // Returns a copy of the stored workspace at index, so each call sees the manager's current
    // state rather than an earlier snapshot.
    Workspace stored(int index) { return manager().workspaces().at(static_cast<size_t>(index)); }
    // Expects the page to be showing a detail form; tests call this only once a workspace is
    // selected.
    WorkspaceDetail& form() {
        EXPECT_NE(page->detail(), nullptr);
        return *page->detail();
    }

    SettingsNavigation nav;
    RecordedActions actions;
    // Prefix the shortcut lambda puts before the slot number; "Alt+" with slot 1 gives "Alt+1".
    QString modifier = QStringLiteral("Alt+");
    std::unique_ptr<WorkspaceEditorView> page;
};

TEST_F(WorkspaceEditorViewTest, WithNoWorkspacesItInvitesASaveAndThenSelectsTheFirst) {
    open({});
    EXPECT_EQ(page->detail(), nullptr);
    EXPECT_EQ(page->emptyHeadline().text(), QStringLiteral("No workspaces yet"));
    EXPECT_FALSE(page->removeButton().isEnabled());
    EXPECT_FALSE(page->savesRefusedWarning().isVisible());
    // With nothing stored, the save button and the add button each count as a save, so the two
    // clicks give two recorded saves.
    page->saveButton().click();
    page->addButton().click();
    EXPECT_EQ(actions.saves, 2);

    // The first view is destroyed before reopening, so only one page listens to the manager and
    // the navigation.
    page.reset();
    open({workspace("Mail", 1), workspace("Code", 2)});
    // Opening with workspaces selects the first stored one, and its form shows its name.
    EXPECT_EQ(nav.selectedWorkspace(), stored(0).id);
    EXPECT_EQ(form().nameField().text(), QStringLiteral("Mail"));
    EXPECT_EQ(page->list().item(0)->data(WorkspaceList::shortcutRole).toString(), QStringLiteral("Alt+1"));

    // Selecting in the list selects in the window, and a chip's "Edit…" the other way round
    page->list().setCurrentRow(1);
    EXPECT_EQ(nav.selectedWorkspace(), stored(1).id);
    nav.setSelectedWorkspace(stored(0).id);
    EXPECT_EQ(form().nameField().text(), QStringLiteral("Mail"));
    EXPECT_EQ(page->list().currentRow(), 0);

    // Dragging Mail below Code reorders the store; the list follows with Mail still selected
    page->list().moveRow(0, 2);
    // moveRow(0, 2) targets the place past the last of two rows, so Mail ends up after Code.
    EXPECT_EQ(stored(0).name, QStringLiteral("Code"));
    EXPECT_EQ(page->list().item(0)->text(), QStringLiteral("Code"));
    EXPECT_EQ(page->list().currentRow(), 1);
    savePicture(*page, "workspaces");
}

TEST_F(WorkspaceEditorViewTest, EditsWriteThroughAndTheStoresRulesShowInTheForm) {
    open({workspace("Mail", 3), workspace("Code", std::nullopt)});
    nav.setSelectedWorkspace(stored(1).id);

    // A blank name is stored, and shown, as "Workspace"
    form().nameField().setText(QString());
    // setText alone does not emit textEdited, so the signal is raised by hand, as a user's edit
    // would raise it.
    Q_EMIT form().nameField().textEdited(QString());
    EXPECT_EQ(stored(1).name, QStringLiteral("Workspace"));
    EXPECT_EQ(form().nameField().text(), QStringLiteral("Workspace"));
    EXPECT_EQ(page->list().item(1)->text(), QStringLiteral("Workspace"));

    // Taking slot 3 takes it from Mail; all nine slots are offered whatever others hold
    ASSERT_EQ(form().slotPicker().count(), 10);
    // Index 3 of the ten entries is slot 3, as the stored hotkeyIndex shows; Mail loses that slot
    // and its shortcut label becomes empty.
    form().slotPicker().setCurrentIndex(3);
    EXPECT_EQ(stored(1).hotkeyIndex, 3);
    EXPECT_EQ(stored(0).hotkeyIndex, std::nullopt);
    EXPECT_TRUE(page->list().item(0)->data(WorkspaceList::shortcutRole).toString().isEmpty());

    // Swatch 4 and layout entry 5 are written straight to the stored workspace, and the chosen
    // swatch stays ringed.
    form().swatches().choose(4);
    form().layoutPicker().setCurrentIndex(5);
    EXPECT_EQ(stored(1).colorHex, QStringLiteral("#BF5AF2"));
    EXPECT_EQ(stored(1).layout, LayoutPreset::grid);
    EXPECT_EQ(form().swatches().ringedIndex(), 4);

    // A change made elsewhere replaces the copy; a colour off the palette rings nothing
    Workspace elsewhere = stored(1);
    // The same hex in lower case: after the manager's update the form's copy equals the stored
    // workspace, but the palette match is by exact text, so no swatch is ringed.
    elsewhere.colorHex = QStringLiteral("#bf5af2");
    manager().update(elsewhere);
    EXPECT_EQ(form().copy(), stored(1));
    EXPECT_EQ(form().swatches().ringedIndex(), -1);
}

TEST_F(WorkspaceEditorViewTest, SavedWindowsMoveRemoveAndKeepNoEmptyTitle) {
    open({workspace("Mail", 1, {window("Mail"), window("Browser"), window("Terminal")})});
    std::vector<WorkspaceItemRow*> rows = form().itemRows();
    ASSERT_EQ(rows.size(), 3u);
    // The header counts the windows.
    EXPECT_EQ(form().windowsSection().header(),
              QStringLiteral("Windows (3) \u2014 first one ends up focused"));
    // The first row cannot move up and the last cannot move down.
    EXPECT_FALSE(rows[0]->upButton().isEnabled());
    EXPECT_FALSE(rows[2]->downButton().isEnabled());

    // Moving Mail down swaps it with Browser in the stored order.
    rows[0]->downButton().click();
    EXPECT_EQ(stored(0).items[0].appName, QStringLiteral("Browser"));
    EXPECT_EQ(stored(0).items[1].appName, QStringLiteral("Mail"));

    // The row list is fetched again after the move, since the window each row shows has changed.
    rows = form().itemRows();
    QTest::keyClicks(&rows[0]->titleField(), "x");
    EXPECT_EQ(stored(0).items[0].titleContains, QStringLiteral("x"));
    // Erasing the only character stores no title at all rather than an empty string.
    QTest::keyClick(&rows[0]->titleField(), Qt::Key_Backspace);
    EXPECT_EQ(stored(0).items[0].titleContains, std::nullopt);

    // Rows are removed from the end first, 2 then 1, so each index still names a row when clicked;
    // with one row left, neither arrow is enabled.
    form().itemRows()[2]->removeButton().click();
    form().itemRows()[1]->removeButton().click();
    ASSERT_EQ(form().itemRows().size(), 1u);
    EXPECT_FALSE(form().itemRows()[0]->upButton().isEnabled());
    EXPECT_FALSE(form().itemRows()[0]->downButton().isEnabled());
    EXPECT_EQ(stored(0).items.size(), 1u);
}

TEST_F(WorkspaceEditorViewTest, AProgramSavedByItsExecutableShowsTheThemesPictureOfThatName) {
    // Given an icon named after one executable, and programs without a desktop entry
    QTemporaryDir icons;
    // A red 16 by 16 picture saved as corvane-sample-tool.png in a temporary folder stands as the
    // theme's icon for that executable name.
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(icons.filePath(QStringLiteral("corvane-sample-tool.png"))));
    const QStringList fallback = QIcon::fallbackSearchPaths();
    // The icon lookup is pointed at the temporary folder, and the scope guard puts the earlier
    // search paths back when the test returns, even after a failed assertion.
    QIcon::setFallbackSearchPaths({icons.path()});
    const auto restore = qScopeGuard([&] { QIcon::setFallbackSearchPaths(fallback); });
    WorkspaceItem tool = window(QStringLiteral("Tool"));
    // Only the last part of appPath is matched against a picture; the other program's executable
    // name has no file in the folder.
    tool.appPath = QStringLiteral("/opt/tools/corvane-sample-tool");
    WorkspaceItem other = window(QStringLiteral("Other"));
    other.appPath = QStringLiteral("/opt/tools/corvane-no-such-picture");

    // Then the one the theme knows shows its picture, and the other none
    open({workspace("Tools", 1, {tool, other})});
    // A row has a picture when any of its labels holds a non-null pixmap.
    const auto hasPicture = [](const WorkspaceItemRow* row) {
        for (const QLabel* label : row->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                return true;
        return false;
    };
    ASSERT_EQ(form().itemRows().size(), 2u);
    EXPECT_TRUE(hasPicture(form().itemRows()[0]));
    EXPECT_FALSE(hasPicture(form().itemRows()[1]));
    // The row without a picture keeps its room: both names start at one place
    const auto nameAt = [](const WorkspaceItemRow* row) {
        // Returns the x of the label named itemName in row coordinates, or -1 when the row has no
        // such label.
        const auto* name = row->findChild<QLabel*>(QStringLiteral("itemName"));
        return name ? name->mapTo(row, QPoint()).x() : -1;
    };
    // Both rows place their names at the same x, so the row without a picture still reserves the
    // icon's room.
    EXPECT_EQ(nameAt(form().itemRows()[1]), nameAt(form().itemRows()[0]));
}

TEST_F(WorkspaceEditorViewTest, ActionsStartTheirWorkAndDeleteLeavesTheEmptyState) {
    open({workspace("Mail", 1, {window("Mail")})});
    // Restore records the stored workspace itself; Update records only its id.
    form().restoreButton().click();
    form().updateButton().click();
    ASSERT_EQ(actions.restores.size(), 1u);
    EXPECT_EQ(actions.restores[0], stored(0));
    EXPECT_EQ(actions.updates, std::vector<QUuid>{stored(0).id});

    // At 420 wide the form stacks its action buttons, and at 900 wide it does not; processEvents
    // lets each resize reach the layout before actionsStacked() is read.
    page->resize(420, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form().actionsStacked());
    page->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().actionsStacked());

    // Kept before the delete, since stored(0) has nothing to return afterwards.
    const QUuid id = stored(0).id;
    // Deleting empties the manager but leaves the id selected in navigation; the page falls back
    // to the empty state, the remove button is enabled while that id is selected, and clicking it
    // clears the selection.
    form().deleteButton().click();
    EXPECT_TRUE(manager().workspaces().empty());
    EXPECT_EQ(nav.selectedWorkspace(), id);
    EXPECT_EQ(page->detail(), nullptr);
    EXPECT_EQ(page->emptyHeadline().text(), QStringLiteral("No workspaces yet"));
    EXPECT_TRUE(page->removeButton().isEnabled());
    page->removeButton().click();
    EXPECT_EQ(nav.selectedWorkspace(), std::nullopt);
}

// A workspaces file written by a newer program: the manager keeps it and saves nothing.
struct NewerFileStore : WorkspaceStore {
    NewerFileStore() : WorkspaceStore(QString()) {}
    // Every load returns an empty list together with an unsupportedVersion error.
    LoadResult load() override {
        return {{}, WorkspaceStoreError{WorkspaceStoreError::Kind::unsupportedVersion, 9, {}}};
    }
};

TEST_F(WorkspaceEditorViewTest, AFileThatCouldNotBeReadIsSaidToBlockEverySave) {
    // The manager is built on that store and the fixture's scheduler; the editor is given no
    // shortcut function.
    WorkspaceManager refusing(std::make_unique<NewerFileStore>(), scheduler);
    WorkspaceEditorView editor(refusing, nav, actions, state->icons(), {});
    show(editor);
    // The warning about refused saves is visible as soon as the view is shown.
    EXPECT_TRUE(editor.savesRefusedWarning().isVisible());
}

TEST_F(WorkspaceEditorViewTest, SwatchesSitFiveApartUnderTheirRingsAndAWindowPastItsScreenIsDrawnWhole) {
    // A saved window that lay half a screen left of its screen, 24 points past the preview's box
    open({workspace("Mail", 1, {window("Mail", QRectF(-0.5, 0.25, 0.4, 0.5))})});

    // Nine 16-point swatches 5 apart, with room for the ring at the ends only; a click on the
    // last one's middle chooses it
    ColorSwatches& swatches = form().swatches();
    // Width is 9 × 16 + 8 × 5 + 2 × 3 = 190 and height 22; the 3 at each end leaves room for the
    // ring.
    EXPECT_EQ(swatches.sizeHint(), QSize(9 * 16 + 8 * 5 + 2 * 3, 22));
    // x = 3 + 8 × 21 + 8 = 179: past the left margin, eight steps of 16 + 5, then half of the
    // ninth swatch's 16; y 11 is half the height.
    QTest::mouseClick(&swatches, Qt::LeftButton, {}, QPoint(3 + 8 * 21 + 8, 11));
    EXPECT_EQ(swatches.ringedIndex(), 8);

    // The preview takes the screen's 48 by 30 points; the window is drawn 14 points left of it,
    // in the brand's red
    WorkspaceItemRow& row = *form().itemRows().front();
    auto* preview = row.findChild<FramePreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->size(), QSize(48, 30));
    const QImage picture = row.grab().toImage();
    // Relative x −0.5 and width 0.4 of the 48-wide preview span −24 to −4.8, and y 0.25 to 0.75 of
    // 30 spans 7.5 to 22.5, so this point, 14 left of the preview's corner and 15 down, lies
    // inside the drawn window.
    const QRgb outside = picture.pixel(preview->geometry().topLeft() + QPoint(-14, 15));
    // Red exceeding green by more than 100 tells the window's colour apart from a grey or white
    // background.
    EXPECT_GT(qRed(outside) - qGreen(outside), 100);
    savePicture(*page, QStringLiteral("workspaces-frame-outside"));
}

TEST(FramePreviewRules, TinyWindowsStayVisibleAndUnreadableOnesAreNotDrawn) {
    // In the 48 by 30 box, 0.5 puts the corner at (24, 15); a 0.01 window would be under half a
    // point wide, so it is drawn 3 by 3 instead.
    EXPECT_EQ(FramePreview::windowRect(QRectF(0.5, 0.5, 0.01, 0.01)), QRectF(24, 15, 3, 3));
    // 0.75 of 48 is 36 and 0.5 of 48 is 24, so the rect reaches 60 and is not clipped to the box.
    EXPECT_EQ(FramePreview::windowRect(QRectF(0.75, 0, 0.5, 1)), QRectF(36, 0, 24, 30));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN origin, a width of 1e300 and an infinite height each give no rect to draw.
    EXPECT_EQ(FramePreview::windowRect(QRectF(nan, 0, 1, 1)), std::nullopt);
    EXPECT_EQ(FramePreview::windowRect(QRectF(0, 0, 1e300, 1)), std::nullopt);
    EXPECT_EQ(FramePreview::windowRect(QRectF(0, 0, 1, std::numeric_limits<double>::infinity())),
              std::nullopt);
}

TEST_F(WorkspaceEditorViewTest, ShortcutLabelsFollowARestoreShortcutRecordedAgain) {
    open({workspace(QStringLiteral("Mail"), 2)});
    // Subscribes the page to shortcut changes posted on the state's notifications.
    page->followShortcuts(state->notifications());
    EXPECT_EQ(page->list().item(0)->data(WorkspaceList::shortcutRole).toString(), QStringLiteral("Alt+2"));

    // The restore shortcuts are recorded again elsewhere
    modifier = QStringLiteral("Ctrl+");
    // The notification names the restoreWorkspace2 shortcut; afterwards the list label and the
    // slot picker's entry 2 show the new text, and the picker keeps slot 2 chosen.
    state->notifications().post(ShortcutKit::shortcutByNameDidChange, {},
                                {{QStringLiteral("name"), QStringLiteral("restoreWorkspace2")}});

    EXPECT_EQ(page->list().item(0)->data(WorkspaceList::shortcutRole).toString(), QStringLiteral("Ctrl+2"));
    EXPECT_TRUE(form().slotPicker().itemText(2).contains(QStringLiteral("Ctrl+2")));
    EXPECT_EQ(form().slotPicker().currentIndex(), 2);
}

} // namespace
} // namespace corvane::testing
