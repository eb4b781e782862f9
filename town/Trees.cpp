// L-system tree (rewriting, turtle, display list) and the billboard tree.
#include "town/Trees.h"
#include <cmath>
#include <vector>
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"
#include "world/GL.h"

// ---------------------------------------------------------------------------------------------
// Billboard maths shared with the gorilla and the particle system

void viewerInObject(const Matrix m, float& ex, float& ez)
{
    // The eye is at -R^T t for a rigid modelview [R t]; only x and z are needed.
    ex = m[3] - (m[0] * m[12] + m[1] * m[13] + m[2] * m[14]);
    ez = -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]);
}

void billboardMatrix(float ex, float ez, float x, float y, float z, const float up[3], Matrix out)
{
    float d[3] = {ex - x, 0, ez - z};
    normalizeVec(d);
    float side[3];
    crossProduct(up[0], up[1], up[2], d[0], d[1], d[2], side[0], side[1], side[2]);
    normalizeVec(side);
    const float columns[4][3] = {{side[0], side[1], side[2]}, {up[0], up[1], up[2]}, {d[0], d[1], d[2]}, {x, y, z}};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 3; ++r)
            out[4 * c + r] = columns[c][r];
        out[4 * c + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

void drawBillboard(const Matrix billboard, const char* texture, unsigned int program, int samplerLocation,
                   float halfWidth, float height)
{
    glPushMatrix();
        glMultMatrixf(billboard);
        glEnable(GL_BLEND);
        glPushAttrib(GL_COLOR_BUFFER_BIT);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            fetchTexture(texture, true, true);
            glUseProgram(program);
            // With no program the uniform call would only raise a GL error, so it is skipped.
            if (program && samplerLocation != -1)
                glUniform1i(samplerLocation, 0);
            glColor4f(1, 1, 1, 1);
            glBegin(GL_QUADS);
                glNormal3f(0, 0, 1);
                glTexCoord2f(0, 0); glVertex3f(-halfWidth, 0, 0);
                glTexCoord2f(1, 0); glVertex3f(halfWidth, 0, 0);
                glTexCoord2f(1, 1); glVertex3f(halfWidth, height, 0);
                glTexCoord2f(0, 1); glVertex3f(-halfWidth, height, 0);
            glEnd();
            glUseProgram(0);
            glBindTexture(GL_TEXTURE_2D, 0);
        glPopAttrib();
        glDisable(GL_BLEND);
    glPopMatrix();
}

// ---------------------------------------------------------------------------------------------
// PrettyTrees

// Exactly the fourth iteration's length plus the terminator: this buffer holds this one tree only.
static const size_t lsystemBufferSize = 1552;

PrettyTrees::PrettyTrees() : KelObject("NoName", &nameCounter) { data = growLSystem(); }

std::string PrettyTrees::growLSystem()
{
    std::vector<char> current(lsystemBufferSize, 0);
    current[0] = 'X';
    for (int iteration = 0; iteration < 4; ++iteration) {
        std::vector<char> next(lsystemBufferSize, 0);
        size_t length = 0;
        // Writes stop one short of the end, so the text always keeps its terminator.
        auto append = [&](const char* text) {
            for (; *text && length + 1 < lsystemBufferSize; ++text)
                next[length++] = *text;
        };
        for (size_t i = 0; current[i]; ++i) {
            if (current[i] == 'X')
                append("F-[[X]+X]+F[+FX]-X");
            else if (current[i] == 'F')
                append("FF");
            else {
                const char same[2] = {current[i], 0};
                append(same);
            }
        }
        current.swap(next);
    }
    return std::string(current.data());
}

void PrettyTrees::segmentColour(int i, float rgb[3])
{
    const bool trunk = i < 8;   // the string opens with eight 'F': the trunk is olive-brown
    rgb[0] = trunk ? 0.5f : 0.0f;
    rgb[1] = trunk ? 0.5f : 1.0f;
    rgb[2] = trunk ? 0.25f : 0.0f;
}

const float PrettyTrees::segmentCorners[6][3] = {
    {-0.5f, -0.25f, 0},      {0.5f, -0.25f, 0},       {0, 0.25f, 0},
    {0.5f, -0.25f, -0.125f}, {-0.5f, -0.25f, -0.125f}, {0, 0.25f, -0.125f}};

// The prism's faces as corner indices: two triangles, then three quadrilaterals (the two slanted
// sides and the bottom), each listed in the winding the segment has always had.
static const int prismTriangles[2][3] = {{0, 1, 2}, {3, 4, 5}};
static const int prismQuads[3][4] = {{5, 4, 0, 2}, {2, 1, 3, 5}, {4, 3, 1, 0}};

std::vector<TreePrism> PrettyTrees::turtlePrisms(const std::string& s)
{
    // Every turn is about z and every step lies in the x-y plane, so the turtle is a plane
    // rotation (cos, sin) and a position; z passes through unchanged. Kept in double so that the
    // corners round once, where the list stores them.
    struct Turtle { double c, s, x, y; };
    const double turn = 25 * 3.14159265358979323846 / 180;
    const double cosTurn = std::cos(turn), sinTurn = std::sin(turn);
    std::vector<Turtle> stack;
    Turtle t{1, 0, 0, 0};
    std::vector<TreePrism> prisms;
    for (size_t i = 0; i < s.size(); ++i) {
        switch (s[i]) {
        case 'F': {
            // A step of 0.35 along the turtle's own y.
            t.x += -t.s * 0.35;
            t.y += t.c * 0.35;
            TreePrism prism;
            for (int k = 0; k < 6; ++k) {
                const float* p = segmentCorners[k];
                prism.corners[k][0] = static_cast<float>(t.c * p[0] - t.s * p[1] + t.x);
                prism.corners[k][1] = static_cast<float>(t.s * p[0] + t.c * p[1] + t.y);
                prism.corners[k][2] = p[2];
            }
            segmentColour(static_cast<int>(i), prism.colour);
            prisms.push_back(prism);
            break;
        }
        case '+':   // -25 degrees about z
        case '-': { // +25 degrees about z
            const double sn = s[i] == '+' ? -sinTurn : sinTurn;
            t = {t.c * cosTurn - t.s * sn, t.s * cosTurn + t.c * sn, t.x, t.y};
            break;
        }
        case '[': stack.push_back(t); break;
        case ']':
            if (!stack.empty()) {
                t = stack.back();
                stack.pop_back();
            }
            break;
        default: break;     // 'X' only steers the rewriting
        }
    }
    return prisms;
}

void PrettyTrees::emitPrisms(const std::vector<TreePrism>& prisms)
{
    // Two batches instead of five small ones per prism under a matrix change each: the driver draws
    // a batch at once, and a matrix change would end it. The colour is sent only where it changes.
    auto batch = [&](GLenum mode, const int* faces, int faceCount, int cornersPerFace) {
        glBegin(mode);
        const float* colour = nullptr;
        for (const TreePrism& prism : prisms) {
            if (!colour || colour[0] != prism.colour[0] || colour[1] != prism.colour[1] ||
                colour[2] != prism.colour[2]) {
                colour = prism.colour;
                glColor3fv(colour);
            }
            for (int k = 0; k < faceCount * cornersPerFace; ++k)
                glVertex3fv(prism.corners[faces[k]]);
        }
        glEnd();
    };
    batch(GL_TRIANGLES, &prismTriangles[0][0], 2, 3);
    batch(GL_QUADS, &prismQuads[0][0], 3, 4);
}

void PrettyTrees::draw(FrameState&)
{
    if (!built) {
        const std::vector<TreePrism> prisms = turtlePrisms(data);
        displayList = glGenLists(1);
        glNewList(displayList, GL_COMPILE);
            emitPrisms(prisms);
        glEndList();
        built = true;
    }
    glPushMatrix();
        glNormal3f(0, 0, 1);    // the only normal the tree has
        for (int quarter = 0; quarter < 4; ++quarter) {
            glPushMatrix();
                glRotatef(90.0f * quarter, 0, 1, 0);
                glCallList(displayList);
            glPopMatrix();
        }
    glPopMatrix();
}

// ---------------------------------------------------------------------------------------------
// BillTree

unsigned int BillTree::program = 0;
bool BillTree::loadTried = false;

BillTree::BillTree(float x, float y, float z, float width, float height)
    : KelObject("NoName", &nameCounter), x(x), y(y), z(z), height(height), halfWidth(width * 0.5f)
{
}

void BillTree::drawLate(FrameState&)
{
    // NOTE: unlike the other users, the tree's alert does not add the loader's error text.
    loadProgramOnce(program, loadTried, "BillTrans.vert", "BillTrans.frag", "Can't Load Particle Shader:", false);
    const GLint transTex = program ? glGetUniformLocation(program, "TransTex") : -1;

    Matrix m, billboard;
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float ex, ez;
    viewerInObject(m, ex, ez);
    // The viewer's up (not normalised) lets the quad tilt with the camera.
    const float up[3] = {m[1], m[5], m[9]};
    billboardMatrix(ex, ez, x, y, z, up, billboard);
    drawBillboard(billboard, "tree4.tga", program, transTex, halfWidth, height);
}
