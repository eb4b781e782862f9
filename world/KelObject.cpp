// Scene objects, behaviours, placement and the two drawing passes.
#include "world/KelObject.h"
#include <cstdio>
#include "app/FrameState.h"
#include "world/GL.h"

// Keeps trees of placed objects, runs their behaviours and draws them through OpenGL. Roots sit in
// theWorld, and each object holds its children and a transform relative to its parent. Placing
// sets that transform, and walk multiplies the transforms down the tree on the GL matrix stack.
int nameCounter = 1;
int flyCameraCounter = 0;
std::vector<KelObject*> theWorld;

KelObject::KelObject(const char* baseName, int* counter, const char* tag)
{
    // With the counter at 1, base "Tree" and tag "a" give "Tree-a-1", and the counter moves to 2.
    const int n = (*counter)++;
    char buffer[256];
    if (!baseName)
        snprintf(buffer, sizeof buffer, "NoName-%d", n);
    else if (tag)
        snprintf(buffer, sizeof buffer, "%s-%s-%d", baseName, tag, n);
    else
        snprintf(buffer, sizeof buffer, "%s-%d", baseName, n);
    name.assign(buffer);
    if (name.size() > 254)
        name.resize(254);
    idMatrix(transform);
}

void KelObject::advanceTo(uint32_t time)
{
    for (Behavior* b : behaviors) {
        if (!(b->lastTime < time))
            continue;
        int calls = 0;
        // A behaviour may advance in small steps, so it is called until it catches up, at most 10
        // times. The warning appears from 9 calls on, even if the ninth caught up.
        while (calls < 10 && b->lastTime < time) {
            b->advanceTo(time);
            ++calls;
        }
        if (calls > 8)
            printf("Warning! stuck behavior!\n");
    }
}

void KelObject::draw(FrameState&) {}
void KelObject::drawLate(FrameState&) {}

void KelObject::cameraMatrix(Matrix m)
{
    copyMatrix(transform, m);
    gaussj(m, 1);
    // Lowering the scene in eye space raises the eye: with an identity transform and eyeHeight 2,
    // a point at y = 2 lands at y = 0.
    m[13] -= eyeHeight;
}

bool KelObject::pollInput() { return false; }
int KelObject::handleEvent(int) { return 0; }

// Turn first in the object's own frame, then shift in the parent's frame (the shift is not rotated).
static void place(KelObject* object, float x, float y, float z, float angle)
{
    Matrix rotation, product;
    rotMatrix(rotation, 'Y', angle);
    multMatrix(rotation, object->transform, product);
    copyMatrix(product, object->transform);
    // The turn keeps the translation already there, so shifts add up: 5 in x, placed at x = 1,
    // gives 6.
    object->transform[12] += x;
    object->transform[13] += y;
    object->transform[14] += z;
}

KelObject* KelObject::addChild(KelObject* child, float x, float y, float z, float angle)
{
    children.push_back(child);
    child->parent = this;
    place(child, x, y, z, angle);
    return child;
}

KelObject* addToWorld(KelObject* object, float x, float y, float z, float angle)
{
    theWorld.push_back(object);
    place(object, x, y, z, angle);
    return object;
}

// Must not run while the owner's advanceTo loops over this list, since push_back can invalidate
// its iterators.
Behavior::Behavior(KelObject* owner) : owner(owner) { owner->behaviors.push_back(this); }

void Behavior::advanceTo(uint32_t time) { lastTime = time; }

template <void (KelObject::*Pass)(FrameState&), bool LatePass>
static void walk(const std::vector<KelObject*>& list, FrameState& fs)
{
    glPushMatrix();
    for (KelObject* o : list) {
        if (o == fs.camera)
            continue;
        if (drawHook)
            drawHook(o, LatePass, false);
        glPushMatrix();
        glMultMatrixf(o->transform);
        (o->*Pass)(fs);
        glBindTexture(GL_TEXTURE_2D, 0);   // no texture leaks into the next object
        // Recursing before the pop draws the children on top of this object's matrix.
        if (!o->children.empty())
            walk<Pass, LatePass>(o->children, fs);
        glPopMatrix();
        if (drawHook)
            drawHook(o, LatePass, true);
    }
    glPopMatrix();
}

void drawObjects(const std::vector<KelObject*>& list, FrameState& fs) { walk<&KelObject::draw, false>(list, fs); }
void drawObjectsLate(const std::vector<KelObject*>& list, FrameState& fs) { walk<&KelObject::drawLate, true>(list, fs); }
