/*
 * Tests check how a sidebar thumbnail cell derives its title, accessible name, tile content,
 * badges, border, scale and size from a WindowInfo, a shared ThumbnailBox holding the window's
 * picture, the sidebar metrics and its hover and selection flags. They also check how a workspace
 * chip derives its disc colour, tooltip, scale and initials. The fixture gives one pid a solid
 * green icon through a fake application catalog and leaves the other without one. Every cell is
 * built from the fixture's current metrics, so a test changes metrics before building the cell
 * that should see them.
 */
#include "sidebar/ThumbnailCell.h"
#include "sidebar/WorkspaceChip.h"

#include "core/AppIcons.h"
#include "core/Colors.h"
#include "platform/fake/FakeApplicationCatalog.h"

#include <QAccessible>
#include <QPixmap>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Only this pid gets an icon in the fixture constructor; withoutIcon is never registered, so its
// cell can fall back only to the generic icon, if there is one.
constexpr int32_t withIcon = 100;
constexpr int32_t withoutIcon = 200;

// A single flat colour lets a drawn pixel be judged by which channel dominates, even after
// dimming.
QIcon solidIcon(QColor color) {
    QPixmap pixmap(64, 64);
    pixmap.fill(color);
    return QIcon(pixmap);
}

class ThumbnailCellTest : public ::testing::Test {
protected:
    ThumbnailCellTest() {
        catalog.iconsByPID[withIcon] = solidIcon(Qt::green);
        // The size test's 100-wide cell rectangles rest on this width.
        metrics.thumbWidth = 100;
    }

    // Both a title and a program name are set, so a cell built from this is named "Files:
    // Documents"; tests clear or flip fields on the returned copy to reach other cases.
    WindowInfo window(int32_t pid = withIcon) {
        WindowInfo info;
        info.windowID = 7;
        info.pid = pid;
        info.appName = QStringLiteral("Files");
        info.title = QStringLiteral("Documents");
        return info;
    }

    // A null box stands for thumbnails switched off; the cell also gets the fixture's metrics, the
    // brand colour and the AppIcons it looks icons up in.
    std::unique_ptr<ThumbnailCell> cell(const WindowInfo& info, std::shared_ptr<ThumbnailBox> box = nullptr,
                                        bool hovered = false, bool selected = false) {
        return std::make_unique<ThumbnailCell>(info, std::move(box), metrics, hovered, selected, brandColor(),
                                               &icons);
    }

    // The box is shared, so a test that keeps its own pointer can hand the cell a new picture
    // after the cell was built.
    static std::shared_ptr<ThumbnailBox> boxWith(QImage image) {
        auto box = std::make_shared<ThumbnailBox>();
        box->setImage(std::move(image));
        return box;
    }

    FakeApplicationCatalog catalog;
    // Declared after catalog because members are initialised in declaration order and AppIcons is
    // built from the catalog.
    AppIcons icons{catalog};
    SidebarMetrics metrics;
};

TEST_F(ThumbnailCellTest, AnUntitledWindowIsNamedAfterItsProgram) {
    WindowInfo untitled = window();
    untitled.title.clear();

    auto shown = cell(untitled);

    // With an empty title the program name stands in, and the accessible name is still program,
    // colon, title, hence "Files: Files".
    EXPECT_EQ(shown->displayTitle(), QStringLiteral("Files"));
    EXPECT_EQ(shown->accessibleName(), QStringLiteral("Files: Files"));
    EXPECT_EQ(cell(window())->accessibleName(), QStringLiteral("Files: Documents"));

    // Assistive tools see the cell as a button bearing that name
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(shown.get());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->role(), QAccessible::Button);
    EXPECT_EQ(seen->text(QAccessible::Name), QStringLiteral("Files: Files"));
}

TEST_F(ThumbnailCellTest, TheTileShowsThePictureElseTheIconElseNothing) {
    QImage picture(160, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);

    auto live = cell(window(), boxWith(picture));
    // A picture in the box wins, and the program icon then sits over it as a badge.
    EXPECT_EQ(live->tileContent(), ThumbnailCell::Content::image);
    EXPECT_TRUE(live->showsIconBadge());

    // Thumbnails off: the icon fills the tile and needs no badge.
    auto iconOnly = cell(window());
    EXPECT_EQ(iconOnly->tileContent(), ThumbnailCell::Content::icon);
    EXPECT_FALSE(iconOnly->showsIconBadge());

    // A program with no picture of its own shows the generic one, where the theme has it.
    auto bare = cell(window(withoutIcon), std::make_shared<ThumbnailBox>());
    // Whether a generic icon exists depends on the icon theme at run time, so the expected content
    // is chosen the same way; an empty box counts as no picture.
    EXPECT_EQ(bare->tileContent(),
              AppIcons::genericAppIcon() ? ThumbnailCell::Content::icon : ThumbnailCell::Content::nothing);
    EXPECT_FALSE(bare->showsIconBadge());
}

TEST_F(ThumbnailCellTest, AMinimisedWindowWithAnEmptyPictureDrawsItsIcon) {
    // Given a minimised window whose last picture has no width
    WindowInfo minimised = window();
    minimised.isMinimized = true;
    // The box exists, but the null QImage inside it has no width.
    auto shown = cell(minimised, boxWith(QImage()));

    // Then the icon fills the tile, and the badge (which only needs a picture and an icon) stays
    EXPECT_EQ(shown->tileContent(), ThumbnailCell::Content::icon);
    EXPECT_TRUE(shown->showsIconBadge());

    // And the drawn tile centre is the icon's colour, dimmed but not blank
    const QImage drawn = shown->grab().toImage();
    // The tile's centre lies half a thumbnail width and half a thumbnail height from the cell
    // rectangle's top-left corner.
    const QPointF centre =
        shown->cellRect().topLeft() + QPointF(metrics.thumbWidth / 2, metrics.thumbnailHeight() / 2);
    const QColor pixel = drawn.pixelColor(centre.toPoint());
    // Dimming changes the exact value, so only a non-zero alpha and green dominance are checked.
    EXPECT_GT(pixel.alpha(), 0);
    EXPECT_GT(pixel.green(), pixel.red());
    EXPECT_GT(pixel.green(), pixel.blue());
}

TEST_F(ThumbnailCellTest, AKeptTileIsDrawnAgainWhenWhatItShowsChanges) {
    // Given a cell drawn once with a blue picture
    QImage picture(160, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    const std::shared_ptr<ThumbnailBox> box = boxWith(picture);
    auto shown = cell(window(), box);
    const QPoint centre =
        (shown->cellRect().topLeft() + QPointF(metrics.thumbWidth / 2, metrics.thumbnailHeight() / 2))
            .toPoint();
    // Half a point below the tile's top edge, where the border lies, so a border change shows here
    // while the centre keeps the picture.
    const QPoint edge = (shown->cellRect().topLeft() + QPointF(metrics.thumbWidth / 2, 0.5)).toPoint();
    const QImage first = shown->grab().toImage();
    EXPECT_EQ(first.pixelColor(centre), QColor(Qt::blue));
    // (drawn again unchanged, it is the same)
    EXPECT_EQ(shown->grab().toImage(), first);

    // When a red picture arrives, the tile shows it
    picture.fill(Qt::red);
    // The cell holds this same box, so the new image must show on the next grab without rebuilding
    // the cell.
    box->setImage(picture);
    EXPECT_EQ(shown->grab().toImage().pixelColor(centre), QColor(Qt::red));

    // When the cell is selected, its border alone marks it: the picture stays as it is
    WindowInfo front = window();
    front.isActive = true;
    shown->setWindow(front);
    EXPECT_EQ(shown->grab().toImage().pixelColor(centre), QColor(Qt::red));
    const QColor unselectedEdge = shown->grab().toImage().pixelColor(edge);
    shown->setSelected(true);
    EXPECT_NE(shown->grab().toImage().pixelColor(edge), unselectedEdge);
    EXPECT_EQ(shown->grab().toImage().pixelColor(centre), QColor(Qt::red));

    // When the window is minimised, the picture is drawn dimmed
    WindowInfo minimised = window();
    minimised.isMinimized = true;
    shown->setWindow(minimised);
    // The dimmed pixel is no longer pure red: red falls below full and green rises above zero.
    const QColor dimmed = shown->grab().toImage().pixelColor(centre);
    EXPECT_LT(dimmed.red(), 255);
    EXPECT_GT(dimmed.green(), 0);
}

TEST_F(ThumbnailCellTest, TheStateBadgePrefersMinimisedOverHidden) {
    WindowInfo info = window();
    // A normal window has no state symbol; hidden gives the eye symbol, and with both hidden and
    // minimised set the minimised symbol wins and the cell is dimmed.
    EXPECT_EQ(cell(info)->stateSymbol(), std::nullopt);
    info.isAppHidden = true;
    EXPECT_EQ(cell(info)->stateSymbol(), QStringLiteral("eye.slash"));
    info.isMinimized = true;
    EXPECT_EQ(cell(info)->stateSymbol(), QStringLiteral("arrow.down.right.and.arrow.up.left"));
    EXPECT_TRUE(cell(info)->isDimmed());
}

TEST_F(ThumbnailCellTest, TheBorderMarksSelectionThenTheFrontWindowThenHover) {
    WindowInfo front = window();
    front.isActive = true;
    auto shown = cell(front, nullptr, true, true);
    // Selection wins over everything: a selected, active and hovered cell gets a solid brand
    // border 3 wide.
    EXPECT_EQ(shown->border(), (ThumbnailCell::Border{brandColor(), 3}));

    // The switcher ends
    shown->setSelected(false);
    QColor faded = brandColor();
    faded.setAlphaF(0.9f);
    // Once it is unselected, the active window keeps a brand border 2 wide at 0.9 alpha.
    EXPECT_EQ(shown->border(), (ThumbnailCell::Border{faded, 2}));

    auto hovered = cell(window(), nullptr, true, false);
    // A merely hovered cell gets a 1.5 border and grows to 1.045; an idle cell gets a 0.5
    // hairline.
    EXPECT_DOUBLE_EQ(hovered->border().width, 1.5);
    EXPECT_DOUBLE_EQ(hovered->tileScale(), 1.045);
    EXPECT_DOUBLE_EQ(cell(window())->border().width, 0.5);
}

TEST_F(ThumbnailCellTest, TheCellIsOneTileHighAndTitlesAddTheirRow) {
    auto plain = cell(window());
    // With thumbWidth 100 the tile is 66 high, and sizeHint adds bleed on each of the four sides.
    EXPECT_EQ(plain->cellRect().size(), QSizeF(100, 66));
    EXPECT_EQ(plain->sizeHint(), QSize(100 + 2 * ThumbnailCell::bleed, 66 + 2 * ThumbnailCell::bleed));

    metrics.showTitles = true;
    // Titles add a 15-point row below the tile: 66 + 15 = 81.
    EXPECT_EQ(cell(window())->cellRect().size(), QSizeF(100, 81));

    metrics.showTitles = false;
    metrics.iconsOnly = true;
    auto tile = cell(window(), nullptr, true);
    // Icons-only cells are 62 high instead of 66, and hovering grows them more, by 1.06 instead of
    // 1.045.
    EXPECT_EQ(tile->cellRect().size(), QSizeF(100, 62));
    EXPECT_DOUBLE_EQ(tile->tileScale(), 1.06);
}

// Each workspace gets a fresh random id; slot is the optional hotkey index shown in the tooltip.
Workspace workspace(QString name, QString colour, std::optional<int> slot) {
    Workspace ws;
    ws.id = QUuid::createUuid();
    ws.name = std::move(name);
    ws.colorHex = std::move(colour);
    ws.hotkeyIndex = slot;
    return ws;
}

TEST(WorkspaceChipTest, ColourTooltipAndTargetingFollowTheWorkspace) {
    WorkspaceChip chip(workspace(QStringLiteral("Work"), QStringLiteral("#D22027"), 3), false, false);
    EXPECT_EQ(chip.discColor(), QColor(0xD2, 0x20, 0x27));
    // A slot adds two spaces and "Alt+" plus the slot to the name; an untargeted chip is unscaled.
    EXPECT_EQ(chip.toolTip(), QStringLiteral("Work  Alt+3"));
    EXPECT_DOUBLE_EQ(chip.scale(), 1.0);

    chip.setWorkspace(workspace(QStringLiteral("Play"), QStringLiteral("#ABCD"), std::nullopt));
    chip.setTargeted(true);
    // For "#ABCD" the chip shows 50% grey; without a slot the tooltip is the bare name, and a
    // targeted chip grows to 1.25.
    EXPECT_EQ(chip.discColor(), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(chip.toolTip(), QStringLiteral("Play"));
    EXPECT_DOUBLE_EQ(chip.scale(), 1.25);

    const QString longName(400, QLatin1Char('n'));
    chip.setWorkspace(workspace(longName, QStringLiteral("#D22027"), std::nullopt));
    // A 400-character name reaches the tooltip whole, with no shortening.
    EXPECT_EQ(chip.toolTip(), longName);
}

// The initials are heavy and shrink to fit the chip, but never below 60 %.
TEST(WorkspaceChipTest, InitialsShrinkToFitDownToAFloor) {
    const QFont font = WorkspaceChip::initialsFont(QFont());
    EXPECT_EQ(font.weight(), QFont::ExtraBold);
    // A single W fits at full size; twelve would need more shrinking than allowed, so the scale
    // stops at the 0.6 floor.
    EXPECT_DOUBLE_EQ(WorkspaceChip::initialsScale(font, QStringLiteral("W")), 1.0);
    const QString wide(12, QLatin1Char('W'));
    EXPECT_DOUBLE_EQ(WorkspaceChip::initialsScale(font, wide), 0.6);
}

} // namespace
} // namespace corvane
