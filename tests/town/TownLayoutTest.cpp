// The complete town: 27 top-level objects in order with their names, children, behaviours and lists.
#include <algorithm>
#include <gtest/gtest.h>
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "town/TownLayout.h"
#include "world/KelObject.h"

TEST(TownLayout, BuildsTheTownInOrderWithItsNames)
{
    // The names depend on the counters starting fresh, as they do in the program.
    const int savedName = nameCounter, savedFly = flyCameraCounter;
    const std::vector<KelObject*> savedWorld = theWorld;
    nameCounter = 1;
    flyCameraCounter = 0;
    theWorld.clear();

    KelObject* fly = buildTown();

    ASSERT_EQ(theWorld.size(), 27u);
    const char* expected[27] = {"NoName-1", "NoName-2", "NoName-6", "NoName-10", "NoName-14", "NoName-15",
        "NoName-16", "NoName-17", "NoName-18", "NoName-19", "NoName-20", "NoName-21", "NoName-22", "NoName-23",
        "NoName-24", "NoName-25", "NoName-26", "NoName-27", "NoName-28", "NoName-29", "NoName-30", "NoName-31",
        "NoName-32", "NoName-33", "NoName-34", "FlyCamera-0", "Map-35"};
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(theWorld[i]->name, expected[i]) << "row " << i + 1;
    EXPECT_EQ(fly, theWorld[25]);
    EXPECT_NE(dynamic_cast<FlyCamera*>(theWorld[25]), nullptr);
    EXPECT_NE(dynamic_cast<Map*>(theWorld[26]), nullptr);

    // Each lot carries its house and two trees as children, named right after it.
    for (int lot : {1, 2, 3}) {
        ASSERT_EQ(theWorld[lot]->children.size(), 3u);
        EXPECT_EQ(theWorld[lot]->children[0]->parent, theWorld[lot]);
    }
    EXPECT_EQ(theWorld[1]->children[2]->name, "NoName-5");

    // Behaviours: scan on the bunker, runTrain on the train, Spin and DriveAround on two cars.
    const int withBehaviours[] = {17, 18, 21, 22};
    for (int i = 0; i < 27; ++i) {
        bool expectOne = std::find(std::begin(withBehaviours), std::end(withBehaviours), i) != std::end(withBehaviours);
        EXPECT_EQ(theWorld[i]->behaviors.size(), expectOne ? 1u : 0u) << theWorld[i]->name;
    }

    // Only the map is offered in the "view" list; nothing in the "sights" list.
    for (KelObject* o : theWorld) {
        EXPECT_EQ(o->ridable, o == theWorld[26]) << o->name;
        EXPECT_FALSE(o->interesting) << o->name;
    }
    // The sideways cars are turned by -90 degrees; the gorilla's picture is offset again inside it.
    EXPECT_NEAR(theWorld[19]->transform[8], -1, 1e-6);
    EXPECT_EQ(theWorld[0]->transform[14], -65);
    EXPECT_EQ(nameCounter, 36);

    theWorld = savedWorld;
    nameCounter = savedName;
    flyCameraCounter = savedFly;
}
