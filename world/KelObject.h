// Scene objects, behaviours, the world list and the two drawing passes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "world/Matrix.h"

struct FrameState;
class Behavior;

// The two naming counters: shared by every class (starts at 1), and the fly camera's own (starts at 0).
extern int nameCounter;
extern int flyCameraCounter;

class KelObject {
public:
    bool ridable = false;      // offered in the "view" list
    std::string name;
    float eyeHeight = 0;
    std::vector<Behavior*> behaviors;   // not owned
    Matrix transform;                   // placement in the parent's frame
    KelObject* parent = nullptr;
    std::vector<KelObject*> children;   // not owned; drawn in this object's frame
    bool interesting = false;  // offered in the "sights" list
    float interestingAt[3];    // set by subclasses that set `interesting`
    float interestingFrom[3];
    float lastEye[3] = {0, 0, 0};
    bool headLight = false;

    // baseName null gives "NoName-<n>"; takes n from *counter and increments it.
    KelObject(const char* baseName, int* counter, const char* tag = nullptr);
    virtual ~KelObject() = default;

    // Runs this object's behaviours (not its children's) up to simulated time ms.
    virtual void advanceTo(uint32_t time);
    virtual void draw(FrameState& fs);
    virtual void drawLate(FrameState& fs);
    // Viewing transform for looking through this object: inverse of transform, raised by eyeHeight.
    virtual void cameraMatrix(Matrix m);
    // Called on the current camera every idle tick; true if the view must redraw.
    virtual bool pollInput();
    virtual int handleEvent(int event);

    KelObject* addChild(KelObject* child, float x, float y, float z, float angle);
};

class Behavior {
public:
    KelObject* owner;
    uint32_t lastTime = 0;   // simulated ms this behaviour has reached

    // Attaches itself to owner->behaviors; the owner's list is its only holder.
    explicit Behavior(KelObject* owner);
    virtual void advanceTo(uint32_t time);
};

extern std::vector<KelObject*> theWorld;

// Appends to theWorld, turns by angle (radians) about y in the object's own frame, then shifts by (x, y, z).
KelObject* addToWorld(KelObject* object, float x, float y, float z, float angle);

// First (opaque) and second (blended) drawing passes; the frame's camera is skipped with its children.
// When drawHook is set, each pass calls it just before an object (finished false) and just after the
// object with its children (finished true); the benchmark times objects through it. Null in the program.
inline void (*drawHook)(const KelObject* object, bool latePass, bool finished) = nullptr;
void drawObjects(const std::vector<KelObject*>& list, FrameState& fs);
void drawObjectsLate(const std::vector<KelObject*>& list, FrameState& fs);
