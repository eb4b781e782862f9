// The town-building sequence. The order fixes the names, the world list and so the drawing order.
#include "town/TownLayout.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "world/KelObject.h"

KelObject* buildTown()
{
    // The two cameras are created last and added after both exist.
    FlyCamera* flyCamera = new FlyCamera();
    Map* map = new Map();
    addToWorld(flyCamera, 0, 0, 0, 0);
    addToWorld(map, 0, 0, 0, 0);
    return flyCamera;
}
