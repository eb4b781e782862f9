// Particle fountain: birth and rebirth from rand(), per-frame motion and the billboard sprites.
#include "town/ParticleSystem.h"
#include <cstdlib>
#include "app/FrameState.h"
#include "resources/ShaderLoader.h"
#include "resources/TextureCache.h"
#include "town/Trees.h"
#include "world/GL.h"

unsigned int ParticleSystem::program = 0;
bool ParticleSystem::loadTried = false;

// One fresh rand() reduced modulo n, as a float.
static float randomMod(int n) { return static_cast<float>(rand() % n); }

ParticleSystem::ParticleSystem(const float* colours, int lastColour, float a, float b, float c, int rising,
                               float angle, int count)
    : KelObject("NoName", &nameCounter), colours(colours), lastColour(lastColour), rising(rising), angle(angle),
      count(count), particles(nullptr)
{
    lastEye[0] = a;
    lastEye[1] = b;
    lastEye[2] = c;
    if (count <= 0)
        return;     // nothing to allocate: the system draws and moves nothing
    particles = new Particle[count];
    for (int i = 0; i < count; ++i)
        birth(particles[i]);
}

// ---------------------------------------------------------------------------------------------
// Birth, rebirth and motion

// The colour list is walked cyclically across every birth and rebirth of the system.
void ParticleSystem::takeColour(Particle& p)
{
    p.r = colours[3 * nextColour];
    p.g = colours[3 * nextColour + 1];
    p.b = colours[3 * nextColour + 2];
    nextColour += 1;
    if (nextColour > lastColour)
        nextColour = 0;
}

// Upward pull when rising, else a small random pull per axis, -0.097 to 0.102.
void ParticleSystem::takeAcceleration(Particle& p)
{
    if (rising) {
        p.ax = 0;
        p.ay = 0.8f;
        p.az = 0;
        return;
    }
    p.ax = (randomMod(200) - 100) / 1000 + 0.003f;
    p.ay = (randomMod(200) - 100) / 1000 + 0.003f;
    p.az = (randomMod(200) - 100) / 1000 + 0.003f;
}

void ParticleSystem::birth(Particle& p)
{
    p.life = 1;
    p.fade = randomMod(100) / 1000 + 0.003f;
    takeColour(p);
    // Velocities -26..23, -25..24, -25..24.
    p.vx = randomMod(50) - 26;
    p.vy = randomMod(50) - 25;
    p.vz = randomMod(50) - 25;
    takeAcceleration(p);
    p.x = p.y = p.z = 0;
}

void ParticleSystem::rebirth(Particle& p)
{
    p.life = 1;
    p.fade = randomMod(100) / 1000 + 0.003f;
    p.x = p.y = p.z = 0;
    // NOTE: wider ranges than at birth: -31..28, -29..30, -30..29.
    p.vx = randomMod(60) + 1 - 32;
    p.vy = randomMod(60) + 1 - 30;
    p.vz = randomMod(60) - 30;
    takeColour(p);
    takeAcceleration(p);
}

void ParticleSystem::step(Particle& p)
{
    p.x += p.vx / (slowdown * 500);
    p.y += p.vy / (slowdown * 300);
    p.z += p.vz / (slowdown * 500);
    p.vx += p.ax;
    p.vy += p.ay;
    p.vz += p.az;
    p.life -= p.fade * 8;
    if (p.life < 0)     // exactly 0 waits for a later frame
        rebirth(p);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ParticleSystem::drawLate(FrameState&)
{
    loadProgramOnce(program, loadTried, "TranspTexture.vert", "TranspTexture.frag", "Can't Load Particle Shader:");
    // With no program the uniform calls would only raise GL errors, so they are skipped.
    const GLint particleTexture = program ? glGetUniformLocation(program, "ParticleTexture") : -1;

    Matrix m, billboard;
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float ex, ez;
    viewerInObject(m, ex, ez);
    const float up[3] = {0, 1, 0};

    for (int i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.life > 0.3f) {
            billboardMatrix(ex, ez, p.x, p.y, p.z, up, billboard);
            glPushMatrix();
                glEnable(GL_BLEND);
                glMultMatrixf(billboard);
                glColor4f(p.r, p.g, p.b, p.life);   // fades out through alpha
                fetchTexture("Particle.bmp", false, false);
                glPushAttrib(GL_COLOR_BUFFER_BIT);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glRotatef(angle, 1, 0, 0);
                    glUseProgram(program);
                    if (program)
                        glUniform1i(particleTexture, 0);
                    // A unit square centred on the particle.
                    glBegin(GL_TRIANGLE_STRIP);
                        glNormal3f(0, 0, 1);
                        glTexCoord2f(1, 1); glVertex3f(0.5f, 0.5f, 0);
                        glTexCoord2f(0, 1); glVertex3f(-0.5f, 0.5f, 0);
                        glTexCoord2f(1, 0); glVertex3f(0.5f, -0.5f, 0);
                        glTexCoord2f(0, 0); glVertex3f(-0.5f, -0.5f, 0);
                    glEnd();
                    glUseProgram(0);
                glPopAttrib();
                glDisable(GL_BLEND);
            glPopMatrix();
        }
        step(p);
    }
}
