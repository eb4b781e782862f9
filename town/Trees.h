// The town's two trees: an L-system tree compiled into a display list, and a camera-facing
// billboard tree; also the billboard maths that the gorilla and the particles share.
#pragma once
#include <string>
#include <vector>
#include "world/KelObject.h"

// One segment of the L-system tree, placed by the turtle: its six corners in the tree's own frame
// (in the order of segmentCorners) and its colour.
struct TreePrism {
    float corners[6][3];
    float colour[3];
};

// Flat branching tree from a bracketed L-system, drawn four times at quarter turns about y.
class PrettyTrees : public KelObject {
public:
    std::string data;           // the rewritten string, 1551 characters
    unsigned int displayList = 0;
    bool built = false;

    // A segment's corners in its own frame: a triangle 1 wide and 0.5 high pointing along +y at
    // z = 0 (corners 0-2) and the same triangle at z = -0.125 (corners 3-5).
    static const float segmentCorners[6][3];

    PrettyTrees();
    void draw(FrameState& fs) override;

    // Axiom "X" rewritten four times (X -> F-[[X]+X]+F[+FX]-X, F -> FF) in 1552-byte buffers.
    static std::string growLSystem();
    // Turtle colour of the segment drawn for character index i: the first eight are the trunk.
    static void segmentColour(int i, float rgb[3]);
    // Walks the turtle over s without OpenGL: one prism per 'F', corners already moved by the
    // turtle's translations and turns, in string order.
    static std::vector<TreePrism> turtlePrisms(const std::string& s);
    // Issues the prisms as one batch of triangles and one of quadrilaterals (meant for a display list).
    static void emitPrisms(const std::vector<TreePrism>& prisms);
};

// Textured, alpha-blended rectangle "tree4.tga" that turns each frame to face the viewer.
class BillTree : public KelObject {
public:
    float x, y, z;      // bottom centre of the quad, inside the object's transform
    float height;
    float halfWidth;

    static unsigned int program;    // "BillTrans" program shared by every BillTree, 0 while none
    static bool loadTried;

    BillTree(float x, float y, float z, float width, float height);
    void drawLate(FrameState& fs) override;
};

// Viewer's x and z in the object's own coordinates, read from the current modelview matrix.
void viewerInObject(const Matrix modelview, float& ex, float& ez);

// Billboard at (x, y, z) facing a viewer at (ex, ?, ez): columns side, up, D, position, where
// D is the horizontal unit direction to the viewer and side = normalised up x D.
// NOTE: a viewer straight above leaves D and side at zero (normalizeVec keeps tiny vectors).
void billboardMatrix(float ex, float ez, float x, float y, float z, const float up[3], Matrix out);
// Draws the billboard placed by `billboard`: one white quad from (-halfWidth, 0) to (halfWidth,
// height), normal (0, 0, 1), with `texture` (corner (0, 0) at the bottom left) blended over what is drawn
// through `program` (the fixed pipeline when 0). A sampler location other than -1 is set to unit 0.
// Blending, the program, the texture and the matrix are restored or reset afterwards.
void drawBillboard(const Matrix billboard, const char* texture, unsigned int program, int samplerLocation,
                   float halfWidth, float height);
