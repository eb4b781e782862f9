// Gorilla billboard: upright rectangle with "gorillaClean.tga", turned towards the viewer each frame.
#include "town/MrGorilla.h"
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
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
    // NOTE: "TransTex" is never set; its initial value, unit 0, already holds the texture.
    drawBillboard(billboard, "gorillaClean.tga", program, -1, halfWidth, height);
}
