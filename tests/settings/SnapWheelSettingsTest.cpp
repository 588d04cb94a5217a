/*
 * Tests the snap wheel settings page, whose demo ring steps on the shared scheduler only while the
 * page is shown. The tests check that the accent, trigger and centre-action settings reach the
 * ring and the text. They also cover the haptics toggle and the accessibility warning, which
 * follows `PermissionManager` polling.
 */
#include "settings/SettingsPageFixture.h"

#include "core/PermissionManager.h"
#include "settings/BoundComboBox.h"
#include "settings/BoundToggle.h"
#include "settings/SnapWheelSettings.h"

#include <QLabel>

namespace corvane::testing {
namespace {

class SnapWheelSettingsTest : public SettingsPageFixture {
protected:
    SnapWheelSettings page{*settings, scheduler, state->permissions()};
    RadialModel& ring() { return page.demo().model(); }
    // Each step advances the scheduler by exactly one demo interval, so each call moves the ring
    // by one direction.
    void step(int times = 1) {
        for (int i = 0; i < times; ++i)
            scheduler.advance(Seconds(SnapWheelDemo::stepInterval));
    }
};

TEST_F(SnapWheelSettingsTest, TheDemonstrationSweepsWhileShownAndRestartsFromTheLeft) {
    show(page);
    EXPECT_EQ(ring().direction(), RadialDirection::center);
    step();
    // The sweep goes from the centre to left on the first step. Seven more steps reach bottomLeft,
    // so it passes through eight directions before returning to the centre.
    EXPECT_EQ(ring().direction(), RadialDirection::left);
    step(7);
    EXPECT_EQ(ring().direction(), RadialDirection::bottomLeft);
    step();
    EXPECT_EQ(ring().direction(), RadialDirection::center);
    step();
    EXPECT_EQ(ring().direction(), RadialDirection::left);
    step(2);

    // Colour follows at once while it keeps stepping
    settings->setRadialAccent(AccentChoice::lumenForge);
    // The ring takes the new accent without waiting for its next step.
    EXPECT_EQ(ring().accent(), QColor(0xD2, 0x20, 0x27));

    page.hide();
    EXPECT_FALSE(page.demo().isRunning());
    const RadialDirection last = ring().direction();
    step(3);
    // Once hidden, the demo no longer moves, even though the scheduler keeps advancing.
    EXPECT_EQ(ring().direction(), last);
    page.show();
    step();
    // Showing the page again restarts the sweep from the centre, so one step lands on left rather
    // than carrying on from where it stopped.
    EXPECT_EQ(ring().direction(), RadialDirection::left);
    savePicture(page, "snapWheel");
}

TEST_F(SnapWheelSettingsTest, TheExplanationNamesTheTriggerAsAPCKeyboardDoesAndTheCentreAction) {
    EXPECT_EQ(page.headline().text(), QStringLiteral("Hold Fn or Menu and move the mouse"));
    auto* trigger = page.findChild<BoundComboBox*>("radialTrigger");
    EXPECT_EQ(trigger->itemText(0), QStringLiteral("Fn / Menu key"));
    // Index 3 of the trigger picker is Right Control, and the headline names it right away.
    trigger->setCurrentIndex(3);
    EXPECT_EQ(settings->radialTrigger(), RadialTrigger::rightControl);
    EXPECT_EQ(page.headline().text(), QStringLiteral("Hold Right Ctrl and move the mouse"));

    settings->setRadialCenterAction(RadialCenterAction::none);
    EXPECT_TRUE(
        page.explanation().text().contains(QStringLiteral("staying in the middle gives do nothing.")));
    // The picker follows a value set elsewhere: the none action is at index 3.
    EXPECT_EQ(page.findChild<BoundComboBox*>("radialCenterAction")->currentIndex(), 3);
}

TEST_F(SnapWheelSettingsTest, TheHapticSwitchStoresItsChoice) {
    auto* haptics = page.findChild<BoundToggle*>("radialHaptics");
    ASSERT_NE(haptics, nullptr);
    EXPECT_EQ(haptics->titleLabel().text(), QStringLiteral("Haptic feedback (trackpad)"));
    haptics->button().click();
    EXPECT_FALSE(settings->radialHaptics());
}

TEST_F(SnapWheelSettingsTest, TheAccessibilityWarningComesAndGoesWithThePermission) {
    show(page);
    EXPECT_TRUE(page.permissionWarning().isVisible());
    platform->fakePermissions->accessibility = true;
    state->permissions().pollTick();
    // The poll's work runs on the background queue first, and then the due scheduler tasks deliver
    // its result, so the grant reaches the page before the checks below.
    background.drain();
    scheduler.runDue();
    ASSERT_TRUE(state->permissions().accessibilityGranted());
    EXPECT_FALSE(page.permissionWarning().isVisible());
}

} // namespace
} // namespace corvane::testing
