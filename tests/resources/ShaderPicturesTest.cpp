// What the four shipped shader pairs draw: small scenes drawn through the real programs into an
// off-screen framebuffer and compared, pixel by pixel, with the look each pair means to give, worked
// out again here in double precision.
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>
#include "GlTestContext.h"
#include "resources/ShaderLoader.h"

namespace {

constexpr int kSize = 64;           // the framebuffer is kSize x kSize pixels
constexpr double kPi = 3.14159265358979323846;
// Allowed difference per channel, in steps of 1/255: Mesa's software renderers round to within half a
// step here, blending adds a little; a changed constant moves some pixel by two steps or more.
constexpr double kTolerance = 1.5;

struct Vec3 {
    double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 operator*(double k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalized(Vec3 a) { return (1 / std::sqrt(dot(a, a))) * a; }
Vec3 mix(Vec3 a, Vec3 b, double t) { return a + t * (b - a); }
Vec3 atMost1(Vec3 a) { return {std::min(a.x, 1.0), std::min(a.y, 1.0), std::min(a.z, 1.0)}; }
// The mirror image of the direction towards the light about the normal, as seen leaving the surface.
Vec3 reflected(Vec3 toLight, Vec3 normal) { return 2 * dot(toLight, normal) * normal - toLight; }

using Matrix = std::array<GLdouble, 16>;   // column-major, as GL keeps it
// v turned by the rotation m, and turned back (a rotation's inverse is its transpose).
Vec3 turned(const Matrix& m, Vec3 v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z, m[2] * v.x + m[6] * v.y + m[10] * v.z};
}
Vec3 turnedBack(const Matrix& m, Vec3 v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z, m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

struct Rgba {
    double r, g, b, a;
};
using Texels = std::vector<unsigned char>;   // RGBA rows, bottom row first
// What a pixel should hold: its colour in 0..1, or nothing where the framebuffer must keep what it had.
struct Expected {
    bool drawn;
    Rgba colour;
};

// A point on the drawn quad, in eye space, with its texture coordinate; the quad covers the view.
struct Place {
    Vec3 eye;
    double s, t;
};
// Pixel (i, j)'s centre on a quad at eye depth z that fills the orthographic view from -1 to 1.
Place placeOf(int i, int j, double z)
{
    const double s = (i + 0.5) / kSize, t = (j + 0.5) / kSize;
    return {{2 * s - 1, 2 * t - 1, z}, s, t};
}

// The texel that nearest sampling picks at (s, t) in a w x h texture, in 0..1.
Rgba texelAt(const Texels& texels, int w, int h, double s, double t)
{
    const int x = std::min(w - 1, int(s * w)), y = std::min(h - 1, int(t * h));
    const unsigned char* p = &texels[4 * (y * w + x)];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

// A 2 x 2 picture with four unlike corners, so that a turned or mirrored lookup shows; the alphas
// differ too.
const Texels kQuadrants = {
    230, 40,  40,  255,  /* bottom left */  40,  200, 60,  180,   /* bottom right */
    60,  60,  220, 90,   /* top left */     250, 250, 250, 255,   /* top right */
};

// Draws into a framebuffer of its own with an orthographic view from -1 to 1 in x and y, the eye at
// the origin looking down -z; the view's framebuffer and state are put back afterwards.
class ShaderPictureTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(2, renderbuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glViewport(0, 0, kSize, kSize);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, 0.5, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override
    {
        glUseProgram(0);
        for (GLuint program : programs)
            glDeleteProgram(program);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(GLsizei(textures.size()), textures.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers);
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    }

    // The shipped pair of that name, loaded from its files in Shaders/ (nothing in the working
    // directory can shadow them); 0 if it did not build.
    GLuint program(const std::string& name)
    {
        const std::string path = SOURCE_DIR "/Shaders/" + name;
        const char* error = nullptr;
        testing::internal::CaptureStdout();
        const GLuint made = loadShaderProgram((path + ".vert").c_str(), (path + ".frag").c_str(), error);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(0u, made) << name << ": " << (error ? error : "") << "\n" << output;
        if (made)
            programs.push_back(made);
        return made;
    }

    // A w x h texture on unit 0, sampled nearest so that every pixel shows one known texel.
    GLuint texture(int w, int h, const Texels& texels)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        textures.push_back(name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        return name;
    }

    // Fills the framebuffer with a marker colour that no drawn pixel of these scenes has.
    static void clear(const Rgba& marker)
    {
        glClearColor(float(marker.r), float(marker.g), float(marker.b), float(marker.a));
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // One quad filling the view at eye depth z, under a model-view matrix that is the rotation
    // (angle degrees about axis): its corners and normals are given in eye space and sent in object
    // space, so the program has to turn them back. Texture coordinates run (0, 0) at the bottom left
    // to (1, 1) at the top right. The normal is normalLeft along the left edge, normalRight along the
    // right. Returns the model-view matrix it drew with.
    static Matrix drawQuad(double z, Vec3 normalLeft, Vec3 normalRight, double angle = 0, Vec3 axis = {0, 0, 1})
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(angle, axis.x, axis.y, axis.z);
        Matrix m;
        glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
        const struct {
            double s, t;
            bool left;
        } corners[] = {{0, 0, true}, {1, 0, false}, {1, 1, false}, {0, 1, true}};
        glBegin(GL_QUADS);
        for (const auto& c : corners) {
            const Vec3 n = turnedBack(m, c.left ? normalLeft : normalRight);
            const Vec3 p = turnedBack(m, {2 * c.s - 1, 2 * c.t - 1, z});
            glNormal3d(n.x, n.y, n.z);
            glTexCoord2d(c.s, c.t);
            glVertex3d(p.x, p.y, p.z);
        }
        glEnd();
        glLoadIdentity();
        return m;
    }

    static std::vector<unsigned char> readPixels()
    {
        std::vector<unsigned char> pixels(4 * kSize * kSize);
        glFinish();
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Compares every pixel with what expected(i, j) gives, each channel within kTolerance; where
    // nothing should be drawn the pixel must still hold the marker. Failures name the case and the
    // first few pixels that differ.
    static void compare(const std::string& name, const std::vector<unsigned char>& pixels, const Rgba& marker,
                        const std::function<Expected(int, int)>& expected)
    {
        int wrong = 0;
        std::ostringstream first;
        for (int j = 0; j < kSize; ++j)
            for (int i = 0; i < kSize; ++i) {
                const Expected e = expected(i, j);
                const Rgba want = e.drawn ? e.colour : marker;
                const double w[4] = {want.r, want.g, want.b, want.a};
                const unsigned char* got = &pixels[4 * (j * kSize + i)];
                bool off = false;
                for (int c = 0; c < 4; ++c)
                    off |= std::abs(255 * std::clamp(w[c], 0.0, 1.0) - got[c]) > kTolerance;
                if (off && ++wrong <= 4)
                    first << "\n  pixel (" << i << ", " << j << "): got " << int(got[0]) << " " << int(got[1]) << " "
                          << int(got[2]) << " " << int(got[3]) << ", expected " << 255 * w[0] << " " << 255 * w[1]
                          << " " << 255 * w[2] << " " << 255 * w[3] << (e.drawn ? "" : " (nothing drawn)");
            }
        EXPECT_EQ(0, wrong) << name << ": " << wrong << " pixels differ" << first.str();
    }

    std::vector<GLuint> programs, textures;

private:
    GLuint framebuffer = 0, renderbuffers[2] = {0, 0};
};

const Rgba kMarker = {0.2, 0.0, 0.4, 0.6};   // purple, partly clear

// ---------------------------------------------------------------------------------------------
// Time-shifted warm/cool shading

struct TimeShiftValues {
    Vec3 surface, warm, cool;
    double diffuseWarm, diffuseCool;
};
// The bunker's dish and the clown car's body and cabin, as they set the pair.
const TimeShiftValues kDish = {{0.75, 0.25, 0.25}, {0.6, 0.6, 0.6}, {0, 0, 0.6}, 0.45, 0.45};
const TimeShiftValues kCarBody = {{1, 0.5, 0}, {0.6, 0.6, 0.6}, {0, 0, 0}, 0.45, 0.45};
const TimeShiftValues kCarCabin = {{0.5, 1, 1}, {0.6, 0.6, 0.6}, {0, 0, 0}, 0.45, 0.45};
// Bright enough that both tones run past white and are held there.
const TimeShiftValues kSaturating = {{0.2, 0.9, 0.6}, {0.9, 0.7, 0.2}, {0.1, 0.3, 0.8}, 0.5, 0.6};

// The look the pair means to give at eye-space point p with normal n: the surface's tone runs from
// the cool colour facing away from the light to the warm one facing it, and by day the warm side
// reaches further round; the light is the sun's, dim and blue at night, a little warm at noon, with
// a faint blue glow added at night; a sharp white highlight shows by day only.
Vec3 timeShiftedLook(const TimeShiftValues& u, double hour, Vec3 light, Vec3 p, Vec3 n)
{
    // Daylight: 0 from 19h to 5h; between, half a sine wave over those 14 hours, 1 at noon.
    const double daylight = std::clamp(std::sin((hour - 5) / 14 * kPi), 0.0, 1.0);
    const Vec3 cool = atMost1(u.cool + u.diffuseCool * u.surface);
    const Vec3 warm = atMost1(u.warm + u.diffuseWarm * u.surface);
    const Vec3 toLight = normalized(light - p);
    const double towardLight = (dot(toLight, n) + 1) / 2;   // 0 facing away, 1 facing the light
    const Vec3 tone = mix(cool, warm, towardLight * (0.6 + 0.4 * daylight));
    const double highlight = std::pow(std::max(dot(reflected(toLight, n), normalized(-1 * p)), 0.0), 32);
    const Vec3 skyLight = mix({0.3, 0.35, 0.7}, {1, 0.95, 0.85}, daylight);
    const Vec3 nightGlow = (1 - daylight) * Vec3{0.02, 0.04, 0.12};
    const double white = highlight * daylight;
    return atMost1(tone * skyLight + nightGlow + Vec3{white, white, white});
}

TEST_F(ShaderPictureTest, TimeShiftedToneAcrossHoursAndFacing)
{
    const GLuint timeShifted = program("TimeShifted");
    ASSERT_NE(0u, timeShifted);
    // Each picture sweeps the normal from its left edge to its right; the quad lies at z = -2.
    const Vec3 away = {0, -1, 0.3}, toward = {0, 1, 0.3};       // from the dish's light high above
    const Vec3 leftward = {-1, 0, 0.4}, rightward = {1, 0.2, 0.6};
    struct Case {
        const char* name;
        const TimeShiftValues& values;
        double hour;
        Vec3 light, normalLeft, normalRight;
        double angle;   // the model-view matrix turns this far about (0.6, 0.8, 0)
    };
    const Case cases[] = {
        // The dish's light through the hours: night ends, the rise, noon, the fall.
        {"dish midnight", kDish, 0, {0, 10, 4}, away, toward, 0},
        {"dish 4h", kDish, 4, {0, 10, 4}, away, toward, 0},
        {"dish 5h", kDish, 5, {0, 10, 4}, away, toward, 0},
        {"dish 6h", kDish, 6, {0, 10, 4}, away, toward, 0},
        {"dish 9h", kDish, 9, {0, 10, 4}, away, toward, 0},
        {"dish noon", kDish, 12, {0, 10, 4}, away, toward, 0},
        {"dish 15h", kDish, 15, {0, 10, 4}, away, toward, 0},
        {"dish 18h", kDish, 18, {0, 10, 4}, away, toward, 0},
        {"dish 19h", kDish, 19, {0, 10, 4}, away, toward, 0},
        {"dish 21.5h", kDish, 21.5, {0, 10, 4}, away, toward, 0},
        {"dish 24h", kDish, 24, {0, 10, 4}, away, toward, 0},
        {"car body 10h", kCarBody, 10, {0, 10, 4}, away, toward, 0},
        {"car cabin 20h", kCarCabin, 20, {0, 10, 4}, away, toward, 0},
        {"saturating 7h", kSaturating, 7, {0, 10, 4}, away, toward, 0},
        {"saturating midnight", kSaturating, 0, {0, 10, 4}, away, toward, 0},
        // A light just in front of the quad: the highlight's place, size and fading by the hour,
        // with light from the side and a turned model-view matrix.
        {"highlight noon", kCarBody, 12, {0.3, 0.2, 1}, {0, 0, 1}, {0, 0, 1}, 0},
        {"highlight 8h", kDish, 8, {-0.4, 0.3, 1}, {-0.1, 0, 1}, {0.1, 0, 1}, 0},
        {"highlight 20h", kDish, 20, {0.3, 0.2, 1}, {0, 0, 1}, {0, 0, 1}, 0},
        {"side light turned 11h", kCarCabin, 11, {3, -1, -1.5}, leftward, rightward, 70},
        {"turned 16h", kDish, 16, {0.5, 0.3, 0.5}, {-0.2, 0.1, 1}, {0.3, 0, 1}, -50},
    };
    glUseProgram(timeShifted);
    for (const Case& c : cases) {
        const TimeShiftValues& u = c.values;
        glUniform1f(glGetUniformLocation(timeShifted, "timeOfDay"), float(c.hour));
        glUniform3f(glGetUniformLocation(timeShifted, "LightPosition"), float(c.light.x), float(c.light.y), float(c.light.z));
        glUniform3f(glGetUniformLocation(timeShifted, "SurfaceColor"), float(u.surface.x), float(u.surface.y), float(u.surface.z));
        glUniform3f(glGetUniformLocation(timeShifted, "WarmColor"), float(u.warm.x), float(u.warm.y), float(u.warm.z));
        glUniform3f(glGetUniformLocation(timeShifted, "CoolColor"), float(u.cool.x), float(u.cool.y), float(u.cool.z));
        glUniform1f(glGetUniformLocation(timeShifted, "DiffuseWarm"), float(u.diffuseWarm));
        glUniform1f(glGetUniformLocation(timeShifted, "DiffuseCool"), float(u.diffuseCool));
        clear(kMarker);
        glColor4f(0.3f, 0.6f, 0.9f, 0.5f);   // the vertex colour plays no part once the uniforms are set
        drawQuad(-2, c.normalLeft, c.normalRight, c.angle, {0.6, 0.8, 0});
        const Vec3 left = normalized(c.normalLeft), right = normalized(c.normalRight);
        compare(c.name, readPixels(), kMarker, [&](int i, int j) {
            const Place place = placeOf(i, j, -2);
            const Vec3 rgb = timeShiftedLook(u, c.hour, c.light, place.eye, normalized(mix(left, right, place.s)));
            return Expected{true, {rgb.x, rgb.y, rgb.z, 1}};
        });
    }
}

// With no uniform set, the pair lights the vertex colour by the sun (light 0) and multiplies in the
// texture on unit 0, as the fixed pipeline would; with no texture bound the colour stays as lit.
TEST_F(ShaderPictureTest, TimeShiftedUnsetTexturesTheLitColour)
{
    const GLuint timeShifted = program("TimeShifted");
    ASSERT_NE(0u, timeShifted);
    const GLfloat sun[] = {0, 0, 1, 0};   // straight at the quad: the light saturates at 1
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    const Rgba colour = {0.8, 0.6, 1.0, 0.7};
    for (bool textured : {true, false}) {
        if (textured)
            texture(2, 2, kQuadrants);
        else
            glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(timeShifted);
        clear(kMarker);
        glColor4d(colour.r, colour.g, colour.b, colour.a);
        drawQuad(-2, {0, 0, 1}, {0, 0, 1});
        glUseProgram(0);
        compare(textured ? "textured" : "untextured", readPixels(), kMarker, [&](int i, int j) {
            const Place place = placeOf(i, j, -2);
            const Rgba texel = textured ? texelAt(kQuadrants, 2, 2, place.s, place.t) : Rgba{1, 1, 1, 1};
            return Expected{true, {colour.r * texel.r, colour.g * texel.g, colour.b * texel.b, colour.a * texel.a}};
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Procedural bumps over a picture

struct BumpValues {
    Vec3 light, surface;
    double density, size, specular;
};

// The look the pair means to give: a grid of density x density round bumps per unit of texture
// coordinate, a bump wherever the squared distance from its cell's centre (cells measured from -0.5
// to 0.5) is below size, its normal leaning out from the centre by 2.5 times that offset in the
// tangent frame (the tangent across the normal, from the y axis, or from the x axis for a normal
// near y). The picture is tinted 30% towards the surface colour, lit a quarter by ambient and three
// quarters by diffuse light, with a highlight of power 8 times the specular factor; alpha is the
// picture's.
Rgba procBumpLook(const BumpValues& u, const Rgba& texel, Vec3 p, double s, double t, const Matrix& modelView)
{
    const Vec3 normal = {0, 0, 1};   // the quad faces the viewer
    const Vec3 objectNormal = turnedBack(modelView, normal);
    const Vec3 axis = std::abs(objectNormal.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 tangent = normalized(turned(modelView, cross(axis, objectNormal)));
    const Vec3 binormal = cross(normal, tangent);
    auto inFrame = [&](Vec3 v) { return Vec3{dot(v, tangent), dot(v, binormal), dot(v, normal)}; };
    const Vec3 toLight = normalized(inFrame(u.light - p));
    const Vec3 toEye = normalized(inFrame(-1 * p));

    const double cs = s * u.density - std::floor(s * u.density) - 0.5;
    const double ct = t * u.density - std::floor(t * u.density) - 0.5;
    Vec3 bump = {0, 0, 1};
    if (cs * cs + ct * ct < u.size)
        bump = normalized({2.5 * cs, 2.5 * ct, 1});
    const Vec3 base = mix({texel.r, texel.g, texel.b}, u.surface, 0.3);
    const double diffuse = std::max(dot(bump, toLight), 0.0);
    const double highlight = std::pow(std::max(dot(reflected(toLight, bump), toEye), 0.0), 8) * u.specular;
    const Vec3 lit = atMost1((0.25 + 0.75 * diffuse) * base + Vec3{highlight, highlight, highlight});
    return {lit.x, lit.y, lit.z, texel.a};
}

TEST_F(ShaderPictureTest, ProcBumpGridOverThePicture)
{
    const GLuint procBump = program("ProcBump");
    ASSERT_NE(0u, procBump);
    texture(2, 2, kQuadrants);
    // The store sign's values, then lights from other sides, other grids and surfaces facing up or
    // tilted either side of the tangent's switch from the y axis to the x axis.
    const BumpValues sign = {{0, 1, 1}, {0, 1, 1}, 8, 0.075, 0.5};
    struct Case {
        const char* name;
        BumpValues values;
        double angle;   // the model-view matrix turns this far about x
    };
    const Case cases[] = {
        {"store sign", sign, 0},
        {"coarse grid", {{0, 1, 1}, {0, 1, 1}, 4, 0.075, 0.5}, 0},
        {"light from the right, low", {{2, -0.5, -1.2}, {1, 0.5, 0}, 4, 0.075, 1}, 0},
        {"light from the top left", {{-1, 2, 0}, {0.2, 0.2, 0.9}, 2, 0.16, 0.8}, 0},
        {"no bumps", {{0.5, 0.5, 1}, {0, 1, 1}, 4, 0, 0.5}, 0},
        {"facing up", {{2, -0.5, -1.2}, {0, 1, 1}, 4, 0.1, 0.5}, 90},
        {"tilted 68 degrees", {{-1.5, 1, -1}, {1, 1, 0}, 4, 0.1, 0.5}, 68.4},
        {"tilted 60 degrees", {{-1.5, 1, -1}, {1, 1, 0}, 4, 0.1, 0.5}, 60.5},
    };
    glUseProgram(procBump);
    glUniform1i(glGetUniformLocation(procBump, "TransTex"), 0);
    for (const Case& c : cases) {
        const BumpValues& u = c.values;
        glUniform3f(glGetUniformLocation(procBump, "LightPosition"), float(u.light.x), float(u.light.y), float(u.light.z));
        glUniform3f(glGetUniformLocation(procBump, "SurfaceColor"), float(u.surface.x), float(u.surface.y), float(u.surface.z));
        glUniform1f(glGetUniformLocation(procBump, "BumpDensity"), float(u.density));
        glUniform1f(glGetUniformLocation(procBump, "BumpSize"), float(u.size));
        glUniform1f(glGetUniformLocation(procBump, "SpecularFactor"), float(u.specular));
        clear(kMarker);
        glColor4f(1, 1, 1, 1);
        const Matrix modelView = drawQuad(-2, {0, 0, 1}, {0, 0, 1}, c.angle, {1, 0, 0});
        compare(c.name, readPixels(), kMarker, [&](int i, int j) {
            const Place place = placeOf(i, j, -2);
            const Rgba texel = texelAt(kQuadrants, 2, 2, place.s, place.t);
            return Expected{true, procBumpLook(u, texel, place.eye, place.s, place.t, modelView)};
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Billboards and particle sprites

// A 4 x 4 cut-out: clear texels (alpha 0), texels too faint to keep (alpha 1) and faint ones kept
// (alpha 2), half and fully opaque ones, each of a colour that tells its place.
Texels cutOut()
{
    const int alphas[4][4] = {{0, 255, 255, 0}, {2, 128, 255, 1}, {255, 64, 0, 255}, {0, 255, 200, 0}};
    Texels texels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texels.insert(texels.end(), {static_cast<unsigned char>(40 + 60 * x), static_cast<unsigned char>(30 + 70 * y),
                                         static_cast<unsigned char>(200 - 40 * x - 10 * y),
                                         static_cast<unsigned char>(alphas[y][x])});
    return texels;
}

// A billboard as the gorilla and the trees draw it, blended over what is behind: the picture the right
// way up (texture row 0 at the bottom, column 0 at the left) times the colour. Its clear texels write
// no depth, so something drawn later behind the billboard shows through them.
TEST_F(ShaderPictureTest, BillTransUprightWithCutOutEdges)
{
    const GLuint billTrans = program("BillTrans");
    ASSERT_NE(0u, billTrans);
    const Texels picture = cutOut();
    texture(4, 4, picture);
    const Rgba behind = {0.1, 0.9, 0.3, 1};
    for (const Rgba& colour : {Rgba{1, 1, 1, 1}, Rgba{1, 0.5, 0.25, 0.6}}) {
        clear(kMarker);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(billTrans);
        glUniform1i(glGetUniformLocation(billTrans, "TransTex"), 0);
        glColor4d(colour.r, colour.g, colour.b, colour.a);
        drawQuad(-2, {0, 0, 1}, {0, 0, 1});
        glUseProgram(0);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glColor4d(behind.r, behind.g, behind.b, behind.a);
        drawQuad(-5, {0, 0, 1}, {0, 0, 1});
        glDisable(GL_DEPTH_TEST);
        std::ostringstream name;
        name << "colour " << colour.r << " " << colour.g << " " << colour.b << " " << colour.a;
        compare(name.str(), readPixels(), kMarker, [&](int i, int j) {
            const Place place = placeOf(i, j, -2);
            const Rgba texel = texelAt(picture, 4, 4, place.s, place.t);
            const double a = texel.a * colour.a;
            if (a < 0.004)
                return Expected{true, behind};
            auto over = [a](double source, double destination) { return source * a + destination * (1 - a); };
            return Expected{true, {over(texel.r * colour.r, kMarker.r), over(texel.g * colour.g, kMarker.g),
                                   over(texel.b * colour.b, kMarker.b), over(a, kMarker.a)}};
        });
    }
}

// A particle: a round sprite, bright in the middle and fading to a black background, drawn in the
// particle's colour with its life as alpha. The sprite gives the shape and the brightness only, the
// particle's colour the hue; the black background is not drawn at all.
TEST_F(ShaderPictureTest, TranspTextureSpriteTintRoundnessAndFade)
{
    const GLuint transpTexture = program("TranspTexture");
    ASSERT_NE(0u, transpTexture);
    // 8 x 8 texels, opaque RGB as a BMP sprite is: a bluish-white glow falling off with the distance
    // from the centre, black beyond a radius of 3.5 texels, and just inside it, texels of brightness
    // 1/255 (too faint to draw) and 2/255.
    const int n = 8;
    Texels sprite;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double r = std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0);
            int level = r < 3.2 ? int(255 * (1 - r / 3.6)) : 0;
            if (r > 3.2 && r < 3.6)
                level = 1 + (x + y) % 2;
            sprite.insert(sprite.end(), {static_cast<unsigned char>(level * 0.8), static_cast<unsigned char>(level * 0.9),
                                         static_cast<unsigned char>(level), 255});
        }
    texture(n, n, sprite);
    glUseProgram(transpTexture);
    glUniform1i(glGetUniformLocation(transpTexture, "ParticleTexture"), 0);
    // Fresh, half-spent and nearly spent particles (the system stops drawing them at life 0.3).
    const Rgba particles[] = {{1, 0.5, 0.2, 1}, {0.2, 1, 0.6, 0.5}, {0.9, 0.9, 0.1, 0.31}};
    for (const Rgba& colour : particles) {
        clear(kMarker);
        glColor4d(colour.r, colour.g, colour.b, colour.a);
        drawQuad(-2, {0, 0, 1}, {0, 0, 1});
        std::ostringstream name;
        name << "particle " << colour.r << " " << colour.g << " " << colour.b << " life " << colour.a;
        compare(name.str(), readPixels(), kMarker, [&](int i, int j) {
            const Place place = placeOf(i, j, -2);
            const Rgba texel = texelAt(sprite, n, n, place.s, place.t);
            const double brightness = std::max({texel.r, texel.g, texel.b});
            const double alpha = brightness * texel.a * colour.a;
            if (alpha < 0.004)
                return Expected{false, {}};
            return Expected{true, {texel.r / brightness * colour.r, texel.g / brightness * colour.g,
                                   texel.b / brightness * colour.b, alpha}};
        });
    }
    glUseProgram(0);
}

} // namespace
