// L-system tree (rewriting, turtle, display list) and the billboard tree.
#include "town/Trees.h"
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

void drawBillboardPicture(const Matrix billboard, const char* texture, unsigned int program, int samplerLocation,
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

// A triangle 1 wide and 0.5 high pointing along +y, 0.125 thick towards -z; no normals of its own.
static void segmentPrism()
{
    glBegin(GL_TRIANGLES);
        glVertex3f(-0.5f, -0.25f, 0);      glVertex3f(0.5f, -0.25f, 0);       glVertex3f(0, 0.25f, 0);
        glVertex3f(0.5f, -0.25f, -0.125f); glVertex3f(-0.5f, -0.25f, -0.125f); glVertex3f(0, 0.25f, -0.125f);
    glEnd();
    glBegin(GL_QUADS);
        glVertex3f(0, 0.25f, -0.125f);  glVertex3f(-0.5f, -0.25f, -0.125f); glVertex3f(-0.5f, -0.25f, 0);  glVertex3f(0, 0.25f, 0);
        glVertex3f(0, 0.25f, 0);        glVertex3f(0.5f, -0.25f, 0);        glVertex3f(0.5f, -0.25f, -0.125f); glVertex3f(0, 0.25f, -0.125f);
        glVertex3f(-0.5f, -0.25f, -0.125f); glVertex3f(0.5f, -0.25f, -0.125f); glVertex3f(0.5f, -0.25f, 0); glVertex3f(-0.5f, -0.25f, 0);
    glEnd();
}

void PrettyTrees::interpret(const std::string& s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        switch (s[i]) {
        case 'F': {
            float rgb[3];
            glTranslatef(0, 0.35f, 0);
            segmentColour(static_cast<int>(i), rgb);
            glColor3fv(rgb);
            segmentPrism();
            break;
        }
        case '+': glRotatef(-25, 0, 0, 1); break;
        case '-': glRotatef(25, 0, 0, 1); break;
        case '[': glPushMatrix(); break;
        case ']': glPopMatrix(); break;
        default: break;     // 'X' only steers the rewriting
        }
    }
}

void PrettyTrees::draw(FrameState&)
{
    if (!built) {
        displayList = glGenLists(1);
        glNewList(displayList, GL_COMPILE);
            interpret(data);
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
    // The viewer's up (not normalised) lets the picture tilt with the camera.
    const float up[3] = {m[1], m[5], m[9]};
    billboardMatrix(ex, ez, x, y, z, up, billboard);
    drawBillboardPicture(billboard, "tree4.tga", program, transTex, halfWidth, height);
}
