// Houses, lots and stores: immediate-mode geometry with fixed texture coordinates and normals.
#include "town/Houses.h"
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"
#include "town/Trees.h"
#include "world/DrawHelpers.h"
#include "world/GL.h"

// One vertex with its texture coordinate.
static void texVertex(float s, float t, float x, float y, float z)
{
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}

// ---------------------------------------------------------------------------------------------
// ComHouse1

ComHouse1::ComHouse1() : KelObject("NoName", &nameCounter), color(0, 0, 0, 1)
{
    color.set(0.6f, 0.7f, 0.8f, 1);
}

// NOTE: several normals are deliberately not unit length; the view enables GL_NORMALIZE.
void ComHouse1::draw(FrameState&)
{
    glColor3fv(color.data());

    // Walls of the garage wing (x -20..-10, z -10..10).
    fetchTexture("brick006.png", true, true);
    glBegin(GL_QUAD_STRIP);
        glNormal3f(-1, 0, 0);
        texVertex(0.01f, 1, -20, 5, -10);
        texVertex(0.01f, 0, -20, -5, -10);
        texVertex(0.25f, 1, -20, 5, 10);
        texVertex(0.25f, 0, -20, -5, 10);
        glNormal3f(0, 0, 1);
        texVertex(0.5f, 1, -10, 5, 10);
        texVertex(0.5f, 0, -10, -5, 10);
        glNormal3f(1, 0, 0);
        texVertex(0.75f, 1, -10, 5, -10);
        texVertex(0.75f, 0, -10, -5, -10);
    glEnd();

    // Walls of the main part (x -10..20, z -10..0), brick still bound.
    glBegin(GL_QUAD_STRIP);
        glNormal3f(0, 0, 1);
        texVertex(0, 1, -10, 5, 0);
        texVertex(0, 0, -10, -5, 0);
        texVertex(1, 1, 20, 5, 0);
        texVertex(1, 0, 20, -5, 0);
        glNormal3f(1, 0, 0);
        texVertex(0, 1, 20, 5, -10);
        texVertex(0, 0, 20, -5, -10);
        glNormal3f(0, 0, -1);
        texVertex(1, 1, -20, 5, -10);
        texVertex(1, 0, -20, -5, -10);
    glEnd();

    // Garage door, a hair in front of the wing's front wall.
    glBindTexture(GL_TEXTURE_2D, 0);
    fetchTexture("brick6garagedoor.png", true, true);
    glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        texVertex(0, 1, -20, 5, 10.1f);
        texVertex(0, 0, -20, -5, 10.1f);
        texVertex(1, 0, -10, -5, 10.1f);
        texVertex(1, 1, -10, 5, 10.1f);
    glEnd();

    // Roof: ridges 3 units above the walls, hipped at x = 20.
    glBindTexture(GL_TEXTURE_2D, 0);
    fetchTexture("roof1.jpg", true, true);
    glBegin(GL_TRIANGLES);
        glNormal3f(-15, 10.437602f, -15.989736f);
        texVertex(0, 0, -20, 5, 10);
        texVertex(1, 0, -10, 5, 10);
        texVertex(0.5f, 1, -15, 8, 8);
    glEnd();
    glBegin(GL_QUADS);
        glNormal3f(8.38f, 13.36f, 3.25f);
        texVertex(1, 0, -10, 5, 10);
        texVertex(0.25f, 0, -10, 5, 0);
        texVertex(0, 1, -15, 8, -5);
        texVertex(0.75f, 1, -15, 8, 8);
    glEnd();
    glBegin(GL_QUADS);
        glNormal3f(-1, 1, 0);
        texVertex(0, 0, -20, 5, -10);
        texVertex(1, 0, -20, 5, 10);
        texVertex(0.9f, 1, -15, 8, 8);
        texVertex(0.25f, 1, -15, 8, -5);
    glEnd();
    glBegin(GL_QUADS);
        glNormal3f(0, 1, -1);
        texVertex(0.3f, 0, -10, 5, 0);
        texVertex(2, 0, 20, 5, 0);
        texVertex(1.9f, 1, 18, 8, -5);
        texVertex(0, 1, -15, 8, -5);
    glEnd();
    glBegin(GL_QUADS);
        glNormal3f(0, 1, 1);
        texVertex(1.75f, 1, -15, 8, -5);
        texVertex(0.1f, 1, 18, 8, -5);
        texVertex(0, 0, 20, 5, -10);
        texVertex(2, 0, -20, 5, -10);
    glEnd();
    glBegin(GL_TRIANGLES);
        glNormal3f(1, 1, 0);
        texVertex(0, 0, 20, 5, 0);
        texVertex(1, 0, 20, 5, -10);
        texVertex(0.5f, 1, 18, 8, -5);
    glEnd();
    // The colour stays as set and the roof texture stays bound; the drawing pass unbinds it.
}

// ---------------------------------------------------------------------------------------------
// ComHouseLot1

ComHouseLot1::ComHouseLot1() : KelObject("NoName", &nameCounter)
{
    // The house's floor is at its local y = -5, so y = 5 stands it on the lot.
    addChild(new ComHouse1(), 0, 5, -30, 0);
    // NOTE: a BillTree also draws at its own x, y, z, so these trees stand at twice the offset.
    addChild(new BillTree(-2.5f, 0, -5, 5, 10), -2.5f, 0, -5, 0);
    addChild(new BillTree(5, 0, -5, 5, 10), 5, 0, -5, 0);
}

// ---------------------------------------------------------------------------------------------
// Store

unsigned int Store::program = 0;
bool Store::loadTried = false;

Store::Store(bool variantCV) : KelObject("NoName", &nameCounter), variantCV(variantCV) {}

void Store::draw(FrameState& fs)
{
    const char* frontTexture = variantCV ? "storefrontCV.png" : "storefrontBM.png";
    const char* signTexture = variantCV ? "monkeyFace.jpg" : "crossnrm.jpg";
    const char* sideTexture = variantCV ? "storeCV.png" : "storeBM.png";

    glPushMatrix();
        glColor3f(1, 1, 1);
        glRotatef(180, 0, 1, 0);

        fetchTexture(frontTexture, true, true);
        glBegin(GL_QUADS);
            glNormal3f(0, 0, 1);
            texVertex(0.01f, 0.01f, -25, 0, 0);
            texVertex(0.99f, 0.01f, 25, 0, 0);
            texVertex(0.99f, 0.99f, 25, 12, 0);
            texVertex(0.01f, 0.99f, -25, 12, 0);
        glEnd();

        loadProgramOnce(program, loadTried, "ProcBump.vert", "ProcBump.frag", "Can't Load Bump Map :");

        // The sign: a bump-shaded cube; with no program the fixed pipeline draws it.
        glPushMatrix();
            fetchTexture(signTexture, true, true);
            glUseProgram(program);
            if (program) {   // with no program the uniform calls would only raise GL errors
                glUniform3f(glGetUniformLocation(program, "LightPosition"), 0, 1, 1);
                glUniform3f(glGetUniformLocation(program, "SurfaceColor"), 0, 1, 1);
                glUniform1f(glGetUniformLocation(program, "BumpDensity"), 8.0f);
                glUniform1f(glGetUniformLocation(program, "BumpSize"), 0.075f);
                glUniform1i(glGetUniformLocation(program, "TransTex"), 0);   // unit 0 holds the sign texture
                glUniform1f(glGetUniformLocation(program, "SpecularFactor"), 0.5f);
            }
            cube(0, 18, -1, 5);
            glUseProgram(fs.timeShader);
        glPopMatrix();

        // The pole, from the roof (y 12) up into the cube.
        glPushMatrix();
            glTranslatef(0, 12, -1);
            glRotatef(-90, 1, 0, 0);
            GLUquadric* quadric = gluNewQuadric();
            gluCylinder(quadric, 1, 1, 5, 10, 10);
            gluDeleteQuadric(quadric);
        glPopMatrix();

        fetchTexture(sideTexture, true, true);
        glBegin(GL_QUADS);
            glNormal3f(-1, 0, 0);   // left side
            texVertex(0.99f, 0.01f, -25, 0, -20);
            texVertex(0.01f, 0.01f, -25, 0, 0);
            texVertex(0.01f, 0.99f, -25, 12, 0);
            texVertex(0.99f, 0.99f, -25, 12, -20);
            glNormal3f(0, 0, -1);   // back
            texVertex(0.01f, 0.01f, 25, 0, -20);
            texVertex(0.99f, 0.01f, -25, 0, -20);
            texVertex(0.99f, 0.99f, -25, 12, -20);
            texVertex(0.01f, 0.99f, 25, 12, -20);
            glNormal3f(1, 0, 0);    // right side
            texVertex(0.99f, 0.01f, 25, 0, 0);
            texVertex(0.01f, 0.01f, 25, 0, -20);
            texVertex(0.01f, 0.99f, 25, 12, -20);
            texVertex(0.99f, 0.99f, 25, 12, 0);
            // NOTE: the roof has no texture coordinates of its own; it keeps (0.99, 0.99)'s texel.
            glNormal3f(0, 1, 0);
            glVertex3f(-25, 12, -20);
            glVertex3f(-25, 12, 0);
            glVertex3f(25, 12, 0);
            glVertex3f(25, 12, -20);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
}
