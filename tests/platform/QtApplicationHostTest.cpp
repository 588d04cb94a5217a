#include "platform/linux/QtApplicationHost.h"
#include "platform/fake/FakePanelWindowing.h"

#include <gtest/gtest.h>

using namespace corvane;

TEST(QtApplicationHost, AnAccessoryProgramIsLeftOutOfTaskbarsAndARegularOneListed) {
    FakePanelWindowing windowing;
    QtApplicationHost host(windowing);
    host.setActivationPolicy(ApplicationHost::ActivationPolicy::accessory);
    EXPECT_FALSE(windowing.programListed);
    host.setActivationPolicy(ApplicationHost::ActivationPolicy::regular);
    EXPECT_TRUE(windowing.programListed);
}
