// Brick house, house lot (house plus two billboard trees) and the store with its bump-shaded sign.
#pragma once
#include "world/Color.h"
#include "world/KelObject.h"

// Brick house with a garage wing and a hipped roof; floor at local y = -5.
class ComHouse1 : public KelObject {
public:
    Color color;

    ComHouse1();
    void draw(FrameState& fs) override;
};

// Draws nothing itself: its house and two trees are children.
class ComHouseLot1 : public KelObject {
public:
    ComHouseLot1();
};

// Flat-roofed shop, 50 wide, 12 high, 20 deep, with a sign cube on a pole; turned 180 degrees.
class Store : public KelObject {
public:
    bool variantCV;     // selects the "...CV" texture set, else the "...BM" one

    static unsigned int program;    // "ProcBump" program shared by every Store, 0 while none
    static bool loadTried;

    explicit Store(bool variantCV);
    void draw(FrameState& fs) override;
};
