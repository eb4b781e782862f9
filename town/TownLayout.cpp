// The town-building sequence. The order fixes the names (NoName-1 ...), the world list and so the
// drawing order and the "view" list. Nothing here touches OpenGL: objects load their resources on first draw.
#include "town/TownLayout.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "town/Buildings.h"
#include "town/ClownCar.h"
#include "town/HeightMapTest.h"
#include "town/Houses.h"
#include "town/MrGorilla.h"
#include "town/ParkingLot.h"
#include "town/ParticleSystem.h"
#include "town/Train.h"
#include "town/Trees.h"
#include "world/DrawHelpers.h"
#include "world/KelObject.h"

// Two colours each (red, green, blue); the fountains read them at every particle birth for the whole run.
static const float fireColours[6] = {1, 0, 0, 1, 1, 0};
static const float emberColours[6] = {0.7f, 0, 0, 0.9f, 0.6f, 0};

KelObject* buildTown()
{
    addToWorld(new MrGorilla(-5, 0, -65, 50, 100), -5, 0, -65, 0);
    addToWorld(new ComHouseLot1(), 0, 5, -30, 0);
    addToWorld(new ComHouseLot1(), -50, 5, -30, 0);
    addToWorld(new ComHouseLot1(), 50, 5, -30, 0);
    addToWorld(new HeightMapTest(), -500, 0.1f, -500, 0);
    addToWorld(new PrettyTrees(), -10, 0, -10, 0);
    addToWorld(new PrettyTrees(), 10, 0, -10, 0);
    addToWorld(new PrettyTrees(), -60, 38, 325, 0);
    addToWorld(new PrettyTrees(), 35, 33, 325, 0);
    addToWorld(new PowerPlant(), 0, 0, 60, 0);
    addToWorld(new Store(true), 60, 0, 60, 0);
    addToWorld(new Store(false), -60, 0, 60, 0);
    addToWorld(new ParkingLot(60, 30), 65, 1, 40, 0);
    addToWorld(new ParkingLot(60, 30), -65, 1, 40, 0);
    addToWorld(new ParticleSystem(fireColours, 1, -10, 15, -10, 0, 0, 100), -15, 41, 50, 0);
    addToWorld(new ParticleSystem(emberColours, 1, -10, 15, -10, 1, 0, 100), 15, 41, 50, 0);
    addToWorld(new ParticleSystem(emberColours, 1, 10, 15, -10, 1, 0, 100), 10, 15, -10, 0);

    auto* bunker = new Bunker();
    addToWorld(bunker, -25, 40, 325, 0);
    new scan(bunker);   // behaviours attach themselves to their owner

    auto* train = new Train(1, 1);   // no visible track, the flying saucer
    addToWorld(train, 20, 75, -20, 0);
    new runTrain(train, 2.0f);

    const float sideways = deg2rad(-90);
    addToWorld(new ClownCar(), 40, 5, 35, sideways);
    addToWorld(new ClownCar(), 50, 5, 35, sideways);
    KelObject* spinner = addToWorld(new ClownCar(), 0, 5, 20, 0);
    new Spin(spinner, 0.005f);
    KelObject* shuttle = addToWorld(new ClownCar(), 0, 5, -25, 0);
    new DriveAround(shuttle, 10.0f);
    addToWorld(new ClownCar(), -60, 5, 35, sideways);
    addToWorld(new ClownCar(), -70, 5, 35, sideways);

    // Both cameras exist before either is added, so they end the world list in this order.
    auto* flyCamera = new FlyCamera();
    auto* map = new Map();
    addToWorld(flyCamera, 0, 0, 0, 0);
    addToWorld(map, 0, 0, 0, 0);
    return flyCamera;
}
