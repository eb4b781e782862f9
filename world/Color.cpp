// Colour record: setters accept either the 0..1 or the 0..255 range per component.
#include "world/Color.h"

static float unitRange(float v) { return v > 1.0f ? v / 255.0f : v; }

Color::Color(float r, float g, float b, float a) { set(r, g, b, a); }

void Color::set(float red, float green, float blue, float alpha)
{
    r = unitRange(red);
    g = unitRange(green);
    b = unitRange(blue);
    a = unitRange(alpha);
}
