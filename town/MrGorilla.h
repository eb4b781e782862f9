// The giant gorilla: an alpha-blended billboard that turns about y to face the viewer.
#pragma once
#include "world/KelObject.h"

class MrGorilla : public KelObject {
public:
    float x, y, z;      // bottom centre of the quad, inside the object's transform
    float height;
    float halfWidth;

    static unsigned int program;    // "BillTrans" program shared by every gorilla, 0 while none
    static bool loadTried;

    MrGorilla(float x, float y, float z, float width, float height);
    // Second pass, so its transparent parts blend over everything opaque.
    void drawLate(FrameState& fs) override;
};
