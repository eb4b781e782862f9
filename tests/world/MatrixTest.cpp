// Matrix, vector and colour utilities.
#include <cctype>
#include <cmath>
#include <string>
#include <gtest/gtest.h>
#include "world/Color.h"
#include "world/Matrix.h"

// Checks the matrix, inversion, vector and colour helpers against values worked out by hand.
// Matrices are 16 floats with the translation in elements 12 to 14, and the tests compare them
// through one element-by-element helper, where a tolerance of 0 demands equal values. Functions
// that report trouble by printing are run with standard output captured, so the exact text is part
// of what is checked.
static void expectMatrixNear(const Matrix a, const Matrix b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

TEST(Matrix, MultMatrixAppliesFirstArgumentFirst)
{
    Matrix t, r, out;
    transMatrix(t, 1, 0, 0);
    rotMatrix(r, 'Y', static_cast<float>(M_PI / 2));
    // Moving first takes the origin to (1, 0, 0), and the quarter turn about Y then swings it to
    // (0, 0, -1). In the other order the origin would end at (1, 0, 0).
    multMatrix(t, r, out);
    float x, y, z;
    transformPoint(out, 0, 0, 0, x, y, z);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 0, 1e-6);
    EXPECT_NEAR(z, -1, 1e-6);
}

TEST(Matrix, RotMatrixAxesAndBadAxis)
{
    // 'Y' turns by +angle, 'X' and 'Z' by -angle (as OpenGL sees them); lower-case letters work too.
    const float s = static_cast<float>(std::sin(0.3)), c = static_cast<float>(std::cos(0.3));
    struct Case { char axis; Matrix expected; };
    const Case cases[] = {
        {'X', {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1}},
        {'Y', {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1}},
        {'Z', {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const Case& test : cases)
        for (char axis : {test.axis, static_cast<char>(std::tolower(test.axis))}) {
            SCOPED_TRACE(axis);
            Matrix m;
            rotMatrix(m, axis, 0.3f);
            expectMatrixNear(m, test.expected, 0);
        }

    Matrix m;
    testing::internal::CaptureStdout();
    // An unknown axis prints a message without a newline and still leaves a usable matrix, the
    // identity.
    rotMatrix(m, 'Q', 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad axis to rotMatrix");
    Matrix id;
    idMatrix(id);
    expectMatrixNear(m, id, 0);
}

TEST(Matrix, TransformPointOfOriginIsTranslation)
{
    Matrix m;
    rotMatrix(m, 'X', 0.7f);
    // At the origin the rotation part is multiplied by zero, so the translation must come through
    // exactly and no tolerance is needed.
    m[12] = 3; m[13] = -4; m[14] = 5;
    float x, y, z;
    transformPoint(m, 0, 0, 0, x, y, z);
    EXPECT_EQ(x, 3); EXPECT_EQ(y, -4); EXPECT_EQ(z, 5);
}

TEST(Gaussj, InvertsIdentityRotationAndGeneralMatrix)
{
    Matrix m, id;
    idMatrix(m);
    idMatrix(id);
    EXPECT_TRUE(gaussj(m, 1));
    expectMatrixNear(m, id, 0);

    Matrix r, minus;
    // The inverse of a rotation is the same rotation by the opposite angle, which gives an
    // expected result that does not rely on multMatrix.
    rotMatrix(r, 'Y', 0.8f);
    rotMatrix(minus, 'Y', -0.8f);
    EXPECT_TRUE(gaussj(r, 1));
    expectMatrixNear(r, minus);

    // A general matrix (rotation, translation and scale) times its inverse is the identity.
    Matrix a = {2, 0.5f, 0, 0, -1, 3, 0.25f, 0, 0, 1, 4, 0, 7, -2, 5, 1};
    Matrix inverse, product;
    // gaussj replaces its argument with the inverse, so a copy is inverted and the original is
    // kept for the product.
    copyMatrix(a, inverse);
    EXPECT_TRUE(gaussj(inverse, 0));
    multMatrix(a, inverse, product);
    expectMatrixNear(product, id, 1e-5f);
}

// The second argument controls only the printing: a singular matrix returns false either way.
TEST(Gaussj, SingularMatrixReportsOnlyWhenVerbose)
{
    const std::string one = "GAUSSJ: Singular Matrix-1\n", two = "GAUSSJ: Singular Matrix-2";
    const std::string fourOnes = one + one + one + one;
    struct Case { const char* label; Matrix m; std::string verbose; };
    const Case cases[] = {
        {"zero row", {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 0, 0, 1}, two},
        // The zero pivot fills the matrix with NaN; later steps find no pivot and reuse the last column.
        {"all zero", {0}, two + fourOnes + two + fourOnes},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        // Each run needs its own copy, since a failed inversion may leave its matrix altered.
        Matrix loud, quiet;
        copyMatrix(test.m, loud);
        copyMatrix(test.m, quiet);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(gaussj(loud, 1));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), test.verbose);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(gaussj(quiet, 0));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(Vector, NormalizeLeavesTinyVectorsAndCrossProduct)
{
    float zero[3] = {0, 0, 0};
    normalizeVec(zero);
    EXPECT_EQ(zero[0], 0); EXPECT_EQ(zero[1], 0); EXPECT_EQ(zero[2], 0);
    // A length of 0.000005 counts as too short to normalize, so the vector must come back
    // unchanged rather than scaled up to length 1.
    float tiny[3] = {0.000005f, 0, 0};
    normalizeVec(tiny);
    EXPECT_EQ(tiny[0], 0.000005f);
    // The length is 5, so the components become 3/5 and 4/5.
    float v[3] = {3, 0, 4};
    normalizeVec(v);
    EXPECT_FLOAT_EQ(v[0], 0.6f);
    EXPECT_FLOAT_EQ(v[2], 0.8f);

    float x, y, z;
    crossProduct(1, 0, 0, 0, 1, 0, x, y, z);
    EXPECT_EQ(x, 0); EXPECT_EQ(y, 0); EXPECT_EQ(z, 1);
}

TEST(Color, ComponentsAboveOneAreTakenAsBytes)
{
    Color c(0, 0, 0, 1);
    // The rule is applied to each component separately: 255 becomes 1, 2 becomes 2/255 and 0.5
    // stays. A value of exactly 1 is not above one, so it means full intensity and not the byte 1.
    c.set(255, 1, 2, 0.5f);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 1);
    EXPECT_FLOAT_EQ(c.b, 2 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // The constructor converts in the same way as set.
    Color ground(0, 84, 24, 1);
    EXPECT_FLOAT_EQ(ground.g, 84 / 255.0f);
    EXPECT_EQ(ground.data()[3], 1.0f);
}
