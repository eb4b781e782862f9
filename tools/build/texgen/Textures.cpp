// The town's texture pictures, painted procedurally: simple shapes, noise and shading.
// Sizes are powers of two; pictures that repeat on their surfaces tile seamlessly.
#include "Textures.h"

#include <algorithm>
#include <cmath>

namespace {

const float pi = 3.14159265f;

// Per-pixel speckle: a brightness factor around 1 that varies by +-amount/2.
float grain(int x, int y, uint32_t seed, float amount) { return 1.0f + (hash2(x, y, seed) - 0.5f) * amount; }

// Brightness factor for a bevel: `gradient` is the outward direction of an edge (from a distance
// function), the light comes from the top left. Positive strength raises the shape, negative sinks it.
float bevelLight(float gx, float gy, float strength)
{
    float length = std::sqrt(gx * gx + gy * gy);
    if (length == 0) return 1;
    const float towardsLight = -0.7071f;  // (-1, -1) normalised: up and to the left (y grows downwards)
    return 1 + strength * (gx * towardsLight + gy * towardsLight) / length;
}

// Shading of a raised shape near its outline: distance(px, py) < 0 inside; within `width` pixels
// of the outline the face tilts towards the outside.
float raisedShade(const std::function<float(float, float)>& distance, float px, float py, float width, float strength)
{
    float d = distance(px, py);
    if (d < -width) return 1;
    float gx = distance(px + 1, py) - distance(px - 1, py);
    float gy = distance(px, py + 1) - distance(px, py - 1);
    return bevelLight(gx, gy, strength);
}

// ---------------------------------------------------------------------------------------------
// Shared pieces

// Running-bond brickwork over the whole canvas; tiles when the canvas size is a multiple of the
// brick size (32 x 16 pixels, mortar joints 2 pixels wide on each brick's top and left).
void paintBrickPattern(Canvas& canvas, uint32_t seed)
{
    const int brickWidth = 32, brickHeight = 16, joint = 2;
    const int bricksPerRow = canvas.width() / brickWidth;
    const Rgba mortar = rgb(0.70f, 0.68f, 0.63f);
    const Rgba redBrick = rgb(0.62f, 0.27f, 0.18f), darkBrick = rgb(0.43f, 0.18f, 0.13f),
               orangeBrick = rgb(0.72f, 0.38f, 0.22f);
    const int periodX = canvas.width() / 8, periodY = canvas.height() / 8;
    canvas.forEach([&](int x, int y) {
        int row = y / brickHeight, yIn = y % brickHeight;
        int shifted = x + (row % 2) * brickWidth / 2;
        int column = (shifted / brickWidth) % bricksPerRow, xIn = shifted % brickWidth;
        float blotch = fractalNoise(x / 8.0f, y / 8.0f, 3, seed, periodX, periodY);
        if (yIn < joint || xIn < joint)
            return shade(mortar, grain(x, y, seed + 1, 0.25f) * (0.9f + 0.2f * blotch));
        float pick = hash2(column, row, seed + 2);
        Rgba brick = pick < 0.2f ? mix(redBrick, darkBrick, 0.5f + pick * 2.5f)
                   : pick > 0.85f ? mix(redBrick, orangeBrick, (pick - 0.85f) * 6)
                                  : mix(redBrick, darkBrick, pick * 0.3f);
        float edge = 1.0f;
        if (yIn == joint) edge = 1.12f;                      // lit top arris
        if (yIn == brickHeight - 1 || xIn == brickWidth - 1) edge = 0.8f;  // shadowed lower edge
        return shade(brick, edge * grain(x, y, seed + 3, 0.22f) * (0.8f + 0.4f * blotch));
    });
}

// Glass of a shop window: a dark pane with a lighter lower half and two diagonal reflections.
Rgba glassColour(int x, int y, int top, int bottom, const Rgba& tint)
{
    float t = (y - top) / float(std::max(1, bottom - top));
    Rgba c = mix(shade(tint, 0.45f), tint, t * 0.6f);
    int band = (x - y + 1000) % 90;
    if (band < 14) c = mix(c, rgb(0.9f, 0.95f, 1.0f), 0.35f);
    else if (band > 20 && band < 25) c = mix(c, rgb(0.9f, 0.95f, 1.0f), 0.2f);
    return c;
}

// A framed window: frame colour around, glass inside, optional vertical mullions.
void paintWindow(Canvas& canvas, int x0, int y0, int x1, int y1, int frame, const Rgba& frameColour,
                 const Rgba& glassTint, int panes)
{
    canvas.fillRect(x0, y0, x1, y1, frameColour);
    for (int y = y0 + frame; y < y1 - frame; ++y)
        for (int x = x0 + frame; x < x1 - frame; ++x) canvas.set(x, y, glassColour(x, y, y0, y1, glassTint));
    for (int i = 1; i < panes; ++i) {
        int mx = x0 + (x1 - x0) * i / panes;
        canvas.fillRect(mx - frame / 2, y0, mx + frame - frame / 2, y1, frameColour);
    }
    // Shadow of the head of the opening on the glass.
    canvas.fillRect(x0 + frame, y0 + frame, x1 - frame, y0 + frame + 3, rgb(0, 0, 0, 0.35f));
}

// Plain rendered wall (stucco) with a soft, blotchy tone.
void paintStucco(Canvas& canvas, const Rgba& colour, uint32_t seed)
{
    canvas.forEach([&](int x, int y) {
        float blotch = fractalNoise(x / 16.0f, y / 16.0f, 4, seed);
        return shade(colour, (0.9f + 0.16f * blotch) * grain(x, y, seed + 1, 0.08f));
    });
}

// Horizontal painted boards, 8 pixels each, with a dark shadow line under every board.
void paintSiding(Canvas& canvas, int y0, int y1, const Rgba& colour, uint32_t seed)
{
    for (int y = std::max(0, y0); y < std::min(canvas.height(), y1); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            int yIn = y % 8;
            float woodGrain = valueNoise(x / 24.0f, y * 1.5f, seed);
            float f = (yIn == 7 ? 0.55f : yIn == 0 ? 1.12f : 1.0f) * (0.9f + 0.15f * woodGrain);
            canvas.set(x, y, shade(colour, f * grain(x, y, seed + 1, 0.06f)));
        }
}

// Cap of a flat-roofed wall: a grey coping band along the top.
void paintCoping(Canvas& canvas, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < canvas.width(); ++x)
            canvas.set(x, y, shade(rgb(0.55f, 0.55f, 0.54f), (y == height - 1 ? 0.6f : 1.0f) * grain(x, y, 77, 0.12f)));
}

// A framed sign board with centred block letters.
void paintSignBoard(Canvas& canvas, int x0, int y0, int x1, int y1, const Rgba& board, const Rgba& border,
                    const char* text, int scale, const Rgba& letters)
{
    canvas.fillRect(x0, y0, x1, y1, border);
    canvas.fillRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, board);
    int textX = (x0 + x1 - Canvas::textWidth(text, scale)) / 2;
    int textY = (y0 + y1 - 7 * scale) / 2;
    canvas.drawText(textX + 1, textY + 1, text, scale, rgb(0, 0, 0, 0.35f));  // drop shadow
    canvas.drawText(textX, textY, text, scale, letters);
}

// Coloured goods on shelves seen through a shop window (drawn before the glass tint goes over).
void paintDisplayGoods(Canvas& canvas, int x0, int y0, int x1, int y1, uint32_t seed)
{
    Random random(seed);
    for (int shelf = y0 + 18; shelf < y1; shelf += 18) {
        canvas.fillRect(x0, shelf, x1, shelf + 2, rgb(0.35f, 0.3f, 0.25f));
        for (int x = x0 + 2; x < x1 - 8;) {
            int boxWidth = 4 + static_cast<int>(random.unit() * 8);
            int boxHeight = 6 + static_cast<int>(random.unit() * 9);
            Rgba colour = rgb(random.range(0.3f, 1), random.range(0.3f, 1), random.range(0.3f, 1));
            canvas.fillRect(x, shelf - boxHeight, std::min(x + boxWidth, x1 - 2), shelf, colour);
            x += boxWidth + 1 + static_cast<int>(random.unit() * 3);
        }
    }
}

// A window whose glass shows the goods behind it: goods painted first, then a translucent pane.
void paintShopWindow(Canvas& canvas, int x0, int y0, int x1, int y1, const Rgba& frameColour, const Rgba& interior,
                     uint32_t seed)
{
    const int frame = 4;
    canvas.fillRect(x0, y0, x1, y1, frameColour);
    canvas.fillRect(x0 + frame, y0 + frame, x1 - frame, y1 - frame, interior);
    paintDisplayGoods(canvas, x0 + frame, y0 + frame, x1 - frame, y1 - frame, seed);
    for (int y = y0 + frame; y < y1 - frame; ++y)
        for (int x = x0 + frame; x < x1 - frame; ++x) {
            Rgba glass = glassColour(x, y, y0, y1, rgb(0.55f, 0.7f, 0.8f));
            canvas.blend(x, y, glass, 0.35f);
        }
    int middle = (x0 + x1) / 2;
    canvas.fillRect(middle - 2, y0, middle + 2, y1, frameColour);
    canvas.fillRect(x0 + frame, y0 + frame, x1 - frame, y0 + frame + 3, rgb(0, 0, 0, 0.35f));
}

// A glazed shop door with a push bar.
void paintGlassDoor(Canvas& canvas, int x0, int y0, int x1, int y1, const Rgba& frameColour)
{
    paintWindow(canvas, x0, y0, x1, y1, 5, frameColour, rgb(0.45f, 0.55f, 0.62f), 1);
    int middle = (y0 + y1) / 2;
    canvas.fillRect(x0 + 6, middle - 2, x1 - 6, middle + 2, rgb(0.8f, 0.8f, 0.82f));
    canvas.fillRect(x0 + 6, middle + 2, x1 - 6, middle + 3, rgb(0, 0, 0, 0.4f));
}

// A small paw print centred at (cx, cy).
void paintPaw(Canvas& canvas, float cx, float cy, float size, const Rgba& colour)
{
    canvas.fillEllipse(cx, cy + size * 0.25f, size * 0.42f, size * 0.34f, colour);
    const float toes[4][2] = {{-0.45f, -0.2f}, {-0.16f, -0.45f}, {0.16f, -0.45f}, {0.45f, -0.2f}};
    for (const auto& toe : toes) canvas.fillEllipse(cx + toe[0] * size, cy + toe[1] * size, size * 0.14f, size * 0.17f, colour);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// House

Canvas paintRoofShingles()
{
    // Three-tab asphalt shingles; the picture's top edge is towards the ridge. Tiles both ways.
    const int size = 256, courseHeight = 32, tabWidth = 32;
    Canvas canvas(size, size);
    const Rgba light = rgb(0.46f, 0.20f, 0.15f), dark = rgb(0.28f, 0.12f, 0.10f), grey = rgb(0.32f, 0.28f, 0.27f);
    canvas.forEach([&](int x, int y) {
        int course = y / courseHeight, yIn = y % courseHeight;
        int shifted = x + (course % 2) * tabWidth / 2;
        int tab = (shifted / tabWidth) % (size / tabWidth), xIn = shifted % tabWidth;
        float pick = hash2(tab, course, 11);
        Rgba colour = pick < 0.06f ? mix(grey, dark, 0.5f) : mix(light, dark, pick);
        float f = grain(x, y, 12, 0.45f) * (0.85f + 0.3f * fractalNoise(x / 16.0f, y / 16.0f, 3, 13, 16, 16));
        f *= 0.5f + 0.5f * smoothstep(0, 7, float(yIn));   // shadow of the course above
        if (yIn >= courseHeight - 2) f *= 0.55f;            // thickness of the shingle's lower edge
        if (xIn < 2 && yIn > 4) f *= 0.25f;                 // slot between two tabs
        return shade(colour, f);
    });
    return canvas;
}

Canvas paintBrickWall()
{
    Canvas canvas(256, 256);
    paintBrickPattern(canvas, 21);
    return canvas;
}

Canvas paintGarageDoor()
{
    // Brickwork around a white sectional door with a stone lintel; fills one 10 x 10 wall.
    Canvas canvas(256, 256);
    paintBrickPattern(canvas, 21);
    const int doorLeft = 28, doorRight = 228, doorTop = 68, bottom = 256;
    const int sections = 4, sectionHeight = (bottom - doorTop) / sections;
    // Lintel and the dark jamb of the opening.
    for (int y = doorTop - 16; y < doorTop; ++y)
        for (int x = doorLeft - 10; x < doorRight + 10; ++x)
            canvas.set(x, y, shade(rgb(0.72f, 0.70f, 0.66f), grain(x, y, 31, 0.2f) * (y == doorTop - 16 ? 1.2f : 1.0f)));
    canvas.fillRect(doorLeft - 4, doorTop, doorRight + 4, bottom, rgb(0.15f, 0.14f, 0.13f));
    const Rgba paint = rgb(0.90f, 0.89f, 0.84f);
    const int panelsPerSection = 4, panelInset = 7;
    const int panelWidth = (doorRight - doorLeft) / panelsPerSection;
    for (int y = doorTop; y < bottom; ++y)
        for (int x = doorLeft; x < doorRight; ++x) {
            int section = (y - doorTop) / sectionHeight, yIn = (y - doorTop) % sectionHeight;
            int xIn = (x - doorLeft) % panelWidth;
            float f = grain(x, y, 32, 0.05f);
            if (yIn == 0) f *= 0.45f;        // joint between sections
            else if (yIn == 1) f *= 1.08f;
            bool inPanel = xIn >= panelInset && xIn < panelWidth - panelInset && yIn >= panelInset &&
                           yIn < sectionHeight - panelInset;
            if (section == 0 && inPanel) {
                // The top section has small windows instead of raised panels.
                canvas.set(x, y, glassColour(x, y, doorTop, doorTop + sectionHeight, rgb(0.35f, 0.42f, 0.5f)));
                continue;
            }
            if (inPanel) {
                // Raised panel: lit on its top and left bevels, shaded on the bottom and right.
                int fromLeft = xIn - panelInset, fromRight = panelWidth - panelInset - 1 - xIn;
                int fromTop = yIn - panelInset, fromBottom = sectionHeight - panelInset - 1 - yIn;
                int nearest = std::min(std::min(fromLeft, fromRight), std::min(fromTop, fromBottom));
                if (nearest < 3) {
                    if (nearest == fromTop || nearest == fromLeft) f *= 1.08f;
                    else f *= 0.72f;
                }
            }
            canvas.set(x, y, shade(paint, f));
        }
    // Shadow under the lintel, and the handle.
    for (int y = doorTop; y < doorTop + 10; ++y)
        canvas.fillRect(doorLeft, y, doorRight, y + 1, rgb(0, 0, 0, 0.45f * (1 - (y - doorTop) / 10.0f)));
    const int handleY = doorTop + 3 * sectionHeight + sectionHeight / 2;
    canvas.fillRect(118, handleY - 3, 138, handleY + 3, rgb(0.25f, 0.25f, 0.27f));
    canvas.fillRect(118, handleY + 3, 138, handleY + 4, rgb(0, 0, 0, 0.4f));
    return canvas;
}

// ---------------------------------------------------------------------------------------------
// Stores: 512 x 128 fronts for 50 x 12 walls, 256 x 128 side walls

Canvas paintStorefrontBM()
{
    // A pharmacy: cream stucco, green sign, two display windows and a glass door in the middle.
    Canvas canvas(512, 128);
    paintStucco(canvas, rgb(0.88f, 0.84f, 0.74f), 41);
    paintCoping(canvas, 6);
    const Rgba green = rgb(0.10f, 0.46f, 0.24f);
    paintSignBoard(canvas, 112, 9, 400, 39, green, rgb(0.92f, 0.92f, 0.9f), "PHARMACY", 3, rgb(1, 1, 1));
    for (int cx : {136, 376}) {  // small white crosses at both ends of the sign
        canvas.fillRect(cx - 3, 14, cx + 3, 34, rgb(1, 1, 1));
        canvas.fillRect(cx - 10, 21, cx + 10, 27, rgb(1, 1, 1));
    }
    const Rgba frame = rgb(0.2f, 0.3f, 0.25f);
    paintShopWindow(canvas, 20, 48, 212, 112, frame, rgb(0.85f, 0.9f, 0.88f), 42);
    paintShopWindow(canvas, 300, 48, 492, 112, frame, rgb(0.85f, 0.9f, 0.88f), 43);
    paintGlassDoor(canvas, 228, 46, 284, 120, frame);
    // Kick plate along the foot of the wall.
    for (int y = 116; y < 128; ++y)
        for (int x = 0; x < 512; ++x)
            if (x < 228 || x >= 284 || y >= 120)
                canvas.set(x, y, shade(rgb(0.3f, 0.34f, 0.32f), (y == 116 ? 1.3f : 1.0f) * grain(x, y, 44, 0.1f)));
    return canvas;
}

Canvas paintStorefrontCV()
{
    // A pet shop: red board siding, yellow sign with paw prints, striped awning, wooden door on the right.
    Canvas canvas(512, 128);
    paintSiding(canvas, 0, 128, rgb(0.60f, 0.22f, 0.16f), 51);
    paintCoping(canvas, 5);
    const Rgba brown = rgb(0.32f, 0.18f, 0.08f);
    paintSignBoard(canvas, 128, 7, 384, 33, rgb(0.97f, 0.80f, 0.22f), brown, "PET SHOP", 3, brown);
    paintPaw(canvas, 150, 20, 14, brown);
    paintPaw(canvas, 362, 20, 14, brown);
    // Awning: red and white stripes with a scalloped lower edge and a shadow under it.
    const int awningTop = 37, awningBottom = 50, stripe = 16;
    for (int y = awningBottom; y < awningBottom + 6; ++y)
        canvas.fillRect(8, y, 410, y + 1, rgb(0, 0, 0, 0.4f * (1 - (y - awningBottom) / 6.0f)));
    for (int y = awningTop; y < awningBottom + 5; ++y)
        for (int x = 8; x < 410; ++x) {
            int xIn = (x - 8) % stripe;
            if (y >= awningBottom) {
                float dx = xIn - stripe / 2 + 0.5f, dy = float(y - awningBottom + 1);
                if (dx * dx + dy * dy * 4 > 64) continue;  // outside this stripe's scallop
            }
            bool red = ((x - 8) / stripe) % 2 == 0;
            float f = 0.8f + 0.25f * (y - awningTop) / float(awningBottom - awningTop);  // slopes towards the light
            canvas.set(x, y, shade(red ? rgb(0.8f, 0.12f, 0.12f) : rgb(0.95f, 0.95f, 0.92f), f));
        }
    const Rgba frame = rgb(0.93f, 0.91f, 0.85f);
    paintShopWindow(canvas, 20, 58, 200, 114, frame, rgb(0.95f, 0.88f, 0.65f), 52);
    paintShopWindow(canvas, 226, 58, 406, 114, frame, rgb(0.95f, 0.88f, 0.65f), 53);
    // Wooden door with a small window and a brass knob.
    canvas.fillRect(424, 50, 488, 122, frame);
    for (int y = 54; y < 122; ++y)
        for (int x = 428; x < 484; ++x)
            canvas.set(x, y, shade(rgb(0.45f, 0.27f, 0.13f), 0.85f + 0.25f * valueNoise(x / 3.0f, y / 30.0f, 54)));
    paintWindow(canvas, 438, 60, 474, 88, 3, rgb(0.35f, 0.2f, 0.1f), rgb(0.5f, 0.6f, 0.65f), 1);
    canvas.fillEllipse(476, 96, 2.5f, 2.5f, rgb(0.85f, 0.7f, 0.3f));
    // Stone base.
    for (int y = 116; y < 128; ++y)
        for (int x = 0; x < 512; ++x)
            if (x < 424 || x >= 488 || y >= 122)
                canvas.set(x, y, shade(rgb(0.55f, 0.53f, 0.5f), grain(x, y, 55, 0.3f) * (y == 116 ? 1.2f : 1.0f)));
    return canvas;
}

Canvas paintStoreSideBM()
{
    // Side and back walls of the pharmacy: stucco, coping, a downpipe and a vent grille.
    Canvas canvas(256, 128);
    paintStucco(canvas, rgb(0.88f, 0.84f, 0.74f), 61);
    paintCoping(canvas, 6);
    for (int y = 118; y < 128; ++y)
        for (int x = 0; x < 256; ++x) canvas.set(x, y, shade(rgb(0.3f, 0.34f, 0.32f), grain(x, y, 62, 0.1f)));
    // Downpipe: a cylinder lit from the left, with brackets.
    for (int y = 6; y < 118; ++y)
        for (int x = 226; x < 234; ++x) {
            float across = (x - 226 + 0.5f) / 8.0f;
            canvas.set(x, y, shade(rgb(0.6f, 0.62f, 0.6f), 1.15f - 0.6f * std::fabs(across - 0.35f)));
        }
    for (int y : {30, 70, 108}) canvas.fillRect(224, y, 236, y + 3, rgb(0.3f, 0.3f, 0.3f));
    // Vent grille: louvres with a shadow under each slat.
    canvas.fillRect(40, 30, 88, 60, rgb(0.5f, 0.5f, 0.5f));
    for (int y = 33; y < 57; y += 4) {
        canvas.fillRect(43, y, 85, y + 2, rgb(0.7f, 0.7f, 0.68f));
        canvas.fillRect(43, y + 2, 85, y + 4, rgb(0.2f, 0.2f, 0.2f));
    }
    return canvas;
}

Canvas paintStoreSideCV()
{
    // Side and back walls of the pet shop: the same red siding, a small window and a stone base.
    Canvas canvas(256, 128);
    paintSiding(canvas, 0, 128, rgb(0.60f, 0.22f, 0.16f), 71);
    paintCoping(canvas, 5);
    paintWindow(canvas, 100, 36, 156, 84, 4, rgb(0.93f, 0.91f, 0.85f), rgb(0.5f, 0.6f, 0.65f), 2);
    canvas.fillRect(96, 84, 160, 88, rgb(0.93f, 0.91f, 0.85f));  // sill
    canvas.fillRect(96, 88, 160, 90, rgb(0, 0, 0, 0.35f));
    for (int y = 116; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            canvas.set(x, y, shade(rgb(0.55f, 0.53f, 0.5f), grain(x, y, 72, 0.3f) * (y == 116 ? 1.2f : 1.0f)));
    return canvas;
}

// ---------------------------------------------------------------------------------------------
// Store signs (each face of a cube)

Canvas paintCrossSign()
{
    // A raised green pharmacy cross on a white, green-rimmed panel.
    const int size = 256;
    Canvas canvas(size, size);
    auto panel = [](float px, float py) { return sdBox(px, py, 10, 10, 246, 246) - 4; };
    auto cross = [](float px, float py) {
        return std::min(sdBox(px, py, 98, 28, 158, 228), sdBox(px, py, 28, 98, 228, 158)) - 6;
    };
    canvas.forEach([&](int x, int y) {
        float px = x + 0.5f, py = y + 0.5f;
        Rgba rim = shade(rgb(0.08f, 0.36f, 0.18f), grain(x, y, 81, 0.08f));
        float inPanel = clamp01(0.5f - panel(px, py));
        Rgba face = shade(rgb(0.95f, 0.96f, 0.94f), raisedShade(panel, px, py, 5, -0.3f) * grain(x, y, 82, 0.05f));
        Rgba c = mix(rim, face, inPanel);
        float inCross = clamp01(0.5f - cross(px, py));
        Rgba green = shade(rgb(0.10f, 0.66f, 0.28f), raisedShade(cross, px, py, 8, 0.35f) * grain(x, y, 83, 0.06f));
        return mix(c, green, inCross);
    });
    return canvas;
}

Canvas paintMonkeyFace()
{
    // A cartoon monkey: brown head and ears, pale face mask, big eyes, nostrils and a smile.
    const int size = 256;
    Canvas canvas(size, size);
    canvas.forEach([&](int x, int y) {
        float dx = x - 128.0f, dy = y - 128.0f;
        return shade(rgb(0.98f, 0.86f, 0.38f), 1.05f - 0.0000035f * (dx * dx + dy * dy));  // soft vignette
    });
    const Rgba fur = rgb(0.42f, 0.24f, 0.12f), skin = rgb(0.93f, 0.76f, 0.60f), ink = rgb(0.12f, 0.07f, 0.04f);
    auto furShade = [&](float px, float py) {
        float f = 0.85f + 0.3f * valueNoise(px / 3.0f, py / 9.0f, 91);
        return shade(fur, f);
    };
    // Ears behind the head.
    for (float side : {-1.0f, 1.0f}) {
        float cx = 128 + side * 92;
        canvas.fillShape(cx - 36, 96, cx + 36, 172, [=](float px, float py) { return sdEllipse(px, py, cx, 134, 34, 36); },
                         furShade);
        canvas.fillEllipse(cx + side * 2, 134, 20, 23, shade(skin, 0.9f));
    }
    // Head with a tuft of hair on top.
    canvas.fillShape(20, 10, 236, 240,
                     [](float px, float py) {
                         float head = sdEllipse(px, py, 128, 136, 98, 100);
                         float tuft = std::min(sdCapsule(px, py, 128, 60, 112, 24, 14, 3),
                                               sdCapsule(px, py, 128, 60, 146, 30, 12, 3));
                         return std::min(head, tuft);
                     },
                     furShade);
    // Face mask: two lobes around the eyes joined to a wide muzzle.
    auto mask = [](float px, float py) {
        return std::min(std::min(sdEllipse(px, py, 98, 122, 40, 44), sdEllipse(px, py, 158, 122, 40, 44)),
                        sdEllipse(px, py, 128, 178, 70, 52));
    };
    canvas.fillShape(40, 70, 216, 236, mask, [&](float px, float py) {
        return shade(skin, raisedShade(mask, px, py, 10, 0.15f) * grain(int(px), int(py), 92, 0.05f));
    });
    // Eyes: white, brown iris, black pupil and a highlight; a heavy brow line above each.
    for (float side : {-1.0f, 1.0f}) {
        float cx = 128 + side * 29;
        canvas.fillEllipse(cx, 118, 19, 22, rgb(1, 1, 1));
        canvas.fillEllipse(cx + side * -2, 122, 12, 14, rgb(0.36f, 0.2f, 0.08f));
        canvas.fillEllipse(cx + side * -2, 123, 6.5f, 7.5f, ink);
        canvas.fillEllipse(cx + side * -2 - 4, 117, 3.5f, 3.5f, rgb(1, 1, 1));
        for (int i = 0; i < 8; ++i) {  // an arched brow
            float a0 = pi * (0.2f + 0.6f * i / 8), a1 = pi * (0.2f + 0.6f * (i + 1) / 8);
            canvas.strokeLine(cx - std::cos(a0) * 20, 104 - std::sin(a0) * 14, cx - std::cos(a1) * 20,
                              104 - std::sin(a1) * 14, 4, shade(fur, 0.7f));
        }
    }
    // Nostrils and a smile.
    canvas.fillEllipse(118, 160, 5, 3.5f, ink);
    canvas.fillEllipse(138, 160, 5, 3.5f, ink);
    float lastX = 0, lastY = 0;
    for (int i = 0; i <= 20; ++i) {
        float a = pi * (0.15f + 0.7f * i / 20.0f);
        float px = 128 - std::cos(a) * 42, py = 178 + std::sin(a) * 22;
        if (i > 0) canvas.strokeLine(lastX, lastY, px, py, 5, ink);
        lastX = px;
        lastY = py;
    }
    return canvas;
}

// ---------------------------------------------------------------------------------------------
// Power plant and bunker

Canvas paintPowerPlant()
{
    // Concrete panels, a sign, ribbon windows, a pipe run, a roll-up door with hazard stripes,
    // steel doors and a louvred vent. Drawn light: the plant tints it dark red.
    Canvas canvas(512, 256);
    canvas.forEach([&](int x, int y) {
        int panelX = x / 128, panelY = y / 64;
        float tone = 0.92f + 0.1f * hash2(panelX, panelY, 101);
        float stain = valueNoise(x / 3.0f, y / 70.0f, 102);                 // rain streaks run down
        float f = tone * (1 - 0.18f * stain * (y / 256.0f + 0.3f)) * grain(x, y, 103, 0.1f);
        if (x % 128 < 2 || y % 64 < 2) f *= 0.6f;                           // panel joints
        if (y > 230) f *= 1 - 0.25f * (y - 230) / 26.0f;                   // grime at the foot
        return shade(rgb(0.82f, 0.81f, 0.78f), f);
    });
    // Parapet band along the top.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 512; ++x) canvas.set(x, y, shade(rgb(0.45f, 0.46f, 0.48f), (y == 9 ? 0.6f : 1.0f) * grain(x, y, 104, 0.1f)));
    paintSignBoard(canvas, 150, 14, 362, 42, rgb(0.95f, 0.95f, 0.92f), rgb(0.2f, 0.2f, 0.22f), "POWER PLANT", 3,
                   rgb(0.12f, 0.12f, 0.14f));
    // Ribbon of windows.
    paintWindow(canvas, 16, 50, 496, 88, 3, rgb(0.3f, 0.32f, 0.35f), rgb(0.4f, 0.5f, 0.58f), 16);
    // A pipe run across the wall, shaded as a cylinder lit from above, with flanges.
    auto pipe = [&](int y0, int y1, int x0, int x1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float across = (y - y0 + 0.5f) / (y1 - y0);
                canvas.set(x, y, shade(rgb(0.7f, 0.72f, 0.74f), 1.2f - 0.8f * std::fabs(across - 0.3f)));
            }
    };
    pipe(98, 110, 0, 512);
    for (int x = 40; x < 512; x += 96) canvas.fillRect(x, 96, x + 5, 112, rgb(0.35f, 0.36f, 0.38f));
    canvas.fillRect(0, 110, 512, 112, rgb(0, 0, 0, 0.3f));
    // Vertical pipes down to the ground, lit from the left.
    for (int x0 : {132, 372})
        for (int y = 112; y < 256; ++y)
            for (int x = x0; x < x0 + 10; ++x) {
                float across = (x - x0 + 0.5f) / 10.0f;
                canvas.set(x, y, shade(rgb(0.7f, 0.72f, 0.74f), 1.2f - 0.8f * std::fabs(across - 0.3f)));
            }
    // Roll-up door: hazard-striped header over horizontal corrugations.
    for (int y = 124; y < 136; ++y)
        for (int x = 172; x < 340; ++x)
            canvas.set(x, y, ((x + y) / 10) % 2 ? rgb(0.95f, 0.78f, 0.1f) : rgb(0.1f, 0.1f, 0.1f));
    canvas.fillRect(172, 136, 340, 256, rgb(0.25f, 0.25f, 0.27f));
    for (int y = 138; y < 256; ++y)
        for (int x = 176; x < 336; ++x) {
            int yIn = (y - 138) % 8;
            float f = yIn < 2 ? 1.15f : yIn == 7 ? 0.55f : 0.9f;
            canvas.set(x, y, shade(rgb(0.68f, 0.7f, 0.72f), f * grain(x, y, 105, 0.08f)));
        }
    // Steel doors with small windows.
    for (int x0 : {56, 420}) {
        canvas.fillRect(x0 - 3, 178, x0 + 39, 256, rgb(0.25f, 0.25f, 0.27f));
        for (int y = 181; y < 256; ++y)
            for (int x = x0; x < x0 + 36; ++x) canvas.set(x, y, shade(rgb(0.55f, 0.6f, 0.66f), grain(x, y, 106, 0.06f)));
        paintWindow(canvas, x0 + 10, 190, x0 + 26, 212, 2, rgb(0.3f, 0.3f, 0.32f), rgb(0.4f, 0.5f, 0.58f), 1);
        canvas.fillRect(x0 + 28, 220, x0 + 33, 224, rgb(0.15f, 0.15f, 0.15f));
    }
    // Louvred vent.
    canvas.fillRect(440, 124, 500, 160, rgb(0.3f, 0.3f, 0.32f));
    for (int y = 127; y < 157; y += 5) {
        canvas.fillRect(443, y, 497, y + 3, rgb(0.75f, 0.76f, 0.78f));
        canvas.fillRect(443, y + 3, 497, y + 5, rgb(0.12f, 0.12f, 0.12f));
    }
    // Warning sign beside the big door: a yellow triangle with an exclamation mark.
    auto triangle = [](float px, float py) {
        // Apex at (150, 148), base along y = 172: the largest of the distances to the three sides.
        float sides = std::max((px - 150) * 0.894f - (py - 148) * 0.447f, -(px - 150) * 0.894f - (py - 148) * 0.447f);
        return std::max(py - 172, sides);
    };
    canvas.fillShape(136, 146, 164, 174, triangle, [](float, float) { return rgb(0.1f, 0.1f, 0.1f); });
    auto inner = [&](float px, float py) { return triangle(px, py) + 2.5f; };
    canvas.fillShape(136, 146, 164, 174, inner, [](float, float) { return rgb(0.98f, 0.82f, 0.1f); });
    canvas.fillRect(149, 156, 152, 165, rgb(0.1f, 0.1f, 0.1f));
    canvas.fillRect(149, 167, 152, 170, rgb(0.1f, 0.1f, 0.1f));
    return canvas;
}

Canvas paintBrushedMetal()
{
    // Steel brushed left to right: long thin streaks over a faint larger mottling. Tiles both ways.
    const int size = 256;
    Canvas canvas(size, size);
    canvas.forEach([&](int x, int y) {
        float streaks = fractalNoise(x / 64.0f, y / 2.0f, 3, 111, size / 64, size / 2);
        float mottle = fractalNoise(x / 64.0f, y / 64.0f, 2, 112, size / 64, size / 64);
        float fine = valueNoise(x / 8.0f, float(y), 113, size / 8, size);
        float f = 0.78f + 0.22f * streaks + 0.12f * mottle + 0.06f * fine;
        return shade(rgb(0.62f, 0.64f, 0.67f), f);
    });
    return canvas;
}

// ---------------------------------------------------------------------------------------------
// Billboards (alpha pictures)

Canvas paintGorilla()
{
    // A gorilla standing upright, seen from the front, on a transparent background (256 x 512,
    // shown 50 x 100). Body parts are capsules and ellipses joined into one furry outline.
    Canvas canvas(256, 512, rgb(0, 0, 0, 0));
    auto mirror = [](float px) { return 256 - px; };
    auto arms = [&](float px, float py) {
        float d = 1e9f;
        for (float x : {px, mirror(px)}) {
            d = std::min(d, sdCapsule(x, py, 70, 176, 40, 296, 34, 27));    // upper arm
            d = std::min(d, sdCapsule(x, py, 40, 296, 34, 404, 27, 22));    // forearm
            d = std::min(d, sdEllipse(x, py, 36, 428, 25, 30));              // knuckle-walking hand
        }
        return d;
    };
    auto legs = [&](float px, float py) {
        float d = 1e9f;
        for (float x : {px, mirror(px)}) {
            d = std::min(d, sdCapsule(x, py, 100, 350, 94, 440, 32, 25));   // thigh
            d = std::min(d, sdCapsule(x, py, 94, 440, 92, 488, 25, 21));    // shin
            d = std::min(d, sdEllipse(x, py, 86, 496, 32, 13));              // foot
        }
        return d;
    };
    auto trunk = [](float px, float py) {
        float d = sdEllipse(px, py, 128, 238, 86, 112);                      // chest and belly
        d = std::min(d, sdEllipse(px, py, 128, 338, 70, 58));                // hips
        d = std::min(d, sdEllipse(px, py, 72, 178, 44, 40));                 // shoulders
        d = std::min(d, sdEllipse(px, py, 184, 178, 44, 40));
        d = std::min(d, sdEllipse(px, py, 128, 150, 60, 42));                // neck and trapezius
        d = std::min(d, sdEllipse(px, py, 128, 104, 46, 50));                // head
        d = std::min(d, sdEllipse(px, py, 128, 70, 30, 34));                 // crest on the crown
        return d;
    };
    auto body = [&](float px, float py) {
        // Ruffle the outline with fine noise so the edge reads as fur.
        float fuzz = (valueNoise(px / 2.5f, py / 2.5f, 121) - 0.5f) * 4;
        return std::min(std::min(arms(px, py), legs(px, py)), trunk(px, py)) + fuzz;
    };
    const Rgba furColour = rgb(0.13f, 0.13f, 0.14f);
    canvas.fillShape(0, 0, 256, 512, body, [&](float px, float py) {
        float strands = valueNoise(px / 1.5f, py / 6.0f, 122);
        // Light from the upper left: the outline's top-left edges catch a grey sheen.
        float sheen = raisedShade(body, px, py, 10, 0.5f);
        float f = (0.75f + 0.6f * strands) * sheen;
        // Separate the arms from the trunk with a little shadow along their inner edge.
        float arm = arms(px, py);
        if (trunk(px, py) < 0 && arm > 0 && arm < 4) f *= 0.6f;
        return shade(furColour, f);
    });
    // Bare chest: broad, flat pectorals of dark leathery skin, fading into the fur at their edges.
    const Rgba skin = rgb(0.2f, 0.19f, 0.19f);
    for (float side : {-1.0f, 1.0f}) {
        float cx = 128 + side * 26;
        canvas.fillShape(cx - 44, 180, cx + 44, 240,
                         [=](float px, float py) { return sdEllipse(px, py, cx, 210, 32, 17) / 6; },
                         [&](float px, float py) {
                             return shade(skin, (1.1f - (py - 190) / 150.0f) * grain(int(px), int(py), 123, 0.1f));
                         });
    }
    // Fingers and toes: dark creases.
    for (float side : {-1.0f, 1.0f})
        for (int i = -1; i <= 1; ++i) {
            float hx = side < 0 ? 36 + i * 11 : 220 - i * 11;
            canvas.strokeLine(hx, 436, hx, 456, 2.5f, rgb(0.03f, 0.03f, 0.03f));
            float fx = side < 0 ? 80 + i * 12 : 176 - i * 12;
            canvas.strokeLine(fx - 8 * side, 494, fx - 10 * side, 508, 2, rgb(0.03f, 0.03f, 0.03f));
        }
    // Face: a bare grey mask with a heavy brow, small deep-set eyes, a broad nose and a wide mouth.
    auto face = [](float px, float py) {
        return std::min(sdEllipse(px, py, 128, 108, 30, 30), sdEllipse(px, py, 128, 130, 30, 20));
    };
    canvas.fillShape(90, 70, 166, 156, face, [&](float px, float py) {
        return shade(rgb(0.28f, 0.26f, 0.26f), raisedShade(face, px, py, 8, 0.35f) * grain(int(px), int(py), 124, 0.1f));
    });
    canvas.fillShape(92, 80, 164, 104,
                     [](float px, float py) {
                         // The brow ridge: two heavy arches meeting above the nose.
                         return std::min(sdCapsule(px, py, 103, 97, 126, 90, 6, 8), sdCapsule(px, py, 130, 90, 153, 97, 8, 6));
                     },
                     [](float, float py) { return shade(rgb(0.14f, 0.13f, 0.13f), py < 89 ? 1.6f : 1.0f); });
    for (float side : {-1.0f, 1.0f}) {
        float cx = 128 + side * 13;
        canvas.fillEllipse(cx, 104, 6, 4.5f, rgb(0.05f, 0.04f, 0.04f));
        canvas.fillEllipse(cx, 104, 3.5f, 3.5f, rgb(0.38f, 0.22f, 0.1f));
        canvas.fillEllipse(cx - 1, 103, 1.2f, 1.2f, rgb(0.95f, 0.95f, 0.9f));
    }
    canvas.fillEllipse(128, 121, 17, 10, rgb(0.2f, 0.19f, 0.19f));
    canvas.fillEllipse(128, 118, 12, 4, rgb(0.34f, 0.32f, 0.32f));  // highlight on the bridge
    canvas.fillEllipse(120, 124, 4.5f, 3.5f, rgb(0.03f, 0.03f, 0.03f));
    canvas.fillEllipse(136, 124, 4.5f, 3.5f, rgb(0.03f, 0.03f, 0.03f));
    canvas.strokeLine(110, 140, 146, 140, 3, rgb(0.04f, 0.04f, 0.04f));
    canvas.strokeLine(112, 143, 144, 143, 2, rgb(0.36f, 0.34f, 0.34f, 0.8f));
    return canvas;
}

Canvas paintTree()
{
    // A leafy deciduous tree on a transparent background (256 x 512, shown 5 x 10): a tapering
    // trunk with a few limbs, under a crown of overlapping shaded leaf clusters.
    Canvas canvas(256, 512, rgb(0, 0, 0, 0));
    auto trunk = [](float px, float py) {
        float d = sdCapsule(px, py, 128, 506, 128, 250, 16, 8);
        d = std::min(d, sdCapsule(px, py, 128, 360, 78, 250, 7, 3));
        d = std::min(d, sdCapsule(px, py, 128, 330, 184, 230, 7, 3));
        d = std::min(d, sdCapsule(px, py, 128, 290, 110, 160, 5, 2));
        d = std::min(d, sdCapsule(px, py, 128, 510, 128, 480, 22, 15));  // flare at the roots
        return d;
    };
    canvas.fillShape(0, 140, 256, 512, trunk, [&](float px, float py) {
        float bark = valueNoise(px / 2.0f, py / 14.0f, 131);
        return shade(rgb(0.36f, 0.25f, 0.15f), (0.7f + 0.5f * bark) * raisedShade(trunk, px, py, 12, 0.45f));
    });
    // Leaf clusters inside the crown's outline, painted from the back (dark) to the front (light).
    Random random(132);
    struct Cluster {
        float x, y, radius, depth;
    };
    std::vector<Cluster> clusters;
    while (clusters.size() < 80) {
        // Centres inside an ellipse a little smaller than the crown: a round but lumpy outline.
        float radius = random.range(20, 40);
        float x = random.range(16, 240), y = random.range(14, 380);
        float dx = (x - 128) / (124 - radius * 0.6f), dy = (y - 200) / (190 - radius * 0.6f);
        if (dx * dx + dy * dy > 1) continue;
        clusters.push_back({x, y, radius, random.unit()});
    }
    std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.depth < b.depth; });
    const Rgba leaf = rgb(0.22f, 0.48f, 0.14f);
    uint32_t seed = 133;
    for (const Cluster& c : clusters) {
        ++seed;
        auto shape = [&](float px, float py) {
            // Leafy edge: ruffle the circle with noise a few pixels deep.
            float ruffle = (valueNoise(px / 3.0f, py / 3.0f, seed) - 0.5f) * 10;
            return sdEllipse(px, py, c.x, c.y, c.radius, c.radius) + ruffle;
        };
        canvas.fillShape(c.x - c.radius - 6, c.y - c.radius - 6, c.x + c.radius + 6, c.y + c.radius + 6, shape,
                         [&](float px, float py) {
                             // Light a sphere from the upper left; deeper clusters sit in shadow.
                             float nx = (px - c.x) / c.radius, ny = (py - c.y) / c.radius;
                             float lit = clamp01(0.55f - 0.45f * (nx + ny) * 0.7071f);
                             float leaves = valueNoise(px / 2.0f, py / 2.0f, seed + 1000);
                             float f = (0.45f + 0.35f * c.depth + 0.6f * lit) * (0.75f + 0.45f * leaves);
                             return shade(leaf, f);
                         });
    }
    return canvas;
}

// ---------------------------------------------------------------------------------------------
// Ground surfaces (tile both ways)

Canvas paintAsphalt()
{
    // Asphalt with two rows of parking bays facing a central aisle: bay lines every quarter of the
    // width (so they repeat cleanly), a dashed yellow centre line, oil stains and worn paint.
    const int size = 256;
    Canvas canvas(size, size);
    canvas.forEach([&](int x, int y) {
        float blotch = fractalNoise(x / 32.0f, y / 32.0f, 4, 141, size / 32, size / 32);
        float f = (0.75f + 0.45f * blotch) * grain(x, y, 142, 0.35f);
        if (hash2(x, y, 143) > 0.985f) f *= 1.5f;  // light stones in the mix
        return shade(rgb(0.27f, 0.27f, 0.28f), f);
    });
    // Oil stains in the middle of some bays.
    Random random(144);
    for (int bay = 0; bay < 8; ++bay) {
        if (random.unit() < 0.4f) continue;
        float cx = (bay % 4) * 64 + 32 + random.range(-8, 8);
        float cy = bay < 4 ? random.range(30, 60) : random.range(196, 226);
        float r = random.range(8, 16);
        canvas.fillShape(cx - r * 2, cy - r * 2, cx + r * 2, cy + r * 2,
                         [=](float px, float py) {
                             // Scaled down so the stain fades out over a few pixels.
                             return (sdEllipse(px, py, cx, cy, r * 1.3f, r) + (valueNoise(px / 4, py / 4, 145) - 0.5f) * 8) / 5;
                         },
                         [](float, float) { return rgb(0.05f, 0.05f, 0.06f, 0.35f); });
    }
    // Painted lines, partly worn away.
    auto paint = [&](int x0, int y0, int x1, int y1, const Rgba& c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int wx = (x + size) % size;
                float wear = fractalNoise(wx / 8.0f, y / 8.0f, 2, 146, size / 8, size / 8);
                canvas.blend(wx, y, c, wear > 0.62f ? 0.35f : 0.92f);
            }
    };
    const Rgba white = rgb(0.92f, 0.92f, 0.88f), yellow = rgb(0.93f, 0.78f, 0.16f);
    for (int x = 0; x < size; x += 64) {
        paint(x - 2, 0, x + 2, 84, white);
        paint(x - 2, 172, x + 2, 256, white);
    }
    paint(0, 84, size, 88, white);    // ends of the bays along the aisle
    paint(0, 168, size, 172, white);
    for (int x = 0; x < size; x += 64) paint(x + 8, 126, x + 40, 130, yellow);
    return canvas;
}

Canvas paintGround()
{
    // Grass with patches of bare earth, blades and pebbles; repeated once per terrain cell.
    const int size = 256;
    Canvas canvas(size, size);
    const Rgba grass = rgb(0.28f, 0.50f, 0.16f), dryGrass = rgb(0.45f, 0.52f, 0.20f), earth = rgb(0.42f, 0.31f, 0.20f);
    canvas.forEach([&](int x, int y) {
        float patches = fractalNoise(x / 64.0f, y / 64.0f, 4, 151, size / 64, size / 64);
        float tone = fractalNoise(x / 16.0f, y / 16.0f, 3, 152, size / 16, size / 16);
        float bare = smoothstep(0.6f, 0.7f, patches);
        Rgba green = mix(grass, dryGrass, tone * 0.8f);
        // Grass blades: short vertical streaks of light and dark.
        float blades = valueNoise(float(x), y / 4.0f, 153, size, size / 4);
        green = shade(green, 0.7f + 0.6f * blades);
        Rgba soil = shade(earth, (0.8f + 0.4f * tone) * grain(x, y, 154, 0.3f));
        if (hash2(x / 2, y / 2, 155) > 0.97f) soil = shade(rgb(0.6f, 0.57f, 0.52f), 0.9f + 0.2f * hash2(x, y, 156));
        return mix(green, soil, bare);
    });
    return canvas;
}

// ---------------------------------------------------------------------------------------------
// Particle sprite

Canvas paintParticle()
{
    // A soft white spark on black: a bright core, a glow and four faint rays, black at the border
    // (the sprite is drawn clamped, so the edge must fade out completely).
    const int size = 64;
    Canvas canvas(size, size);
    canvas.forEach([&](int x, int y) {
        float dx = x + 0.5f - size / 2, dy = y + 0.5f - size / 2;
        float r = std::sqrt(dx * dx + dy * dy);
        float core = std::exp(-(r * r) / (2 * 4.0f * 4.0f));
        float glow = 0.55f * std::exp(-(r * r) / (2 * 10.0f * 10.0f));
        float rays = 0.25f * (std::exp(-dx * dx / 1.5f) + std::exp(-dy * dy / 1.5f)) * std::max(0.0f, 1 - r / 28);
        float intensity = std::min(1.0f, core + glow + rays) * smoothstep(31, 24, r);
        return rgb(intensity, intensity * 0.97f, intensity * 0.9f);
    });
    return canvas;
}
