// Height-map terrain: the height table, its face and vertex normals, and the display list.
#include "town/HeightMapTest.h"
#include <cstdio>
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"
#include "world/DrawHelpers.h"
#include "world/GL.h"

// Heights in steps of 10 units: a ridge along columns 2-3, a pit in rows 3-13, a hill of 4 at rows 16-17.
const int HeightMapTest::heightTable[rows][columns] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 2, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 2, 3, 4, 4, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 3, 4, 4, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
};

unsigned int HeightMapTest::bumpProgram = 0;
bool HeightMapTest::loadTried = false;

// Grid spacing and height step, in town units.
static const float cellSize = 50;
static const float heightStep = 10;
// Cells drawn: the last two table rows and columns only shape the normals near the far edges.
static const int drawnRows = 21;
static const int drawnColumns = 17;

HeightMapTest::HeightMapTest() : KelObject("NoName", &nameCounter) {}

void HeightMapTest::gridPoint(int t, int c, float out[3])
{
    out[0] = c * cellSize;
    out[1] = heightTable[t][c] * heightStep;
    out[2] = t * cellSize;
}

void HeightMapTest::computeFaceNormals(FaceNormals normals)
{
    for (int a = 0; a < rows - 1; ++a)
        for (int i = 0; i < columns - 1; ++i) {
            float p[3], below[3], belowRight[3], u[3], w[3];
            gridPoint(a, i, p);
            gridPoint(a + 1, i, below);
            gridPoint(a + 1, i + 1, belowRight);
            subVec(u, p, below);
            subVec(w, below, belowRight);
            unitCross(normals[a][i], u, w);
        }
}

void HeightMapTest::vertexNormal(const FaceNormals normals, int t, int c, float out[3])
{
    // NOTE: the diagonal neighbours one cell away, not the four cells sharing the point.
    const bool use[4] = {t >= 2 && c >= 2, t >= 2 && c <= 18, t <= 22 && c >= 2, t <= 22 && c <= 18};
    const int faceRow[4] = {t - 1, t - 1, t + 1, t + 1};
    const int faceColumn[4] = {c - 1, c + 1, c - 1, c + 1};
    float sum[3] = {0, 0, 0};
    int used = 0;
    for (int k = 0; k < 4; ++k) {
        if (!use[k])
            continue;
        for (int axis = 0; axis < 3; ++axis)
            sum[axis] += normals[faceRow[k]][faceColumn[k]][axis];
        ++used;
    }
    for (int axis = 0; axis < 3; ++axis)
        out[axis] = used ? sum[axis] / used : 0.0f;
}

void HeightMapTest::buildList()
{
    displayList = glGenLists(1);
    printf("%s\n", gluErrorText(glGetError()));

    // Create the texture outside the list, so the list records a bind and not a texture upload.
    fetchTexture("ground.png", true, true);

    FaceNormals normals;    // build-time scratch, 23 x 19 cells
    computeFaceNormals(normals);

    glNewList(displayList, GL_COMPILE);
        // NOTE: stays in force after the list has run, for everything drawn later.
        glPolygonMode(GL_BACK, GL_LINE);
        fetchTexture("ground.png", true, true);
        glBegin(GL_QUADS);
            glColor3f(0.6f, 0.6f, 0.6f);
            // Counter-clockwise seen from above: (t, c), (t+1, c), (t+1, c+1), (t, c+1).
            const int cornerRow[4] = {0, 1, 1, 0};
            const int cornerColumn[4] = {0, 0, 1, 1};
            const float cornerTex[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int t = 0; t < drawnRows; ++t)
                for (int c = 0; c < drawnColumns; ++c)
                    for (int k = 0; k < 4; ++k) {
                        float normal[3], point[3];
                        vertexNormal(normals, t + cornerRow[k], c + cornerColumn[k], normal);
                        gridPoint(t + cornerRow[k], c + cornerColumn[k], point);
                        glTexCoord2fv(cornerTex[k]);
                        glNormal3fv(normal);
                        glVertex3fv(point);
                    }
        glEnd();
        glUseProgram(0);
    glEndList();
}

void HeightMapTest::draw(FrameState& fs)
{
    loadProgramOnce(bumpProgram, loadTried, "ProcBump.vert", "ProcBump.frag", "Can't Load Bump Map :");
    if (!built) {
        buildList();
        built = true;
    }
    glUseProgram(0);
    glPushMatrix();
        glCallList(displayList);
    glPopMatrix();
    glUseProgram(fs.timeShader);
}
