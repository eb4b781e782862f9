// The complete town: 27 top-level objects in order with their names, types, placements, constructor
// fields, children, behaviours and lists.
#include <cmath>
#include <functional>
#include <typeinfo>
#include <gtest/gtest.h>
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "town/Buildings.h"
#include "town/ClownCar.h"
#include "town/HeightMapTest.h"
#include "town/Houses.h"
#include "town/MrGorilla.h"
#include "town/ParkingLot.h"
#include "town/ParticleSystem.h"
#include "town/TownLayout.h"
#include "town/Train.h"
#include "town/Trees.h"
#include "world/KelObject.h"

namespace {

// A check that the object (or behaviour) is exactly of class T, then of its fields.
template <class T, class Base>
std::function<void(const Base&)> exactly(std::function<void(const T&)> fields = nullptr)
{
    // typeid compares the dynamic class, so an object of a derived class fails too. The ASSERT
    // returns from this lambda on a mismatch, so the static_cast is reached only when the class is
    // right; the caller carries on with its next check.
    return [fields](const Base& o) {
        ASSERT_EQ(typeid(o), typeid(T));
        if (fields)
            fields(static_cast<const T&>(o));
    };
}
// Fixes the base class, so that a table row names only the expected class; behaviour below does
// the same for behaviours.
template <class T>
std::function<void(const KelObject&)> object(std::function<void(const T&)> fields = nullptr)
{
    return exactly<T, KelObject>(fields);
}
template <class T>
std::function<void(const Behavior&)> behaviour(std::function<void(const T&)> parameter)
{
    return exactly<T, Behavior>(parameter);
}

// A fountain: its colour record, the three kept floats, the rising flag; angle 0 and 100 particles.
std::function<void(const KelObject&)> fountain(std::vector<float> colours, float keptX, int rising)
{
    // Captured by copy, because the returned function is called after the parameters are gone.
    return object<ParticleSystem>([=](const ParticleSystem& p) {
        // Reads six floats, so colours must hold at least that many. The rows pass {fire, fire +
        // 6}, a pointer range that the vector copies as six elements.
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(p.colours[k], colours[k]) << "colour component " << k;
        EXPECT_EQ(p.lastColour, 1);
        EXPECT_EQ(p.lastEye[0], keptX);
        EXPECT_EQ(p.lastEye[1], 15);
        EXPECT_EQ(p.lastEye[2], -10);
        EXPECT_EQ(p.rising, rising);
        EXPECT_EQ(p.angle, 0);
        EXPECT_EQ(p.count, 100);
    });
}

} // namespace

// buildTown fills the global theWorld and numbers names from global counters, so the test saves
// these, starts from an empty world, checks the result and puts them back at the end.
TEST(TownLayout, BuildsTheTownInOrderWithItsNames)
{
    // The names depend on the counters starting fresh, as they do in the program.
    const int savedName = nameCounter, savedFly = flyCameraCounter;
    // Copies the pointers only; clearing theWorld below does not delete the objects they point to.
    const std::vector<KelObject*> savedWorld = theWorld;
    nameCounter = 1;
    flyCameraCounter = 0;
    theWorld.clear();

    KelObject* fly = buildTown();

    // Fatal on purpose: the checks below index all 27 entries.
    ASSERT_EQ(theWorld.size(), 27u);
    // The numbers jump after each lot because its three children are named before the next
    // top-level object: lot NoName-2 is followed by children 3, 4 and 5, then lot NoName-6. The
    // fly camera counts on its own counter, so the map takes 35 directly after 34.
    const char* expected[27] = {"NoName-1", "NoName-2", "NoName-6", "NoName-10", "NoName-14", "NoName-15",
        "NoName-16", "NoName-17", "NoName-18", "NoName-19", "NoName-20", "NoName-21", "NoName-22", "NoName-23",
        "NoName-24", "NoName-25", "NoName-26", "NoName-27", "NoName-28", "NoName-29", "NoName-30", "NoName-31",
        "NoName-32", "NoName-33", "NoName-34", "FlyCamera-0", "Map-35"};
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(theWorld[i]->name, expected[i]) << "row " << i + 1;
    // The returned pointer is the fly camera, which is also in theWorld as the last but one entry.
    EXPECT_EQ(fly, theWorld[25]);

    // Each lot carries its house and two trees as children, named right after it.
    for (int lot : {1, 2, 3}) {
        // Must stop the test on failure, since children[0] here and children[2] below rely on the
        // size.
        ASSERT_EQ(theWorld[lot]->children.size(), 3u);
        EXPECT_EQ(theWorld[lot]->children[0]->parent, theWorld[lot]);
    }
    EXPECT_EQ(theWorld[1]->children[2]->name, "NoName-5");

    // One row per entry: class and constructor fields, position, turn about y, and the behaviour if any.
    const float fire[6] = {1, 0, 0, 1, 1, 0}, ember[6] = {0.7f, 0, 0, 0.9f, 0.6f, 0};
    // The rows follow the order of theWorld, so an object added or moved in buildTown needs its
    // row, and its name in the list above, changed at the same place.
    const struct {
        std::function<void(const KelObject&)> type;
        float position[3];
        float turnDegrees;
        // Left empty by nullptr, which means the object must have no behaviour, not that the check
        // is skipped.
        std::function<void(const Behavior&)> behaviour;
    } rows[27] = {
        {object<MrGorilla>([](const MrGorilla& g) {
             // The position is expected twice: in the gorilla's own fields here, and in its
             // transform through the row's position.
             EXPECT_EQ(g.x, -5); EXPECT_EQ(g.y, 0); EXPECT_EQ(g.z, -65);
             EXPECT_EQ(g.halfWidth, 25); EXPECT_EQ(g.height, 100);
         }), {-5, 0, -65}, 0, nullptr},
        {object<ComHouseLot1>(), {0, 5, -30}, 0, nullptr},
        {object<ComHouseLot1>(), {-50, 5, -30}, 0, nullptr},
        {object<ComHouseLot1>(), {50, 5, -30}, 0, nullptr},
        {object<HeightMapTest>(), {-500, 0.1f, -500}, 0, nullptr},
        {object<PrettyTrees>(), {-10, 0, -10}, 0, nullptr},
        {object<PrettyTrees>(), {10, 0, -10}, 0, nullptr},
        {object<PrettyTrees>(), {-60, 38, 325}, 0, nullptr},
        {object<PrettyTrees>(), {35, 33, 325}, 0, nullptr},
        {object<PowerPlant>(), {0, 0, 60}, 0, nullptr},
        {object<Store>([](const Store& s) { EXPECT_TRUE(s.variantCV); }), {60, 0, 60}, 0, nullptr},
        {object<Store>([](const Store& s) { EXPECT_FALSE(s.variantCV); }), {-60, 0, 60}, 0, nullptr},
        {object<ParkingLot>([](const ParkingLot& l) { EXPECT_EQ(l.width, 60); EXPECT_EQ(l.depth, 30); }),
         {65, 1, 40}, 0, nullptr},
        {object<ParkingLot>([](const ParkingLot& l) { EXPECT_EQ(l.width, 60); EXPECT_EQ(l.depth, 30); }),
         {-65, 1, 40}, 0, nullptr},
        {fountain({fire, fire + 6}, -10, 0), {-15, 41, 50}, 0, nullptr},
        {fountain({ember, ember + 6}, -10, 1), {15, 41, 50}, 0, nullptr},
        {fountain({ember, ember + 6}, 10, 1), {10, 15, -10}, 0, nullptr},
        {object<Bunker>(), {-25, 40, 325}, 0, behaviour<scan>([](const scan& b) { EXPECT_EQ(b.sweepingUp, 1); })},
        {object<Train>([](const Train& t) { EXPECT_EQ(t.trackStyle, 1); EXPECT_EQ(t.vehicleStyle, 1); }),
         {20, 75, -20}, 0, behaviour<runTrain>([](const runTrain& b) { EXPECT_EQ(b.speed, 2.0f); })},
        {object<ClownCar>(), {40, 5, 35}, -90, nullptr},
        {object<ClownCar>(), {50, 5, 35}, -90, nullptr},
        {object<ClownCar>(), {0, 5, 20}, 0, behaviour<Spin>([](const Spin& b) { EXPECT_EQ(b.rate, 0.005f); })},
        {object<ClownCar>(), {0, 5, -25}, 0,
         behaviour<DriveAround>([](const DriveAround& b) { EXPECT_EQ(b.speed, 10.0f); })},
        {object<ClownCar>(), {-60, 5, 35}, -90, nullptr},
        {object<ClownCar>(), {-70, 5, 35}, -90, nullptr},
        {object<FlyCamera>(), {0, 0, 0}, 0, nullptr},
        {object<Map>(), {0, 0, 0}, 0, nullptr},
    };
    for (int i = 0; i < 27; ++i) {
        // Adds the row number to failures raised inside the type and behaviour checks, which do
        // not know the row they serve.
        SCOPED_TRACE("row " + std::to_string(i + 1));
        const KelObject& o = *theWorld[i];
        rows[i].type(o);
        const float* m = o.transform;
        // Cosine and sine are both needed to pin the turn: -90 and 90 degrees share a cosine of 0,
        // and only m[8], -1 against 1, tells them apart.
        const float turn = rows[i].turnDegrees * static_cast<float>(M_PI) / 180;
        EXPECT_NEAR(m[0], std::cos(turn), 1e-6);
        EXPECT_NEAR(m[8], std::sin(turn), 1e-6);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(m[12 + k], rows[i].position[k]) << "position " << k;
        if (!rows[i].behaviour) {
            EXPECT_TRUE(o.behaviors.empty());
            continue;
        }
        // Fatal, so that behaviors[0] is not read from an empty list.
        ASSERT_EQ(o.behaviors.size(), 1u);
        // The link has to hold both ways: the object lists the behaviour and the behaviour points
        // back to its owner.
        EXPECT_EQ(o.behaviors[0]->owner, &o);
        rows[i].behaviour(*o.behaviors[0]);
    }

    // Only the map is offered in the "view" list; nothing in the "sights" list.
    for (KelObject* o : theWorld) {
        // The comparison is itself the expected value: true for the last entry, the map, and false
        // for the others.
        EXPECT_EQ(o->ridable, o == theWorld[26]) << o->name;
        EXPECT_FALSE(o->interesting) << o->name;
    }
    // The 27 top-level objects and nine lot children make 36. All but the fly camera draw on this
    // counter, so 1 to 35 are used and 36 comes next.
    EXPECT_EQ(nameCounter, 36);

    // Only the list is put back; the town's objects are not deleted here.
    theWorld = savedWorld;
    nameCounter = savedName;
    flyCameraCounter = savedFly;
}
