// Gorilla billboard: size, placement inside its transform and the quad's orientation.
#include "FeedbackCapture.h"
#include "FixedPipeline.h"
#include "app/FrameState.h"
#include "town/MrGorilla.h"

using MrGorillaTest = FixedPipelineTest<MrGorilla>;

TEST_F(MrGorillaTest, UprightFiftyByHundredFacingAViewerInFront)
{
    // The width is split about the x argument and the height rises from the y argument: 50 by 100
    // at (0, 0, -2) spans x from -25 to 25 and y from 0 to 100.
    MrGorilla gorilla(0, 0, -2, 50, 100);
    EXPECT_EQ(gorilla.halfWidth, 25);
    FrameState fs;
    feedback::Options options;
    options.halfSize = 512;
    // The viewer is at (0, 50, 200) in the gorilla's frame; the view's tilt does not tip the quad.
    auto triangles = feedback::capture([&] {
        glTranslatef(0, -50, -200);
        gorilla.drawLate(fs);
    }, options);
    ASSERT_EQ(triangles.size(), 2u);
    // Each row is a texture pair followed by an object position, so corner + 2 below points at the
    // position.
    const float corners[4][5] = {{0, 0, -25, 0, -2}, {1, 0, 25, 0, -2}, {1, 1, 25, 100, -2}, {0, 1, -25, 100, -2}};
    int found = 0;
    for (const auto& triangle : triangles)
        for (const auto& v : triangle) {
            // Captured positions still carry the view translation; adding 50 and 200 undoes it,
            // turning (-25, -50, -202) into the corner (-25, 0, -2).
            const float object[3] = {v.position[0], v.position[1] + 50, v.position[2] + 200};
            for (const auto& corner : corners)
                if (feedback::near3(object, corner + 2, 0.01f)) {
                    EXPECT_FLOAT_EQ(v.tex[0], corner[0]);
                    EXPECT_FLOAT_EQ(v.tex[1], corner[1]);
                    ++found;
                }
            EXPECT_EQ(v.colour[3], 1);
        }
    // Two triangles have six vertices, and one lying off every corner would leave the count short.
    EXPECT_EQ(found, 6);
    GLboolean blend;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_FALSE(blend);
    GLint texture;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(texture, 0);
}
