// The sights camera's viewing transform.
#include "cameras/InterestingCam.h"
#include "world/DrawHelpers.h"

InterestingCam::InterestingCam() : KelObject(nullptr, &nameCounter) {}

void InterestingCam::cameraMatrix(Matrix m)
{
    float at[3] = {0, 0, 0};
    float from[3] = {500, 500, 500};
    if (target) {
        // NOTE: only the target's own transform applies: right for the top-level objects
        // the "sights" list offers, not for children.
        transformPoint(target->transform, target->interestingAt[0], target->interestingAt[1],
                       target->interestingAt[2], at[0], at[1], at[2]);
        transformPoint(target->transform, target->interestingFrom[0], target->interestingFrom[1],
                       target->interestingFrom[2], from[0], from[1], from[2]);
    }
    lookAtMatrix(from[0], from[1], from[2], at[0], at[1], at[2], m);
}
