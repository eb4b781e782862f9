// Clown car drawing (shaded pass, outline pass, wheels) and the DriveAround behaviour.
#include "town/ClownCar.h"
#include <cmath>
#include <cstring>
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
#include "town/TimeShiftUniforms.h"
#include "world/DrawHelpers.h"
#include "world/GL.h"

unsigned int ClownCar::program = 0;
bool ClownCar::loadTried = false;

ClownCar::ClownCar() : KelObject("NoName", &nameCounter) {}

// ---------------------------------------------------------------------------------------------
// Geometry and normals

static const float bodyPositions[8][3] = {{-5, 2.5f, 2.5f},  {-5, -2.5f, 2.5f},  {8, -2.5f, 2.5f},  {5, 2.5f, 2.5f},
                                          {-5, 2.5f, -2.5f}, {-5, -2.5f, -2.5f}, {8, -2.5f, -2.5f}, {5, 2.5f, -2.5f}};
static const float cabinPositions[8][3] = {{-2, 5, 1.5f},  {-4, 2.5f, 2.5f},  {4, 2.5f, 2.5f},  {2, 5, 1.5f},
                                           {-2, 5, -1.5f}, {-4, 2.5f, -2.5f}, {4, 2.5f, -2.5f}, {2, 5, -1.5f}};

enum Face { A, B, C, D, E, F };
// Faces in drawing order, counter-clockwise from outside.
static const GLubyte faceIndices[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {3, 2, 6, 7},
                                          {0, 3, 7, 4}, {4, 5, 1, 0}, {5, 6, 2, 1}};
// The three vertices each face normal is taken from (F's differs from its drawing order).
static const int faceNormalVertices[6][3] = {{0, 1, 2}, {7, 6, 5}, {3, 2, 6}, {0, 3, 7}, {4, 5, 1}, {5, 6, 1}};
// NOTE: a fixed table, not the faces that actually meet at each vertex.
static const int vertexFaces[8][3] = {{D, A, F}, {F, A, B}, {A, B, C}, {C, A, D},
                                      {E, D, F}, {E, D, F}, {E, B, C}, {D, C, E}};

static void fill(CarVertices records, const float positions[8][3])
{
    for (int v = 0; v < 8; ++v) {
        for (int c = 0; c < 3; ++c) {
            records[v][c] = positions[v][c];
            records[v][3 + c] = 0;
        }
    }
}

void ClownCar::fillBody(CarVertices body) { fill(body, bodyPositions); }
void ClownCar::fillCabin(CarVertices cabin) { fill(cabin, cabinPositions); }

void ClownCar::computeNormals(CarVertices records, float faceNormals[6][3])
{
    for (int f = 0; f < 6; ++f)
        faceNormal6(faceNormals[f], records, faceNormalVertices[f][0], faceNormalVertices[f][1],
                    faceNormalVertices[f][2]);
    for (int v = 0; v < 8; ++v) {
        for (int c = 0; c < 3; ++c) {
            const float sum = faceNormals[vertexFaces[v][0]][c] + faceNormals[vertexFaces[v][1]][c] +
                              faceNormals[vertexFaces[v][2]][c];
            records[v][3 + c] = sum / 3;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

// Points both client arrays at the solid, recomputes its normals and draws faces A to F.
static void drawSolid(CarVertices records)
{
    glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), &records[0][0]);
    glNormalPointer(GL_FLOAT, 6 * sizeof(float), &records[0][3]);
    float faceNormals[6][3];
    ClownCar::computeNormals(records, faceNormals);
    for (const GLubyte* face : faceIndices)
        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, face);
}

static void setSolidUniforms(const TimeShiftUniforms& u, float red, float green, float blue)
{
    if (ClownCar::program == 0)
        return;   // no effect without a program, only a GL error
    glUniform3f(u.lightPosition, 0, 10, 4);   // a constant, not any OpenGL light
    glUniform3f(u.surfaceColor, red, green, blue);
    glUniform3f(u.warmColor, 0.6f, 0.6f, 0.6f);
    glUniform3f(u.coolColor, 0, 0, 0);
    glUniform1f(u.diffuseWarm, 0.45f);
    glUniform1f(u.diffuseCool, 0.45f);
}

// Two black wheel cylinders with end caps, 4 below the car's centre.
static void drawWheels()
{
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    glPushMatrix();
        glTranslatef(0, -4, 0);
        const float wheelX[2] = {-3.5f, 3.5f};
        for (float x : wheelX) {
            glPushMatrix();
                glTranslatef(x, 0, 0);
                gluQuadricOrientation(quadric, GLU_OUTSIDE);
                glPushMatrix();
                    glTranslatef(0, 0, -2.5f);
                    gluCylinder(quadric, 1.5, 1.5, 5, 10, 10);
                glPopMatrix();
                glPushMatrix();
                    glTranslatef(0, 0, 2.5f);
                    gluDisk(quadric, 0, 1.5, 10, 10);
                glPopMatrix();
                gluQuadricOrientation(quadric, GLU_INSIDE);   // this cap faces -z
                glPushMatrix();
                    glTranslatef(0, 0, -2.5f);
                    gluDisk(quadric, 0, 1.5, 10, 10);
                glPopMatrix();
            glPopMatrix();
        }
    glPopMatrix();
    gluDeleteQuadric(quadric);
}

void ClownCar::draw(FrameState& fs)
{
    loadProgramOnce(program, loadTried, "TimeShifted.vert", "TimeShifted.frag", "Can't travel in time: ");

    float body[8][6], cabin[8][6];
    fillBody(body);
    fillCabin(cabin);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glPushMatrix();
        glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
        const TimeShiftUniforms uniforms(program);
        glEnable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT, GL_FILL);
        glDepthFunc(GL_LESS);
        glCullFace(GL_BACK);
        glUseProgram(program);
        if (program != 0)
            glUniform1f(uniforms.timeOfDay, static_cast<float>(fs.hour));

        setSolidUniforms(uniforms, 1, 0.5f, 0);     // orange body
        drawSolid(body);
        setSolidUniforms(uniforms, 0.5f, 1, 1);     // pale cyan cabin
        drawSolid(cabin);

        // Outline: only the back faces' edges show, a 5-pixel black silhouette.
        glLineWidth(5);
        glPolygonMode(GL_BACK, GL_LINE);
        glDepthFunc(GL_LEQUAL);
        glCullFace(GL_FRONT);
        glColor3f(0, 0, 0);
        glUseProgram(0);
        drawSolid(body);
        drawSolid(cabin);
        glPopAttrib();
    glPopMatrix();
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);

    drawWheels();   // still black, fixed-function
}

// ---------------------------------------------------------------------------------------------
// DriveAround

DriveAround::DriveAround(KelObject* car, float speed) : Behavior(car), speed(speed) {}

void DriveAround::advanceTo(uint32_t now)
{
    // Unsigned difference: correct across the 32-bit wrap of simulated time too.
    const float dt = static_cast<float>(now - lastTime) / 1000.0f;
    lastTime = now;
    float* M = owner->transform;
    const float k = speed * direction * dt;
    // NOTE: x takes element 10 and z element 8; with the car turned 0 or 180 degrees this runs
    // along its nose axis.
    const float sx = k * M[10], sy = k * M[9], sz = k * M[8];
    travelled += std::fabs(sx) + std::fabs(sy) + std::fabs(sz);
    M[12] += sx;
    M[13] += sy;
    M[14] += sz;
    if (travelled >= 40) {
        travelled = 0;   // the excess beyond 40 is dropped
        if (turns % 2 == 0)
            direction = -direction;
        // NOTE: the orientation becomes exactly a half turn, whatever it was.
        setTurnY(M, deg2rad(180));
        ++turns;
    }
}
