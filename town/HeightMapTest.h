// Rolling ground from a fixed table of heights, with smoothed vertex normals, in one display list.
#pragma once
#include "world/KelObject.h"

class HeightMapTest : public KelObject {
public:
    static const int rows = 24;         // t, along z
    static const int columns = 20;      // c, along x
    static const int heightTable[rows][columns];
    // Face normals, one per cell of the table.
    using FaceNormals = float[rows - 1][columns - 1][3];

    unsigned int displayList = 0;
    bool built = false;

    static unsigned int bumpProgram;    // "ProcBump" program, loaded but never made current
    static bool loadTried;

    HeightMapTest();
    void draw(FrameState& fs) override;

    // P(t, c) = (c * 50, T[t][c] * 10, t * 50).
    static void gridPoint(int t, int c, float out[3]);
    // N[a][i] = unit((P(a,i) - P(a+1,i)) x (P(a+1,i) - P(a+1,i+1))).
    static void computeFaceNormals(FaceNormals normals);
    // Mean (not renormalised) of the diagonal neighbour faces N[t±1][c±1] that exist;
    // valid for t 0..21 and c 0..17.
    static void vertexNormal(const FaceNormals normals, int t, int c, float out[3]);

private:
    void buildList();
};
