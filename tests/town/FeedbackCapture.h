// Shared by the town object tests: run a drawing in GL feedback mode under an orthographic view
// and hand back the emitted triangles in object coordinates, with colour, texture coordinate and,
// on request, the normal (read through a second, specially lit pass).
#pragma once
#include <cmath>
#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include "WindowFeedback.h"
#include "world/GL.h"

namespace feedback {

struct Vertex {
    float position[3];
    float colour[4];
    float tex[2];
    float normal[3];    // only with Options::withNormals
};

struct Options {
    float halfSize = 128;       // the view spans -halfSize..halfSize on every axis
    // The view is turned (degrees, about x after y) so that no axis-aligned face is edge-on:
    // feedback drops triangles of zero area. Positions and normals handed back are turned back.
    float turnX = 25;
    float turnY = 35;
    // Draws a second time, lit so that the colour encodes the normal; the drawing must repeat exactly.
    bool withNormals = false;
};

using Triangles = std::vector<std::vector<Vertex>>;

// Normal components up to this size (in either direction) survive the colour encoding.
static const float normalRange = 64;

namespace detail {

// One pass; returns what it emitted in window coordinates. The view rotation is left in view.
inline std::vector<FeedbackPrimitive> run(const std::function<void()>& drawing, const Options& options,
                                          bool normalMap, GLfloat view[16])
{
    const float s = options.halfSize;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-s, s, -s, s, -s, s);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(options.turnX, 1, 0, 0);
    glRotatef(options.turnY, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    // Every face is drawn and filled, whatever an earlier test left behind.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LIGHTING_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (normalMap) {
        // Encode the normal, exactly as sent, in the lit colour: 0.5 + n / normalRange per channel.
        // Each axis has a light either way, the second with a negative colour, so that
        // max(0, n.L) - max(0, -n.L) = n.L. The lights sit in eye space (identity modelview).
        glPushMatrix();
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glDisable(GL_NORMALIZE);
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_TEXTURE_2D);
        const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 1}, one[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, half);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, one);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, one);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, none);
        for (int light = 0; light < 6; ++light) {
            const int axis = light / 2;
            const float sign = light % 2 ? -1.0f : 1.0f;
            GLfloat direction[4] = {0, 0, 0, 0}, colour[4] = {0, 0, 0, 1};
            direction[axis] = sign;
            colour[axis] = sign / normalRange;
            glLightfv(GL_LIGHT0 + light, GL_POSITION, direction);
            glLightfv(GL_LIGHT0 + light, GL_DIFFUSE, colour);
            glLightfv(GL_LIGHT0 + light, GL_AMBIENT, none);
            glLightfv(GL_LIGHT0 + light, GL_SPECULAR, none);
            glLightf(GL_LIGHT0 + light, GL_SPOT_CUTOFF, 180);
            glEnable(GL_LIGHT0 + light);
        }
        glPopMatrix();
    }

    bool ok = false;
    const std::vector<FeedbackPrimitive> primitives = captureFeedback(drawing, ok, 1 << 21);
    EXPECT_TRUE(ok) << "feedback buffer overflow";

    glPopAttrib();
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return primitives;
}

// Eye direction or point back to object coordinates: the view is a pure rotation.
inline void turnBack(const GLfloat view[16], const float eye[3], float out[3])
{
    for (int c = 0; c < 3; ++c)
        out[c] = view[4 * c] * eye[0] + view[4 * c + 1] * eye[1] + view[4 * c + 2] * eye[2];
}

} // namespace detail

// Triangles only (Mesa splits quads and polygons); line, point and pass-through tokens are skipped.
inline Triangles capture(const std::function<void()>& drawing, Options options = Options())
{
    GLfloat view[16];
    const std::vector<FeedbackPrimitive> plain = detail::run(drawing, options, false, view);
    std::vector<FeedbackPrimitive> normals;
    if (options.withNormals) {
        normals = detail::run(drawing, options, true, view);
        EXPECT_EQ(normals.size(), plain.size()) << "the drawing did not repeat";
        if (normals.size() != plain.size())
            normals.clear();
    }

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float s = options.halfSize;
    Triangles triangles;
    for (size_t p = 0; p < plain.size(); ++p) {
        if (plain[p].token != GL_POLYGON_TOKEN)
            continue;
        std::vector<Vertex> polygon;
        for (size_t v = 0; v < plain[p].vertices.size(); ++v) {
            const FeedbackVertex& f = plain[p].vertices[v];
            Vertex out;
            const float eye[3] = {(f.x - viewport[0]) / viewport[2] * 2 * s - s,
                                  (f.y - viewport[1]) / viewport[3] * 2 * s - s, s * (1 - 2 * f.z)};
            detail::turnBack(view, eye, out.position);
            const float colour[4] = {f.r, f.g, f.b, f.a};
            for (int c = 0; c < 4; ++c)
                out.colour[c] = colour[c];
            out.tex[0] = f.s;
            out.tex[1] = f.t;
            out.normal[0] = out.normal[1] = out.normal[2] = NAN;
            if (!normals.empty() && v < normals[p].vertices.size()) {
                const FeedbackVertex& lit = normals[p].vertices[v];
                const float eyeNormal[3] = {(lit.r - 0.5f) * normalRange, (lit.g - 0.5f) * normalRange,
                                            (lit.b - 0.5f) * normalRange};
                detail::turnBack(view, eyeNormal, out.normal);
            }
            polygon.push_back(out);
        }
        triangles.push_back(polygon);
    }
    return triangles;
}

inline bool near3(const float a[3], const float b[3], float tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (!(std::fabs(a[c] - b[c]) <= tolerance))
            return false;
    return true;
}

} // namespace feedback
