// Fountain of fading, camera-facing sprites; motion is counted in drawn frames, not simulated time.
#pragma once
#include "world/KelObject.h"

class ParticleSystem : public KelObject {
public:
    struct Particle {
        float life;         // 1 at birth; drawn while > 0.3, reborn once < 0
        float fade;         // life lost per frame is fade * 8
        float r, g, b;
        float x, y, z;      // in the system's own coordinates
        float vx, vy, vz;
        float ax, ay, az;   // added to the velocity every frame
    };

    const float* colours;   // caller's list of lastColour + 1 RGB triples, read at every birth
    int lastColour;
    int rising;             // non-zero: every particle accelerates by (0, 0.8, 0)
    float angle;            // degrees; tilt of every square about its own x axis
    int count;
    Particle* particles;    // count records, allocated once and kept for the process
    float slowdown = 1.0f;  // divides every position step
    int nextColour = 0;

    static unsigned int program;    // "TranspTexture" program shared by every system, 0 while none
    static bool loadTried;

    // a, b, c are kept in lastEye and not read. A count of 0 or less gives an empty system.
    ParticleSystem(const float* colours, int lastColour, float a, float b, float c, int rising, float angle,
                   int count);
    // Draws each live particle and then moves it by one frame.
    void drawLate(FrameState& fs) override;

    // First birth (constructor) and later rebirths; both draw from rand() in a fixed order.
    void birth(Particle& p);
    void rebirth(Particle& p);
    // One frame of motion, then rebirth if life fell below 0.
    void step(Particle& p);

private:
    void takeColour(Particle& p);
    void takeAcceleration(Particle& p);
};
