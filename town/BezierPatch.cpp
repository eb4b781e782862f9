// Bicubic Bezier patch: evaluation, the one-time display list and the optional control net.
#include "town/BezierPatch.h"
#include <cmath>
#include <vector>
#include "world/GL.h"
#include "world/Matrix.h"

bezierPatch::bezierPatch(const Point3* net, bool showNet, int steps, float turnZ)
    : KelObject("NoName", &nameCounter), turnZ(turnZ), displayList(0), showNet(showNet), steps(steps)
{
    for (int i = 0; i < 16; ++i)
        controlNet[i] = net[i];
}

// ---------------------------------------------------------------------------------------------
// Evaluation (single precision, powers by repeated multiplication)

void bezierPatch::weights(float x, float w[4])
{
    const float y = 1 - x;
    w[0] = x * x * x;
    w[1] = 3 * x * x * y;
    w[2] = 3 * x * y * y;
    w[3] = y * y * y;
}

void bezierPatch::derivativeWeights(float x, float w[4])
{
    const float y = 1 - x;
    w[0] = 3 * x * x;
    w[1] = 6 * x * y - 3 * x * x;
    w[2] = 3 * y * y - 6 * x * y;
    w[3] = -3 * y * y;
}

static Point3 combine(const float w[4], const Point3 p[4])
{
    Point3 r;
    for (int i = 0; i < 4; ++i) {
        r.x += w[i] * p[i].x;
        r.y += w[i] * p[i].y;
        r.z += w[i] * p[i].z;
    }
    return r;
}

// The four row curves (row k = C(4k) .. C(4k + 3)) evaluated at v.
static void rowPoints(const Point3* net, float v, Point3 rows[4])
{
    float w[4];
    bezierPatch::weights(v, w);
    for (int k = 0; k < 4; ++k)
        rows[k] = combine(w, net + 4 * k);
}

// Q(m) = sum over k of w_k(u) C(4k + m): the column blend whose curve in v passes through S(u, v).
static void columnPoints(const Point3* net, float u, Point3 columns[4])
{
    float w[4];
    bezierPatch::weights(u, w);
    for (int m = 0; m < 4; ++m) {
        const Point3 column[4] = {net[m], net[m + 4], net[m + 8], net[m + 12]};
        columns[m] = combine(w, column);
    }
}

Point3 bezierPatch::surfacePoint(float u, float v) const
{
    Point3 rows[4];
    float w[4];
    rowPoints(controlNet, v, rows);
    weights(u, w);
    return combine(w, rows);
}

Point3 bezierPatch::tangentU(float u, float v) const
{
    Point3 rows[4];
    float w[4];
    rowPoints(controlNet, v, rows);
    derivativeWeights(u, w);
    return combine(w, rows);
}

Point3 bezierPatch::tangentV(float u, float v) const
{
    Point3 columns[4];
    float w[4];
    columnPoints(controlNet, u, columns);
    derivativeWeights(v, w);
    return combine(w, columns);
}

Point3 bezierPatch::surfaceNormal(float u, float v) const
{
    const Point3 a = tangentU(u, v), b = tangentV(u, v);
    Point3 n;
    crossProduct(a.x, a.y, a.z, b.x, b.y, b.z, n.x, n.y, n.z);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0) {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void bezierPatch::buildDisplayList()
{
    const int n = steps;
    const GLuint name = glGenLists(1);
    // The v = 0 boundary; each strip replaces it with its own new edge.
    std::vector<Point3> edge(n + 1);
    for (int i = 0; i <= n; ++i)
        edge[i] = surfacePoint(static_cast<float>(i) / n, 0);

    // The list's very first vertex comes before any normal of the list's own. Drivers disagree on
    // what such a vertex gets (one drops it and so turns the first strip's faces round, another
    // crashes now and then), so it is given the normal current now, as the patch is first drawn:
    // its owner draws it at the same point of every frame.
    GLfloat currentNormal[3];
    glGetFloatv(GL_CURRENT_NORMAL, currentNormal);

    glNewList(name, GL_COMPILE);
    for (int j = 1; j <= n; ++j) {
        const float V = static_cast<float>(j) / n;
        const float previousV = static_cast<float>(j - 1) / n;
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i <= n; ++i) {
            const float U = static_cast<float>(i) / n;
            // NOTE: no normal before an old-edge vertex but the list's first: it takes the one given last.
            glTexCoord2f(previousV, U);
            if (j == 1 && i == 0)
                glNormal3fv(currentNormal);
            glVertex3d(edge[i].x, edge[i].y, edge[i].z);
            edge[i] = surfacePoint(U, V);
            const Point3 normal = surfaceNormal(U, V);
            const GLfloat normalVector[3] = {normal.x, normal.y, normal.z};
            glTexCoord2f(V, U);
            glNormal3fv(normalVector);
            glVertex3d(edge[i].x, edge[i].y, edge[i].z);
        }
        glEnd();
    }
    glEndList();
    displayList = name;
}

void bezierPatch::drawPatch()
{
    glPushMatrix();
        glEnable(GL_TEXTURE_2D);
        glShadeModel(GL_SMOOTH);
        if (displayList == 0)
            buildDisplayList();
        glRotatef(turnZ, 0, 0, 1);
        glCallList(displayList);
        if (showNet) {
            glDisable(GL_TEXTURE_2D);
            glColor3f(1, 0, 0);
            for (int k = 0; k < 4; ++k) {
                glBegin(GL_LINE_STRIP);
                for (int m = 0; m < 4; ++m)
                    glVertex3d(controlNet[4 * k + m].x, controlNet[4 * k + m].y, controlNet[4 * k + m].z);
                glEnd();
            }
            for (int m = 0; m < 4; ++m) {
                glBegin(GL_LINE_STRIP);
                for (int k = 0; k < 4; ++k)
                    glVertex3d(controlNet[4 * k + m].x, controlNet[4 * k + m].y, controlNet[4 * k + m].z);
                glEnd();
            }
            glColor3f(1, 1, 1);
            glEnable(GL_TEXTURE_2D);
        }
    glPopMatrix();
}
