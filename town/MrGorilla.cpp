// Gorilla billboard: upright rectangle with "gorillaClean.tga", turned towards the viewer each frame.
#include "town/MrGorilla.h"
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"
#include "town/Trees.h"
#include "world/GL.h"

unsigned int MrGorilla::program = 0;
bool MrGorilla::loadTried = false;

MrGorilla::MrGorilla(float x, float y, float z, float width, float height)
    : KelObject("NoName", &nameCounter), x(x), y(y), z(z), height(height), halfWidth(width * 0.5f)
{
}

void MrGorilla::drawLate(FrameState&)
{
    loadProgramOnce(program, loadTried, "BillTrans.vert", "BillTrans.frag", "Can't Load Particle Shader:");

    Matrix m, billboard;
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float ex, ez;
    viewerInObject(m, ex, ez);
    // Always upright: only the turn about the vertical follows the viewer.
    const float up[3] = {0, 1, 0};
    billboardMatrix(ex, ez, x, y, z, up, billboard);

    glPushMatrix();
        glMultMatrixf(billboard);
        glEnable(GL_BLEND);
        glPushAttrib(GL_COLOR_BUFFER_BIT);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            fetchTexture("gorillaClean.tga", true, true);
            // NOTE: "TransTex" is never set; its initial value, unit 0, already holds the picture.
            glUseProgram(program);
            glNormal3f(0, 0, 1);
            glColor4f(1, 1, 1, 1);
            billboardQuad(halfWidth, height);
            glUseProgram(0);
            glBindTexture(GL_TEXTURE_2D, 0);
        glPopAttrib();
        glDisable(GL_BLEND);
    glPopMatrix();
}
