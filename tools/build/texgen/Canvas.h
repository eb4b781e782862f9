// A floating-point RGBA picture (top row first) with the small drawing, blending and noise
// helpers the texture generator paints with. Everything is deterministic: no clock, no rand().
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba rgb(float r, float g, float b, float a = 1.0f);
// Linear mix: t = 0 gives a, t = 1 gives b (alpha mixed too).
Rgba mix(const Rgba& a, const Rgba& b, float t);
// Colour times a brightness factor; alpha unchanged.
Rgba shade(const Rgba& c, float factor);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

// ---------------------------------------------------------------------------------------------
// Random numbers and noise

// Small PRNG (xorshift32) so the pictures do not depend on the C library's rand().
class Random {
public:
    explicit Random(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    // Uniform in [0, 1).
    float unit();
    // Uniform in [low, high).
    float range(float low, float high) { return low + (high - low) * unit(); }

private:
    uint32_t state;
};

// A fixed pseudo-random value in [0, 1) for an integer lattice point.
float hash2(int x, int y, uint32_t seed);
// Smoothly interpolated lattice noise in [0, 1). A period > 0 wraps the lattice so the noise tiles
// every `period` lattice cells (pass the image size divided by the cell size to tile a picture).
float valueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
// Sum of `octaves` noise layers, each twice the frequency and half the weight; result in [0, 1).
float fractalNoise(float x, float y, int octaves, uint32_t seed, int periodX = 0, int periodY = 0);

// ---------------------------------------------------------------------------------------------
// Signed distances (negative inside) for building anti-aliased shapes

float sdEllipse(float px, float py, float cx, float cy, float rx, float ry);
// A capsule from (x0, y0) to (x1, y1) whose radius goes from r0 to r1 along it.
float sdCapsule(float px, float py, float x0, float y0, float x1, float y1, float r0, float r1);
float sdBox(float px, float py, float x0, float y0, float x1, float y1);

// ---------------------------------------------------------------------------------------------

class Canvas {
public:
    Canvas(int width, int height, const Rgba& fill = Rgba{});

    int width() const { return w; }
    int height() const { return h; }

    Rgba get(int x, int y) const;
    // Coordinates wrap around the edges, for tileable painting.
    Rgba getWrapped(int x, int y) const;
    void set(int x, int y, const Rgba& c);
    // Paints c over the pixel with the given coverage (0..1), the usual "over" operation.
    void blend(int x, int y, const Rgba& c, float coverage = 1.0f);

    // Calls paint(x, y) for every pixel; its result replaces the pixel.
    void forEach(const std::function<Rgba(int x, int y)>& paint);
    // Anti-aliased fill of the region where distance(px, py) < 0, within the given bounds;
    // colour(px, py) gives the paint at each covered pixel. Pixel centres are at +0.5.
    void fillShape(float x0, float y0, float x1, float y1,
                   const std::function<float(float, float)>& distance,
                   const std::function<Rgba(float, float)>& colour);

    void fillRect(int x0, int y0, int x1, int y1, const Rgba& c);  // x1, y1 exclusive
    void fillEllipse(float cx, float cy, float rx, float ry, const Rgba& c);
    // A round-ended line of the given width.
    void strokeLine(float x0, float y0, float x1, float y1, float width, const Rgba& c);
    // Block letters from a 5x7 font, each font dot `scale` pixels; (x, y) is the top-left corner.
    void drawText(int x, int y, const char* text, int scale, const Rgba& c);
    // Width in pixels that drawText would cover.
    static int textWidth(const char* text, int scale);

    // The picture at half the width and height, each pixel the mean of a 2x2 block. Colours are
    // weighted by alpha, so transparent surroundings do not darken the edges of a cut-out.
    Canvas halved() const;

    // Bytes top row first: 3 (RGB) or 4 (RGBA) per pixel.
    std::vector<uint8_t> bytes(int components) const;

private:
    int w, h;
    std::vector<Rgba> pixels;
};
