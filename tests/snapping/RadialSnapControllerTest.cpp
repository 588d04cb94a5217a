/*
 * Tests drive the radial snap controller through fake key and pointer monitors, a manual
 * scheduler, a manual animator and a manual accessibility queue. Pressing the trigger arms a
 * gesture at the pointer, and holding for the delay or moving more than six points makes it active
 * and shows a ring. Releasing on a sector snaps the target window to that sector's frame on the
 * display under the pointer, releasing in the dead zone applies the centre action, and Escape or
 * stopping ends the gesture. The fixture grants accessibility, sets two displays and a zero layout
 * gap, adds one focused window and starts the controller. Results are read back from the fake
 * accessibility windows and their writes.
 */
#include "support/AppFixture.h"

#include "core/FloatingPanel.h"
#include "platform/fake/FakeAccessibility.h"
#include "platform/fake/FakeRunningApplications.h"
#include "platform/fake/FakeWindowList.h"
#include "snapping/RadialDirection.h"
#include "snapping/RadialSnapController.h"
#include "support/FakeWindows.h"
#include "support/MotionReference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::testing {
namespace {

using Scope = FakeEventMonitors::Scope;
using Phase = RadialSnapController::Phase;

// The side display lies to the right of the main one, so a pointer far to the right still points
// right from the ring but lands on the other display.
const ScreenInfo display{"DP-1", QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080), 1u, std::nullopt};
const ScreenInfo sideDisplay{"DP-2", QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1024), 2u,
                             std::nullopt};
// The pointer starts here, so a ring centred on it with 132-point sides sits at 500 - 66 = 434 on
// both axes.
const QPointF start(500, 500);
// The focused window's starting frame; finding it unchanged after a gesture means nothing was
// snapped.
const QRectF windowFrame(300, 200, 640, 480);

constexpr qint64 leftOption = 58, rightOption = 61, leftShift = 56, escape = 53, letterA = 0;

// 80 points from the centre towards a sector, in screen coordinates (y down).
QPointF towards(RadialDirection direction, double distance = 80) {
    // Degrees become radians, and y is negated because screen y grows downwards: an angle of 90
    // gives (0, -80), straight up.
    const double angle = RadialModel::sectorAngle(direction) * std::numbers::pi / 180;
    return QPointF(distance * std::cos(angle), -distance * std::sin(angle));
}

class RadialSnapControllerTest : public AppFixture {
protected:
    RadialSnapControllerTest() {
        platform->fakePermissions->accessibility = true;
        platform->fakeScreens->setScreens({display, sideDisplay});
        platform->fakeScreens->setPointer(start);
        // With no gap, expected frames can be computed with frame(..., 0).
        platform->defaults->set("layoutGap", 0.0);
        buildState();
        addWindow(100, 1, windowFrame);
        radial().start();
    }

    void addWindow(int32_t pid, uint32_t id, QRectF frame, bool focused = true) {
        corvane::testing::addWindow(*platform, {.pid = pid,
                                                .id = id,
                                                .frame = frame,
                                                .app = QStringLiteral("App%1").arg(pid),
                                                .focused = focused});
    }

    RadialSnapController& radial() { return state->radial(); }
    FakeEventMonitors& input() { return *platform->fakeEventMonitors; }
    // The defaults name the fixture's only window, pid 100 number 1.
    QRectF frameOf(int32_t pid = 100, uint32_t id = 1) {
        return platform->fakeAccessibility->window(pid, id)->frame;
    }
    // The usable frame of the main display, the space in which expected snap frames are computed.
    QRectF area() { return state->usableFrame(display); }
    // The panel may not exist before a first gesture, so its presence is checked before its
    // visibility.
    bool ringShows() { return radial().ringPanel() && radial().ringPanel()->isVisible(); }

    // Holds the trigger (fn by default) at `at` until the ring is up.
    void bringUpRing(QPointF at = start, qint64 trigger = functionKeyCode) {
        // Waiting 0.15 s, exactly the hold delay, is the first instant the phase turns active; a
        // failed assert returns only from this helper.
        input().movePointer(at);
        input().pressKey(trigger);
        scheduler.advance(Seconds(0.15));
        ASSERT_EQ(radial().phase(), Phase::active);
    }
    // The release happens with the pointer at start + offset, so the sector follows from the
    // offset alone.
    void snapTowards(QPointF offset) {
        bringUpRing();
        input().movePointer(start + offset);
        input().releaseKey(functionKeyCode);
    }
};

TEST_F(RadialSnapControllerTest, ATapShowsNothingAndPlacesNothing) {
    input().pressKey(functionKeyCode);
    EXPECT_EQ(radial().phase(), Phase::armed);
    EXPECT_EQ(radial().origin(), start);
    // Arming starts a global mouse-move watch, which the end of the gesture must remove again.
    EXPECT_TRUE(input().isWatched(Scope::global, EventMask::mouseMoved));

    // A release 0.1 s in, before the delay, is a tap; the extra second afterwards shows that no
    // timer raises the ring later.
    scheduler.advance(Seconds(0.1));
    input().releaseKey(functionKeyCode);
    scheduler.advance(Seconds(1));

    EXPECT_EQ(radial().phase(), Phase::idle);
    EXPECT_FALSE(input().isWatched(Scope::global, EventMask::mouseMoved));
    EXPECT_FALSE(ringShows());
    EXPECT_TRUE(platform->fakeAccessibility->writes().empty());
}

TEST_F(RadialSnapControllerTest, TheRingComesUpAfterTheHoldDelayOrOnceThePointerMovesMoreThanSixPoints) {
    // Held still: up when the delay has passed, centred on the pointer.
    input().pressKey(functionKeyCode);
    // At 0.14 s the gesture is still armed; the extra 0.01 s reaches the 0.15 s delay.
    scheduler.advance(Seconds(0.14));
    EXPECT_EQ(radial().phase(), Phase::armed);
    scheduler.advance(Seconds(0.01));
    EXPECT_EQ(radial().phase(), Phase::active);
    EXPECT_TRUE(ringShows());
    EXPECT_EQ(radial().ringPanel()->geometry(), QRect(434, 434, 132, 132));
    input().tapKey(escape);
    input().releaseKey(functionKeyCode);

    // Moved: exactly six points is not enough, anything beyond is, at once; the ring grows in
    // after this turn.
    input().pressKey(functionKeyCode);
    input().movePointer(start + QPointF(6, 0));
    EXPECT_EQ(radial().phase(), Phase::armed);
    // (6, 0.5) lies just over six points from start, and a move heard only by the local monitor
    // counts too.
    input().movePointer(start + QPointF(6, 0.5), Scope::local);
    EXPECT_EQ(radial().phase(), Phase::active);
    // The phase turns active at once, yet the ring's appearance waits for the scheduler's next
    // turn.
    EXPECT_FALSE(radial().model().appeared());
    scheduler.runDue();
    EXPECT_TRUE(radial().model().appeared());
    input().tapKey(escape);
    input().releaseKey(functionKeyCode);

    // Without a delay: on the next turn.
    settings->setRadialHoldDelay(0);
    input().movePointer(start);
    input().pressKey(functionKeyCode);
    EXPECT_EQ(radial().phase(), Phase::armed);
    scheduler.runDue();
    EXPECT_EQ(radial().phase(), Phase::active);
}

TEST_F(RadialSnapControllerTest, ReleasingOnASectorSnapsTheFocusedWindowToThatSectorsFrame) {
    // Every direction but the centre is tried; SCOPED_TRACE names the direction in any failure.
    for (RadialDirection direction : allCases<RadialDirection>()) {
        if (direction == RadialDirection::center)
            continue;
        SCOPED_TRACE(rawValue(direction).toStdString());
        snapTowards(towards(direction));
        // The expected frame applies the direction's snap action to the main display's usable area
        // with no gap.
        EXPECT_EQ(frameOf(), frame(*snapAction(direction), area(), 0));
        EXPECT_EQ(radial().phase(), Phase::idle);
        EXPECT_FALSE(input().isWatched(Scope::global, EventMask::mouseMoved));
    }
}

TEST_F(RadialSnapControllerTest, ReleasingInTheDeadZoneAppliesTheCentreAction) {
    // Fourteen points out is still the centre.
    snapTowards(QPointF(14, 0));
    EXPECT_EQ(frameOf(), area());

    settings->setRadialCenterAction(RadialCenterAction::almostMaximize);
    snapTowards(QPointF(0, -10));
    EXPECT_EQ(frameOf(), frame(SnapAction::almostMaximize, area(), 0));

    // Earlier snaps are cleared so the check below sees only this gesture's writes; with no centre
    // action there is nothing to preview or write.
    platform->fakeAccessibility->clearWrites();
    settings->setRadialCenterAction(RadialCenterAction::none);
    bringUpRing();
    EXPECT_FALSE(radial().model().centerHasAction());
    EXPECT_FALSE(radial().isPreviewVisible());
    input().releaseKey(functionKeyCode);
    EXPECT_TRUE(platform->fakeAccessibility->writes().empty());
}

TEST_F(RadialSnapControllerTest, AGestureHeardLateGoesByWhereAndWhenTheTriggerWentDownAndUp) {
    const QPointF right = start + QPointF(120, 0);
    // Let go within six points of where it went down and before the hold delay: a tap, wherever
    // the pointer is by now.
    platform->fakeScreens->setPointer(right);
    // Key times are in milliseconds: 1000 to 1149 is 149 ms, one short of the 150 ms delay, and
    // the release is exactly six points away, so it is a tap although the pointer now reads 120
    // points to the right.
    input().setKeyTime(1000);
    input().pressKeyAt(functionKeyCode, start);
    EXPECT_EQ(radial().origin(), start);
    input().setKeyTime(1149);
    input().releaseKeyAt(functionKeyCode, start + QPointF(6, 0));
    EXPECT_TRUE(platform->fakeAccessibility->writes().empty());

    // Held still for the hold delay: the ring came up, and the centre's action is taken.
    input().setKeyTime(2000);
    input().pressKeyAt(functionKeyCode, start);
    // A release 150 ms later is exactly the delay, so the ring counts as up, and the release in
    // the dead zone fills the area.
    input().setKeyTime(2150);
    input().releaseKeyAt(functionKeyCode, start);
    EXPECT_EQ(frameOf(), area());

    // Moved and let go at once: the ring came up on the way.
    input().setKeyTime(3000);
    input().pressKeyAt(functionKeyCode, start);
    // No time passes, but the release is 120 points right of the press, past the six-point
    // threshold, so the right sector applies.
    input().releaseKeyAt(functionKeyCode, right);
    EXPECT_EQ(frameOf(), frame(SnapAction::rightHalf, area(), 0));

    // Once the ring is up, the direction the pointer had at the release, not the last one heard.
    bringUpRing();
    input().movePointer(start + towards(RadialDirection::right));
    // The release point, towards the left, decides over the last move to the right.
    input().releaseKeyAt(functionKeyCode, start + towards(RadialDirection::left));
    EXPECT_EQ(frameOf(), frame(SnapAction::leftHalf, area(), 0));
}

TEST_F(RadialSnapControllerTest, AnyKeyCancelsWhileArmedButOnlyEscapeOnceTheRingIsUp) {
    input().pressKey(functionKeyCode);
    // While armed, even a letter heard only locally cancels, and no ring appears a second later.
    input().tapKey(letterA, Scope::local);
    EXPECT_EQ(radial().phase(), Phase::idle);
    scheduler.advance(Seconds(1));
    EXPECT_FALSE(ringShows());
    input().releaseKey(functionKeyCode);

    bringUpRing();
    input().movePointer(start + towards(RadialDirection::left));
    // Once the ring is up a letter is ignored; Escape ends the gesture and the global watch, and
    // the window keeps its frame.
    input().tapKey(letterA);
    EXPECT_EQ(radial().phase(), Phase::active);
    input().tapKey(escape);
    EXPECT_EQ(radial().phase(), Phase::idle);
    EXPECT_FALSE(input().isWatched(Scope::global, EventMask::mouseMoved));
    input().releaseKey(functionKeyCode);
    // Fades are completed so that the ring's visibility reflects the end of the gesture.
    animator.completeAll();

    EXPECT_FALSE(ringShows());
    EXPECT_EQ(frameOf(), windowFrame);
}

TEST_F(RadialSnapControllerTest, ARightHandTriggerFollowsItsOwnKeyAndTheFunctionTriggerItsFlagAlone) {
    settings->setRadialTrigger(RadialTrigger::rightOption);
    // start() is called again so the changed trigger takes effect; only the fn trigger reserves
    // the function key.
    radial().start();
    EXPECT_FALSE(input().isFunctionKeyReserved());

    // The left-hand key of the same kind does not arm this trigger.
    input().pressKey(leftOption);
    EXPECT_EQ(radial().phase(), Phase::idle);
    input().pressKey(rightOption);
    EXPECT_EQ(radial().phase(), Phase::armed);
    scheduler.advance(Seconds(0.15));
    // Releasing the right-hand key while the left-hand one is held leaves the option flag set.
    input().releaseKey(rightOption);
    // Neither release ends the active gesture; the Escape tap below does.
    EXPECT_EQ(radial().phase(), Phase::active);
    input().releaseKey(leftOption);
    EXPECT_EQ(radial().phase(), Phase::active);
    input().tapKey(escape);

    settings->setRadialTrigger(RadialTrigger::fn);
    radial().start();
    EXPECT_TRUE(input().isFunctionKeyReserved());
    bringUpRing();
    input().movePointer(start + towards(RadialDirection::right));
    // Tapping Shift does not cancel an active fn gesture, and releasing fn then snaps to the right
    // half.
    input().tapKey(leftShift);
    EXPECT_EQ(radial().phase(), Phase::active);
    input().releaseKey(functionKeyCode);
    EXPECT_EQ(frameOf(), frame(SnapAction::rightHalf, area(), 0));
}

TEST_F(RadialSnapControllerTest, ANewGestureDuringTheRingsFadeKeepsItsRing) {
    snapTowards(towards(RadialDirection::left));
    // The snap leaves the ring's fade-out pending in the animator.
    ASSERT_FALSE(animator.pending().empty());

    bringUpRing();
    // Completing the old fade after the new ring is up must leave the new ring visible at full
    // alpha.
    animator.completeAll();

    EXPECT_TRUE(ringShows());
    EXPECT_EQ(radial().ringPanel()->alphaValue(), 1.0);
    scheduler.runDue();
    EXPECT_TRUE(radial().model().appeared());

    input().movePointer(start + towards(RadialDirection::top));
    input().releaseKey(functionKeyCode);
    animator.completeAll();
    EXPECT_FALSE(ringShows());
    EXPECT_EQ(frameOf(), frame(SnapAction::topHalf, area(), 0));
}

TEST_F(RadialSnapControllerTest, ReleasingBeforeTheTargetIsKnownPlacesItOnceItIs) {
    // In stepped mode the accessibility queue holds its work, so the release comes before the
    // target window is known and nothing moves until the queue is drained.
    axQueue.setMode(ManualExecutor::Mode::stepped);
    snapTowards(towards(RadialDirection::bottomLeft));
    EXPECT_EQ(frameOf(), windowFrame);

    axQueue.drain();
    EXPECT_EQ(frameOf(), frame(SnapAction::bottomLeft, area(), 0));
}

TEST_F(RadialSnapControllerTest, UnderTheCursorMeansTheWindowThereWhenTheRingCameUp) {
    settings->setRadialTarget(RadialTarget::underCursor);
    // An unfocused window lies under (1300, 700); the focused one must stay where it was.
    addWindow(200, 2, QRectF(1200, 600, 400, 300), false);

    bringUpRing(QPointF(1300, 700));
    // The pointer moves 400 points left, off that window, yet the window picked when the ring came
    // up is still the one snapped.
    input().movePointer(QPointF(1300, 700) + towards(RadialDirection::left, 400));
    input().releaseKey(functionKeyCode);

    EXPECT_EQ(frameOf(200, 2), frame(SnapAction::leftHalf, area(), 0));
    EXPECT_EQ(frameOf(), windowFrame);
}

TEST_F(RadialSnapControllerTest, ThePreviewGrowsOutOfTheWindowAndFollowsTheSelection) {
    bringUpRing();
    ASSERT_TRUE(radial().isPreviewVisible());
    // The preview starts at the target window's frame and, with the pointer still at the centre,
    // heads for the whole usable area.
    EXPECT_EQ(radial().previewPanel()->frame(), windowFrame.toRect());
    // It fades in along its growth's curve
    const auto& fades = animator.pending();
    const auto fade = std::find_if(fades.begin(), fades.end(), [&](const ManualAnimator::Fade& pending) {
        return pending.panel == radial().previewPanel();
    });
    ASSERT_NE(fade, fades.end());
    // The fade follows the cubic Bézier with control points (0.2, 0.9) and (0.3, 1.0), sampled at
    // 30% progress.
    EXPECT_NEAR(fade->curve.valueForProgress(0.3), cubicBezier(0.2, 0.9, 0.3, 1.0, 0.3), 0.01);
    EXPECT_EQ(radial().previewTargetFrame(), area().toRect());

    input().movePointer(start + towards(RadialDirection::right));
    EXPECT_EQ(radial().previewTargetFrame(), frame(SnapAction::rightHalf, area(), 0).toRect());

    // On the other display in the same direction: the frame of that display.
    const QPointF far(2500, 500);
    // 2500 lies within the side display's span from 1920 to 3200, and the offset from the ring's
    // centre still points right.
    input().movePointer(far);
    EXPECT_EQ(radial().model().direction(), RadialDirection::right);
    EXPECT_EQ(radial().previewTargetFrame(),
              frame(SnapAction::rightHalf, state->usableFrame(sideDisplay), 0).toRect());

    // Turned off, the preview stays as it is until the gesture ends.
    settings->setRadialShowPreview(false);
    input().movePointer(start + towards(RadialDirection::left));
    EXPECT_TRUE(radial().isPreviewVisible());
    EXPECT_EQ(radial().previewTargetFrame(),
              frame(SnapAction::rightHalf, state->usableFrame(sideDisplay), 0).toRect());

    input().tapKey(escape);
    // isPreviewVisible turns false at once on Escape, while the panel itself stays shown until its
    // fade completes.
    EXPECT_FALSE(radial().isPreviewVisible());
    animator.completeAll();
    EXPECT_FALSE(radial().previewPanel()->isVisible());
}

TEST_F(RadialSnapControllerTest, TheWheelIsArmedOnlyWhenEnabledAndTrustedAndStoppingEndsAGesture) {
    // Enabled and trusted, the controller holds two monitors in each scope.
    EXPECT_EQ(input().monitorCount(Scope::global), 2);
    EXPECT_EQ(input().monitorCount(Scope::local), 2);

    bringUpRing();
    // Disabling and restarting mid-gesture returns to idle, removes every monitor and frees the
    // function key.
    settings->setRadialEnabled(false);
    radial().start();
    EXPECT_EQ(radial().phase(), Phase::idle);
    EXPECT_EQ(input().monitorCount(Scope::global), 0);
    EXPECT_EQ(input().monitorCount(Scope::local), 0);
    EXPECT_FALSE(input().isFunctionKeyReserved());
    animator.completeAll();
    EXPECT_FALSE(ringShows());

    // A later press of the trigger is ignored.
    input().pressKey(functionKeyCode);
    EXPECT_EQ(radial().phase(), Phase::idle);
}

} // namespace
} // namespace corvane::testing
