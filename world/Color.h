// RGBA colour of four floats; components above 1 are taken as 0..255 and divided by 255.
#pragma once

struct Color {
    float r, g, b, a;

    Color(float r, float g, float b, float a);
    void set(float r, float g, float b, float a);
    // Laid out so it can go straight to glColor4fv / glClearColor.
    const float* data() const { return &r; }
};
