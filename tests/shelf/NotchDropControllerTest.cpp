/*
 * Tests the notch drop controller using a notched fake screen, fake pointer monitors, a fake drag
 * source, a manual scheduler and an animator, so that every timing is stepped by hand. The fixture
 * sets the screens before make() builds and starts a controller, because start() reads the notch
 * from those screens. The helpers then press, drag, move and release the pointer. Each test checks
 * the model's phase (hidden, waiting, targeted, added), the panel's geometry, the Tray's contents,
 * or the card's animated values against reference curves. The fixture is also the controller's
 * tray opener and records each popover anchor it is given.
 */
#include "support/AppFixture.h"
#include "support/MotionReference.h"

#include "core/FloatingPanel.h"
#include "platform/fake/FakeDragSource.h"
#include "platform/fake/FakeEventMonitors.h"
#include "platform/fake/FakeScreens.h"
#include "shelf/FileShelf.h"
#include "shelf/NotchDropController.h"
#include "shelf/NotchDropTargets.h"
#include "shelf/NotchDropView.h"

#include <QMimeData>

#include <cmath>
#include <numbers>
#include <set>

namespace corvane::testing {
namespace {

using Kind = NotchDropModel::Phase::Kind;

// A 1512-point-wide display whose notch spans x 662 to 850 and is 32 points deep: the card is
// 448 by 96 from x 532.
ScreenInfo notchedScreen() {
    // The visible area starts below the 32-point band that holds the notch.
    ScreenInfo screen{"eDP-1", QRectF(0, 0, 1512, 982), QRectF(0, 32, 1512, 950), 1u, std::nullopt};
    screen.safeAreaTop = 32;
    // The notch is the gap between the two side bands: x 662 to 850, so 188 wide. The folded panel
    // is expected to take exactly that rectangle, and the card centred on x 756 starts at 756 -
    // 224 = 532.
    screen.auxiliaryTopLeft = QRectF(0, 0, 662, 32);
    screen.auxiliaryTopRight = QRectF(850, 0, 662, 32);
    return screen;
}

// Inheriting TrayPopoverOpener lets make() pass the fixture itself as trayOpener.
class NotchDropControllerTest : public AppFixture, public TrayPopoverOpener {
protected:
    NotchDropControllerTest() {
        buildState();
        // Set before any make() call, since start() decides from the current screens whether a
        // notch exists.
        platform->fakeScreens->setScreens({notchedScreen()});
    }

    // Replaces any earlier controller. shareNearby is passed as nullptr unless canShareNearby is
    // set, and the model then offers only the Tray zone.
    NotchDropController& make(bool canShareNearby = false) {
        controller = std::make_unique<NotchDropController>(NotchDropController::Services{
            .settings = *settings,
            .screens = *platform->screens,
            .scheduler = scheduler,
            .windowing = *platform->panelWindowing,
            .animator = animator,
            .monitors = platform->eventMonitors.get(),
            .drags = *platform->dragSource,
            .files = state->files(),
            .trayOpener = *this,
            .shareNearby = canShareNearby ? std::function<void(const QList<QUrl>&)>(
                                                [this](const QList<QUrl>& urls) { shared += urls; })
                                          : nullptr,
            .icons = [](const QString&, FileKind) { return QIcon(); },
        });
        // Tests may call start() again after changing the screens or the notch tray setting.
        controller->start();
        return *controller;
    }
    void showTrayPopover(const QRectF& anchor) override { popovers.push_back(anchor); }

    FakeEventMonitors& mouse() { return *platform->fakeEventMonitors; }
    FakeDragSource& drags() { return *platform->fakeDragSource; }
    // Presses at a point, starts a drag of these files and moves to `to`.
    void dragFiles(QList<QUrl> files, QPointF to, QPointF from = QPointF(100, 500)) {
        mouse().movePointer(from);
        mouse().pressLeftButton();
        drags().beginDrag(std::move(files));
        mouse().movePointer(to);
    }
    void release() {
        // Clearing buttonDown without a monitor event is how a later test fakes a release that no
        // monitor reports.
        drags().buttonDown = false;
        mouse().releaseLeftButton();
    }
    Kind phase() { return controller->model().phase().kind; }

    std::unique_ptr<NotchDropController> controller;
    std::vector<QRectF> popovers;
    QList<QUrl> shared;
    // Delivered files enter the Tray newest first, so the expected order is b then a.
    const QList<QUrl> twoFiles{QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.png")};
};

TEST_F(NotchDropControllerTest, NothingIsInstalledWithoutANotchOrWithTheShelfOff) {
    // A display with no side bands has no notch, so no panel and no monitors are installed.
    platform->fakeScreens->setScreens(
        {ScreenInfo{"DP-1", QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1055)}});
    NotchDropController& drop = make();
    EXPECT_FALSE(drop.panel());
    EXPECT_EQ(drop.monitorCount(), 0);
    dragFiles(twoFiles, QPointF(700, 40));
    EXPECT_EQ(phase(), Kind::hidden);

    platform->fakeScreens->setScreens({notchedScreen()});
    settings->setNotchTray(false);
    drop.start();
    EXPECT_FALSE(drop.panel());
    settings->setNotchTray(true);
    drop.start();
    ASSERT_TRUE(drop.panel());
    EXPECT_EQ(drop.panel()->geometry(), QRect(662, 0, 188, 32));
    // Once the shelf is on and the screen has a notch, start() installs the folded panel and three
    // monitors.
    EXPECT_EQ(drop.monitorCount(), 3);
}

TEST_F(NotchDropControllerTest, AFileDragOpensTheCardAndADropDeliversOnceToTheTray) {
    NotchDropController& drop = make();
    // Text is no file drag.
    dragFiles({}, QPointF(700, 40));
    EXPECT_EQ(phase(), Kind::hidden);
    release();

    dragFiles(twoFiles, QPointF(300, 400));
    EXPECT_EQ(phase(), Kind::waiting);
    // The panel widens to the full 448 by 96 card as soon as a file drag starts, even with the
    // pointer far away.
    EXPECT_EQ(drop.panel()->geometry(), QRect(532, 0, 448, 96));
    // Without a way to send files nearby only the Tray is offered, whatever the setting says.
    EXPECT_FALSE(drop.model().showAirDrop());
    // The margin of 6 points around the card (x 526 to 986, y -6 to 102): the left and lower
    // edges count, the right and upper ones do not.
    const std::pair<QPointF, bool> edges[] = {
        {{525.5, 50}, false}, {{526, 50}, true},   {{985.5, 50}, true}, {{986, 50}, false},
        {{700, -6}, false},   {{700, -5.5}, true}, {{700, 102}, true},  {{700, 102.5}, false},
    };
    // Each point sits half a point either side of a margin edge, which shows the hit test is
    // half-open.
    for (const auto& [point, inside] : edges) {
        mouse().movePointer(point);
        EXPECT_EQ(phase(), inside ? Kind::targeted : Kind::waiting) << point.x() << ", " << point.y();
    }
    mouse().movePointer(QPointF(526, 50));
    EXPECT_EQ(drop.model().zone(), DropZone::tray);
    mouse().movePointer(QPointF(300, 400));
    EXPECT_EQ(phase(), Kind::waiting);
    EXPECT_EQ(drop.model().zone(), std::nullopt);

    // A drop on the card and the release seen in the same moment deliver once.
    mouse().movePointer(QPointF(600, 50));
    // The delivery and the release arrive together. The phase must say 2 added, and the Tray must
    // hold two entries, not four.
    drop.deliver(twoFiles, DropZone::tray);
    release();
    EXPECT_EQ(drop.model().phase(), NotchDropModel::Phase::added(2, DropZone::tray));
    EXPECT_EQ(state->files().tray(), (QStringList{"/tmp/b.png", "/tmp/a.txt"}));
    EXPECT_EQ(drop.model().icons().size(), 2);
    EXPECT_EQ(NotchDropView::confirmation(2, false), QStringLiteral("2 added to Tray"));

    // The confirmation ends between 1.59 s and 1.61 s. After it, the phase hides but the card
    // keeps its size until collapseDelay has passed.
    scheduler.advance(Seconds(1.59));
    EXPECT_EQ(phase(), Kind::added);
    scheduler.advance(Seconds(0.02));
    EXPECT_EQ(phase(), Kind::hidden);
    EXPECT_EQ(drop.panel()->geometry(), QRect(532, 0, 448, 96));
    scheduler.advance(NotchDropController::collapseDelay);
    EXPECT_EQ(drop.panel()->geometry(), QRect(662, 0, 188, 32));
}

// Only the local file URL survives. The web address in the same drag is dropped.
TEST(NotchDropTargets, ADragOfFilesAndWebAddressesTogetherBringsItsFiles) {
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl("https://example.org/")});
    EXPECT_EQ(DropTargetView::fileURLs(&mixed), QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")});
}

TEST_F(NotchDropControllerTest, AReleaseOutsideHidesAndTheWatchCatchesAnUnreportedRelease) {
    NotchDropController& drop = make();
    dragFiles(twoFiles, QPointF(300, 400));
    release();
    EXPECT_FALSE(drop.isDragActive());
    EXPECT_EQ(phase(), Kind::waiting);
    // A release away from the card stays waiting until releaseHideDelay, then hides without adding
    // anything.
    scheduler.advance(NotchDropController::releaseHideDelay);
    EXPECT_EQ(phase(), Kind::hidden);
    EXPECT_TRUE(state->files().tray().isEmpty());

    // A release inside that no monitor reports: the watch delivers it.
    scheduler.advance(Seconds(1));
    dragFiles(twoFiles, QPointF(700, 60));
    drags().buttonDown = false;
    // The pointer rests over the card at (700, 60). After one watch interval the button is seen
    // up, and the drag is delivered to the Tray.
    scheduler.advance(NotchDropController::releaseWatchInterval);
    EXPECT_EQ(drop.model().phase(), NotchDropModel::Phase::added(2, DropZone::tray));
}

TEST_F(NotchDropControllerTest, ASecondDragDuringTheConfirmationKeepsTheCardOpen) {
    NotchDropController& drop = make(true);
    // x 600 lies in the card's left half, which is the nearby zone when sharing is available. x
    // 756, the card's centre, already counts as Tray.
    dragFiles(twoFiles, QPointF(600, 50));
    EXPECT_TRUE(drop.model().showAirDrop());
    // The left half sends nearby, the middle and the right half go to the Tray.
    EXPECT_EQ(drop.model().zone(), DropZone::airdrop);
    mouse().movePointer(QPointF(756, 50));
    EXPECT_EQ(drop.model().zone(), DropZone::tray);
    mouse().movePointer(QPointF(600, 50));
    release();
    EXPECT_EQ(drop.model().phase(), NotchDropModel::Phase::added(2, DropZone::airdrop));
    // Lets queued events run before checking that the share callback received both URLs.
    QCoreApplication::processEvents();
    EXPECT_EQ(shared, twoFiles);

    scheduler.advance(Seconds(1.0));
    // Starts 1 s into the first confirmation. At 2 s it is past that confirmation's 1.6 s end, yet
    // being targeted keeps the card open.
    dragFiles({QUrl::fromLocalFile("/tmp/c")}, QPointF(900, 50));
    EXPECT_EQ(phase(), Kind::targeted);
    scheduler.advance(Seconds(1.0)); // past the first confirmation's end
    EXPECT_EQ(phase(), Kind::targeted);
    release();
    // After the release, the new confirmation is still showing at 1.5 s and has hidden by 1.7 s.
    scheduler.advance(Seconds(1.5));
    EXPECT_EQ(drop.model().phase(), NotchDropModel::Phase::added(1, DropZone::tray));
    scheduler.advance(Seconds(0.2));
    EXPECT_EQ(phase(), Kind::hidden);
}

TEST_F(NotchDropControllerTest, AClickOnTheNotchOpensTheTrayOnlyWhileTheCardIsFolded) {
    NotchDropController& drop = make();
    drop.notchClicked();
    ASSERT_EQ(popovers.size(), 1u);
    EXPECT_EQ(popovers[0], QRectF(662, 0, 188, 32));
    dragFiles(twoFiles, QPointF(300, 400));
    drop.notchClicked();
    EXPECT_EQ(popovers.size(), 1u);
}

TEST_F(NotchDropControllerTest, TheCardSpringsOpenAndItsZoneEasesAndBounces) {
    NotchDropController& drop = make();
    dragFiles(twoFiles, QPointF(300, 400));
    auto* card = drop.panel()->contentView()->findChild<NotchDropView*>();
    ASSERT_TRUE(card);
    const QRectF full = card->cardRect();
    // From 0.55 by 0.3 of its size, hanging from the top centre, on a spring of response 0.3 s
    // and damping 0.8: three points, and within 1 % by 0.35 s
    const double openTime = NotchDropView::phaseMotion().duration().count();
    for (double t : {0.03, 0.06, 0.12, 0.35}) {
        animator.advanceProperties(t / openTime);
        // p is the reference spring's progress. At p = 0.5, for example, the width is 448 × (0.55
        // + 0.225) = 347.2.
        const double p = spring(0.3, 0.8, t);
        EXPECT_NEAR(card->presence(), p, 0.005) << t;
        const QRectF outline = card->outline().boundingRect();
        EXPECT_NEAR(outline.width(), full.width() * (0.55 + 0.45 * p), 0.5) << t;
        EXPECT_NEAR(outline.height(), full.height() * (0.3 + 0.7 * p), 0.5) << t;
        EXPECT_NEAR(outline.center().x(), full.center().x(), 0.5);
        // The top edge stays fixed while the card grows, so it hangs from the top.
        EXPECT_EQ(outline.top(), full.top());
    }
    EXPECT_NEAR(card->presence(), 1.0, 0.01);
    animator.completeAll();

    // Over the Tray: its look eases in over 0.12 s and its symbol swells once and settles
    mouse().movePointer(QPointF(900, 50));
    ASSERT_EQ(phase(), Kind::targeted);
    // The bounce is 1 + 0.25 sin(π × easeOut(f)). It peaks at 1.25 when easeOut(f) is 0.5 and
    // comes back to 1 at the end.
    for (double f : {0.25, 0.5, 0.75}) {
        animator.advanceProperties(f);
        EXPECT_NEAR(card->trayTarget(), easeOut(f), 0.002) << f;
        EXPECT_NEAR(NotchDropView::bounceScale(card->trayBounce()),
                    1 + 0.25 * std::sin(std::numbers::pi * easeOut(f)), 0.002);
    }
    // The pending motions must have exactly two durations: 0.12 s for the ease and 0.5 s for the
    // bounce.
    std::set<double> durations;
    for (const auto& motion : animator.pendingProperties())
        durations.insert(motion.motion.duration().count());
    EXPECT_EQ(durations, (std::set<double>{0.12, 0.5}));
    animator.completeAll();
    EXPECT_EQ(NotchDropView::bounceScale(card->trayBounce()), 1.0);
}

TEST_F(NotchDropControllerTest, TheCardDrawsItsZonesAndTheConfirmation) {
    NotchDropController& drop = make(true);
    dragFiles(twoFiles, QPointF(900, 50));
    animator.completeAll();
    auto* card = drop.panel()->contentView()->findChild<NotchDropView*>();
    ASSERT_TRUE(card);
    // Grabbed before and after deliver, so the zones picture and the confirmation picture can be
    // compared.
    const QImage zones = card->grab().toImage();
    drop.deliver(twoFiles, DropZone::tray);
    const QImage added = card->grab().toImage();
    EXPECT_EQ(zones.size(), QSize(448, 96));
    // Black card, an outlined zone on each half, white text: more than one colour.
    EXPECT_NE(zones.pixelColor(100, 70), zones.pixelColor(20, 20));
    EXPECT_NE(zones, added);
    // The Tray symbol switches to its filled form while its zone is targeted.
    EXPECT_EQ(NotchDropView::traySymbol(false), "tray.and.arrow.down");
    EXPECT_EQ(NotchDropView::traySymbol(true), "tray.and.arrow.down.fill");
}

} // namespace
} // namespace corvane::testing
