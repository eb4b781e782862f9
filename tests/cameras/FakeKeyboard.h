// A fake keyboard for the cameras' polling: the given keys are held down while it lives.
#pragma once
#include <set>
#include <vector>
#include "cameras/KeyInput.h"

struct FakeKeyboard {
    static inline std::set<int> held;
    static bool isDown(int key) { return held.count(key) != 0; }
    explicit FakeKeyboard(const std::vector<int>& keys)
    {
        held = std::set<int>(keys.begin(), keys.end());
        keyIsDown = isDown;
    }
    ~FakeKeyboard()
    {
        held.clear();
        keyIsDown = toolkitKeyIsDown;
    }
};
