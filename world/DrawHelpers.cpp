// Polygon and cube drawing with computed normals, look-at matrices and face normals.
#include "world/DrawHelpers.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>
#include "world/GL.h"

// Draws flat polygons in immediate mode with one normal taken from their first three vertices, and
// assembles a cube from six of them. The sign of the vertex count sets winding and normal
// direction together, so each cube face carries the sign that turns it outward. The look-at
// builder borrows the GL matrix stack; the vector functions need no context.
static const float cornerTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Coordinates must be passed as floating-point values: each is read as a double, so an integer
// literal such as 0 is undefined behaviour.
void polygon(int count, ...)
{
    if (std::abs(count) < 3) {
        printf("too few vertices in polygon!\n");
        return;
    }
    float sign = 1;
    if (count > 0)
        glFrontFace(GL_CW);
    else
        sign = -1;
    const int n = std::abs(count);

    // Vertices arrive as variadic doubles; read them all before drawing (on the stack for the usual few).
    double stackVertices[16][3];
    std::vector<double> heapVertices;
    double (*v)[3] = stackVertices;
    if (n > 16) {
        heapVertices.resize(3 * static_cast<size_t>(n));
        v = reinterpret_cast<double (*)[3]>(heapVertices.data());
    }
    va_list args;
    va_start(args, count);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            v[i][c] = va_arg(args, double);
    va_end(args);

    float u[3], w[3], normal[3];
    for (int c = 0; c < 3; ++c) {
        u[c] = static_cast<float>(v[1][c] - v[0][c]);
        w[c] = static_cast<float>(v[1][c] - v[2][c]);
    }
    // u x w points to the side from which the vertices run clockwise, matching GL_CW for a
    // positive count. The cube's back face gives u = (size, 0, 0), w = (0, -size, 0), hence normal
    // (0, 0, -1).
    crossProduct(u[0], u[1], u[2], w[0], w[1], w[2], normal[0], normal[1], normal[2]);
    normalizeVec(normal);
    if (sign < 0)
        scaleVec(normal, -1);

    glNormal3f(normal[0], normal[1], normal[2]);
    glBegin(GL_POLYGON);
    for (int i = 0; i < n; ++i) {
        glTexCoord2fv(cornerTexCoords[i % 4]);
        glVertex3dv(v[i]);
    }
    glEnd();
    // Negative counts don't set the winding themselves; they rely on this return to
    // counter-clockwise.
    glFrontFace(GL_CCW);
}

void cube(double x, double y, double z, double size)
{
    const double h = size * 0.5;
    const double x0 = x - h, x1 = x + h, y0 = y - h, y1 = y + h, z0 = z - h, z1 = z + h;
    polygon(4, x0, y0, z0, x1, y0, z0, x1, y1, z0, x0, y1, z0);     // back
    polygon(-4, x0, y0, z1, x1, y0, z1, x1, y1, z1, x0, y1, z1);    // front
    polygon(-4, x0, y0, z0, x0, y0, z1, x0, y1, z1, x0, y1, z0);    // left
    polygon(4, x1, y0, z0, x1, y0, z1, x1, y1, z1, x1, y1, z0);     // right
    polygon(4, x0, y0, z0, x0, y0, z1, x1, y0, z1, x1, y0, z0);     // bottom
    polygon(-4, x0, y1, z0, x0, y1, z1, x1, y1, z1, x1, y1, z0);    // top
}

void lookAtMatrix(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, Matrix out)
{
    // GL_MODELVIEW must be the current matrix mode: the stack calls follow that mode, while the
    // read below names the modelview.
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eyeX, eyeY, eyeZ, centerX, centerY, centerZ, 0, 1, 0);
    glGetFloatv(GL_MODELVIEW_MATRIX, out);
    glPopMatrix();
}

void unitCross(float out[3], const float a[3], const float b[3])
{
    crossProduct(a[0], a[1], a[2], b[0], b[1], b[2], out[0], out[1], out[2]);
    float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    // Collinear or coincident points end here, leaving out as the zero vector instead of dividing
    // by zero.
    if (length == 0.0f)
        return;
    for (int c = 0; c < 3; ++c)
        out[c] /= length;
}

void subVec(float out[3], const float a[3], const float b[3])
{
    for (int c = 0; c < 3; ++c)
        out[c] = a[c] - b[c];
}

static void faceNormal(float out[3], const float* p, const float* q, const float* r)
{
    float u[3], w[3];
    subVec(u, p, q);
    subVec(w, q, r);
    unitCross(out, u, w);
}

void faceNormal3(float out[3], const float points[][3], int i, int j, int k)
{
    faceNormal(out, points[i], points[j], points[k]);
}

void faceNormal6(float out[3], const float records[][6], int i, int j, int k)
{
    faceNormal(out, records[i], records[j], records[k]);
}

float deg2rad(float degrees) { return static_cast<float>(degrees * 0.017453292); }
