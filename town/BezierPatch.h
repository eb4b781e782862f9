// A bicubic Bezier patch over a 4 x 4 control net, tessellated once into a display list of
// lit, textured triangle strips. Not in the world list: its owner draws it with drawPatch.
#pragma once
#include "world/KelObject.h"
#include "world/Point3.h"

class bezierPatch : public KelObject {
public:
    float turnZ;              // degrees about the local z axis, applied when drawn
    Point3 controlNet[16];    // rows of four: row k is C(4k) .. C(4k + 3)
    unsigned int displayList; // 0 until the first drawPatch
    bool showNet;             // also draw the control net as red lines
    int steps;                // tessellation steps in each parameter direction

    // Copies 16 points from controlNet; takes the next name of the shared counter.
    bezierPatch(const Point3* controlNet, bool showNet, int steps, float turnZ);

    // Draws the patch in the current frame, building the display list on the first call.
    // Leaves GL_TEXTURE_2D enabled and smooth shading on. Sets no colour unless showNet.
    void drawPatch();

    // Surface evaluation, no GL needed. NOTE: a parameter of 0 selects the last point of four,
    // so S(0, 0) = C15 and S(1, 1) = C0. u runs across the rows, v along each row.
    Point3 surfacePoint(float u, float v) const;
    Point3 tangentU(float u, float v) const;
    Point3 tangentV(float u, float v) const;
    // Unit tangentU x tangentV (left as is if that is zero).
    Point3 surfaceNormal(float u, float v) const;

    // The four cubic weights and their derivatives at x.
    static void weights(float x, float w[4]);
    static void derivativeWeights(float x, float w[4]);

private:
    void buildDisplayList();
};
