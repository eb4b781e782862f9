// The overhead map camera: its fixed downward view and the arrow-key pan.
#include "cameras/Map.h"
#include <FL/Enumerations.H>
#include "cameras/KeyInput.h"

Map::Map() : KelObject("Map", &nameCounter)
{
    ridable = true;
}

void Map::cameraMatrix(Matrix m)
{
    transMatrix(m, mapX, mapY, mapZ);
    // Swap world y and z (with z negated) so the camera looks down the world's -y axis.
    m[0] = 1;
    m[5] = 0;
    m[6] = 1;
    m[9] = -1;
    m[10] = 0;
}

bool Map::pollInput()
{
    const float t = pollPeriods(lastClock);
    const float pan = t * 50;                             // units per poll

    bool moved = false;
    if (keyIsDown(FL_Left)) { mapX -= pan; moved = true; }
    if (keyIsDown(FL_Right)) { mapX += pan; moved = true; }
    if (keyIsDown(FL_Up)) { mapY += pan; moved = true; }
    if (keyIsDown(FL_Down)) { mapY -= pan; moved = true; }
    return moved;
}

int Map::handleEvent(int)
{
    return 1;
}
