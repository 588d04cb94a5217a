/*
 * Checks that the menu bar extra puts an icon named "corvane" on the fake tray, that clicking it
 * opens the menu, and that the icon comes and goes with the show-icon setting. When the user
 * removes the icon, the setting is turned off and the extra reports itself not inserted.
 */
#include "support/AppFixture.h"

#include "app/MenuBarExtra.h"
#include "app/MenuBarMenu.h"
#include "core/Settings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace corvane::testing {
namespace {

class MenuBarExtraTest : public AppFixture {};

TEST_F(MenuBarExtraTest, ALeftClickOpensTheMenuAndTheIconFollowsItsPreferenceBothWays) {
    buildState();
    MenuBarExtra extra(*state);
    FakeTrayIcon* icon = platform->fakeTray->icon(QStringLiteral("corvane"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QStringLiteral("Corvane"));
    EXPECT_EQ(icon->accessibleName(), QStringLiteral("Corvane"));
    icon->click();
    EXPECT_TRUE(extra.menu().isVisible());
    extra.menu().hide();

    settings->setShowMenuBarIcon(false);
    EXPECT_EQ(platform->fakeTray->icon(QStringLiteral("corvane")), nullptr);
    settings->setShowMenuBarIcon(true);
    // Looked up again because the icon was taken off the tray above, so the earlier pointer cannot
    // be relied on.
    icon = platform->fakeTray->icon(QStringLiteral("corvane"));
    ASSERT_NE(icon, nullptr);

    // Taken away by the user, it stays away across launches
    icon->removeByUser();
    // Lets queued events run, so the removal has reached the extra before the setting is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings->showMenuBarIcon());
    EXPECT_FALSE(extra.isInserted());
}

} // namespace
} // namespace corvane::testing
