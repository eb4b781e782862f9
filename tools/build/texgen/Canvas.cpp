// Drawing, blending and noise helpers of the texture generator.
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Computes texture pixels in floating point and turns them into bytes at the end. Shapes are
// described by signed distances, negative inside, which fillShape converts to edge coverage and
// hands to blend; rectangles and block text go to blend directly with hard edges. The noise
// functions depend only on position and seed and can repeat with a given period, so textures can
// tile. Colours keep straight alpha and may leave 0..1 while being worked on, since bytes clamps
// them.
Rgba rgb(float r, float g, float b, float a) { return Rgba{r, g, b, a}; }

// t is not clamped, so values outside 0..1 extrapolate past a or b. Alpha is mixed like the
// colour.
Rgba mix(const Rgba& a, const Rgba& b, float t)
{
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
}

// Alpha stays as it is; a factor above 1 may push the colour beyond 1.
Rgba shade(const Rgba& c, float factor) { return Rgba{c.r * factor, c.g * factor, c.b * factor, c.a}; }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float smoothstep(float edge0, float edge1, float v)
{
    // The edges must differ. With edge0 above edge1 the ramp falls instead: edges 1 and 0 at v =
    // 0.25 give t = 0.75.
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------------------------------------
// Random numbers and noise

uint32_t Random::next()
{
    // A xorshift step: a state of 0 would stay 0 for good, so the generator must start from a
    // non-zero state.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Dropping 8 bits leaves 24, which a float holds exactly, so the result reaches 0 but stays below
// 1.
float Random::unit() { return (next() >> 8) * (1.0f / 16777216.0f); }

float hash2(int x, int y, uint32_t seed)
{
    // Integer mixing (a variant of the "lowbias32" hash) so that neighbouring points look unrelated.
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return (h >> 8) * (1.0f / 16777216.0f);
}

static int wrap(int v, int period)
{
    if (period <= 0) return v;
    // The remainder takes the sign of v, so negative values are lifted back: -1 with period 8
    // gives 7. A period of 0 or less means no wrapping.
    int m = v % period;
    return m < 0 ? m + period : m;
}

float valueNoise(float x, float y, uint32_t seed, int periodX, int periodY)
{
    // floor, not a plain cast, keeps cells even across zero: x = -0.25 lies in cell -1 with fx =
    // 0.75.
    int ix = static_cast<int>(std::floor(x));
    int iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // The smoothed weights have zero slope at the lattice points, which hides the cell borders
    // that linear weights would show.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Both neighbours are wrapped, so with period 4 the cell at 3 blends towards the value at 0
    // and the pattern joins up.
    int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    float top = hash2(x0, y0, seed) + (hash2(x1, y0, seed) - hash2(x0, y0, seed)) * sx;
    float bottom = hash2(x0, y1, seed) + (hash2(x1, y1, seed) - hash2(x0, y1, seed)) * sx;
    return top + (bottom - top) * sy;
}

float fractalNoise(float x, float y, int octaves, uint32_t seed, int periodX, int periodY)
{
    float sum = 0, weight = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + i * 101u, periodX, periodY);
        total += weight;
        x *= 2;
        y *= 2;
        // The periods double along with the coordinates; otherwise the finer octaves would repeat
        // at the wrong distance.
        periodX *= 2;
        periodY *= 2;
        weight *= 0.5f;
    }
    // Dividing by the weights used keeps the range of a single octave: three octaves sum to 0.875.
    // There must be at least one octave, or this is 0 / 0.
    return sum / total;
}

// ---------------------------------------------------------------------------------------------
// Signed distances

float sdEllipse(float px, float py, float cx, float cy, float rx, float ry)
{
    // Not exact, but close to the true distance near the outline, which is all anti-aliasing needs.
    float dx = (px - cx) / rx, dy = (py - cy) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    // The centre has no direction to measure along, so the distance to the nearest outline point
    // is returned.
    if (k == 0) return -std::min(rx, ry);
    float gx = dx / rx, gy = dy / ry;
    float gradient = std::sqrt(gx * gx + gy * gy) / k;
    // k is 1 on the outline, and dividing by its slope turns it into pixels. With radii 10 and 5,
    // a point 12 right of the centre has k = 1.2 and slope 0.1, giving 2.
    return (k - 1) / gradient;
}

float sdCapsule(float px, float py, float x0, float y0, float x1, float y1, float r0, float r1)
{
    float dx = x1 - x0, dy = y1 - y0;
    float length2 = dx * dx + dy * dy;
    // t is the nearest place on the axis, held between the ends, which makes the caps round. A
    // segment of zero length becomes a disc of radius r0.
    float t = length2 > 0 ? clamp01(((px - x0) * dx + (py - y0) * dy) / length2) : 0;
    float qx = px - (x0 + t * dx), qy = py - (y0 + t * dy);
    return std::sqrt(qx * qx + qy * qy) - (r0 + (r1 - r0) * t);
}

float sdBox(float px, float py, float x0, float y0, float x1, float y1)
{
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Each value is the distance past the box's side on that axis, negative within it. For a box 4
    // by 2, a point 2 beyond the right side at mid-height gives 2 and -1, so the result is 2; the
    // centre gives -1.
    float qx = std::fabs(px - cx) - (x1 - x0) / 2, qy = std::fabs(py - cy) - (y1 - y0) / 2;
    float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Canvas

Canvas::Canvas(int width, int height, const Rgba& fill) : w(width), h(height), pixels(width * height, fill) {}

// There is no bounds check here, unlike in set and blend, so the caller must stay inside the
// canvas or use getWrapped.
Rgba Canvas::get(int x, int y) const { return pixels[y * w + x]; }

Rgba Canvas::getWrapped(int x, int y) const { return get(wrap(x, w), wrap(y, h)); }

void Canvas::set(int x, int y, const Rgba& c)
{
    if (x >= 0 && y >= 0 && x < w && y < h) pixels[y * w + x] = c;
}

void Canvas::blend(int x, int y, const Rgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    Rgba& d = pixels[y * w + x];
    float a = clamp01(c.a * coverage);
    if (a <= 0) return;
    // a is above 0 at this point, so outA is too and can be divided by. Half-opaque white over
    // half-opaque black gives alpha 0.75 and a grey of 0.5 / 0.75, about 0.67.
    float outA = a + d.a * (1 - a);
    // Straight-alpha "over": weight the old colour by its own alpha so transparent pixels add nothing.
    float oldWeight = d.a * (1 - a);
    d.r = (c.r * a + d.r * oldWeight) / outA;
    d.g = (c.g * a + d.g * oldWeight) / outA;
    d.b = (c.b * a + d.b * oldWeight) / outA;
    d.a = outA;
}

// With an odd width or height the last column or row is dropped.
Canvas Canvas::halved() const
{
    Canvas half(w / 2, h / 2);
    for (int y = 0; y < half.h; ++y)
        for (int x = 0; x < half.w; ++x) {
            Rgba sum{0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const Rgba& c = get(2 * x + dx, 2 * y + dy);
                    // Colours are weighted by alpha so that invisible pixels do not tint the
                    // result: one opaque red pixel among three clear ones gives pure red at alpha
                    // 0.25.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            const float weight = sum.a > 0 ? 1 / sum.a : 0;
            half.set(x, y, rgb(sum.r * weight, sum.g * weight, sum.b * weight, sum.a / 4));
        }
    return half;
}

// Replaces every pixel, alpha included, without blending. The row-by-row order is fixed, so a
// paint function that draws from a random sequence gives repeatable results.
void Canvas::forEach(const std::function<Rgba(int, int)>& paint)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[y * w + x] = paint(x, y);
}

void Canvas::fillShape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& distance,
                       const std::function<Rgba(float, float)>& colour)
{
    // The box is widened by a pixel because the soft edge reaches half a pixel outside the shape,
    // then clipped to the canvas. A box given too small would cut the shape off.
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1), iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    int ix1 = std::min(w, static_cast<int>(std::ceil(x1)) + 1), iy1 = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Distances are taken at pixel centres: half a pixel inside gives full coverage, on
            // the outline 0.5, and half a pixel outside none.
            float coverage = clamp01(0.5f - distance(px, py));
            if (coverage > 0) blend(x, y, colour(px, py), coverage);
        }
}

// x1 and y1 are exclusive, so rectangles that share an edge do not overlap, which matters for
// translucent colours.
void Canvas::fillRect(int x0, int y0, int x1, int y1, const Rgba& c)
{
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) blend(x, y, c);
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, const Rgba& c)
{
    fillShape(cx - rx, cy - ry, cx + rx, cy + ry,
              [=](float px, float py) { return sdEllipse(px, py, cx, cy, rx, ry); },
              [&](float, float) { return c; });
}

void Canvas::strokeLine(float x0, float y0, float x1, float y1, float width, const Rgba& c)
{
    // Equal radii at both ends make a line of constant width whose round caps extend half the
    // width past its end points.
    float r = width / 2;
    fillShape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
              [=](float px, float py) { return sdCapsule(px, py, x0, y0, x1, y1, r, r); },
              [&](float, float) { return c; });
}

// 5x7 block font: seven rows per glyph, the top row first, '#' for a dot.
struct Glyph {
    char letter;
    const char* rows[7];
};

// Capitals only, without J, Q, X and Z; there are no digits or punctuation.
static const Glyph font[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ### "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
};

static const Glyph* findGlyph(char letter)
{
    for (const Glyph& g : font)
        if (g.letter == letter) return &g;
    return nullptr;  // unknown letters (and space) leave a gap
}

int Canvas::textWidth(const char* text, int scale)
{
    int n = static_cast<int>(std::strlen(text));
    // Each letter takes 5 cells and a gap of 1, with no gap after the last: two letters at scale 2
    // are (12 - 1) * 2 = 22 pixels wide.
    return n > 0 ? (n * 6 - 1) * scale : 0;
}

void Canvas::drawText(int x, int y, const char* text, int scale, const Rgba& c)
{
    for (int i = 0; text[i]; ++i) {
        const Glyph* g = findGlyph(text[i]);
        if (!g) continue;
        // The position comes from the index, so a character without a glyph still takes up its
        // space.
        int left = x + i * 6 * scale;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row][col] == '#')
                    fillRect(left + col * scale, y + row * scale, left + (col + 1) * scale, y + (row + 1) * scale, c);
    }
}

std::vector<uint8_t> Canvas::bytes(int components) const
{
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * components);
    // Clamping first keeps overbright colours from wrapping round in the byte; rounding sends 0.5
    // to 128.
    auto toByte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    for (const Rgba& p : pixels) {
        out.push_back(toByte(p.r));
        out.push_back(toByte(p.g));
        out.push_back(toByte(p.b));
        // Alpha is written only for 4 components; any other count yields three bytes per pixel.
        if (components == 4) out.push_back(toByte(p.a));
    }
    return out;
}
