// The sights camera: looks at an `interesting` object from the viewpoint the object defines.
#pragma once
#include "world/KelObject.h"

class InterestingCam : public KelObject {
public:
    KelObject* target = nullptr;   // set by the town view before it looks through this camera

    // Named NoName-<n> from the shared counter; not offered in the "view" list.
    InterestingCam();

    // Looks from the target's interestingFrom at its interestingAt, both placed by the target's
    // own transform; without a target, from (500, 500, 500) at the world origin.
    void cameraMatrix(Matrix m) override;
};
