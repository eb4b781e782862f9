// Captures what a drawing call emits through GL feedback mode as it stands (window coordinates, colour
// and texture coordinate per vertex, lines included; the caller's matrices and culling are kept), so GL
// tests can count primitives and see what culling and line passes leave. FeedbackCapture.h instead
// draws every face under its own view and hands back object coordinates and normals, built on this.
#pragma once
#include <cmath>
#include <functional>
#include <vector>
#include "world/GL.h"

struct FeedbackVertex {
    float x, y, z;        // window coordinates
    float r, g, b, a;     // colour before texturing
    float s, t, p, q;     // texture coordinate
};

struct FeedbackPrimitive {
    GLenum token;   // GL_POLYGON_TOKEN, GL_LINE_TOKEN (GL_LINE_RESET_TOKEN folded in), GL_POINT_TOKEN, ...
    std::vector<FeedbackVertex> vertices;
};

// Runs draw in feedback mode; ok is false if the buffer overflowed.
inline std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw, bool& ok,
                                                       size_t bufferFloats = 4u << 20)
{
    std::vector<GLfloat> buffer(bufferFloats);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<FeedbackPrimitive> primitives;
    ok = used >= 0;
    if (!ok)
        return primitives;

    const int vertexFloats = 11;   // 3 position + 4 colour + 4 texture
    auto readVertices = [&](GLint& at, int count, FeedbackPrimitive& primitive) {
        for (int v = 0; v < count && at + vertexFloats <= used; ++v, at += vertexFloats) {
            const GLfloat* f = &buffer[at];
            primitive.vertices.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]});
        }
    };
    GLint at = 0;
    while (at < used) {
        const GLenum token = static_cast<GLenum>(buffer[at++]);
        FeedbackPrimitive primitive{token, {}};
        switch (token) {
        case GL_POLYGON_TOKEN: {
            const int count = static_cast<int>(buffer[at++]);
            readVertices(at, count, primitive);
            break;
        }
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            primitive.token = GL_LINE_TOKEN;
            readVertices(at, 2, primitive);
            break;
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            readVertices(at, 1, primitive);
            break;
        case GL_PASS_THROUGH_TOKEN:
            ++at;
            break;
        default:
            ok = false;   // unknown token: the stream cannot be parsed further
            return primitives;
        }
        primitives.push_back(primitive);
    }
    return primitives;
}

// Sets an orthographic projection of the cube [-extent, extent]^3 so nothing is clipped.
inline void orthoForFeedback(float extent)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);
}

// Counts polygons whose first vertex has the given 0..255 colour (within half a step).
inline int countPolygonsColored(const std::vector<FeedbackPrimitive>& primitives, int r, int g, int b)
{
    int count = 0;
    for (const FeedbackPrimitive& p : primitives) {
        if (p.token != GL_POLYGON_TOKEN || p.vertices.empty())
            continue;
        const FeedbackVertex& v = p.vertices[0];
        if (std::abs(v.r * 255 - r) < 1 && std::abs(v.g * 255 - g) < 1 && std::abs(v.b * 255 - b) < 1)
            ++count;
    }
    return count;
}

inline int countTokens(const std::vector<FeedbackPrimitive>& primitives, GLenum token)
{
    int count = 0;
    for (const FeedbackPrimitive& p : primitives)
        count += p.token == token;
    return count;
}
