// Matrix and vector utilities (see Matrix.h for the conventions).
#include "world/Matrix.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

// Builds, multiplies and inverts 4x4 transforms held in plain float arrays, and does small vector
// arithmetic. Results go into arrays or references the caller supplies. The rotation builders
// start from the identity written here, so they overwrite the whole matrix.
void idMatrix(Matrix m)
{
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void copyMatrix(const Matrix source, Matrix destination)
{
    for (int i = 0; i < 16; ++i)
        destination[i] = source[i];
}

void multMatrix(const Matrix a, const Matrix b, Matrix out)
{
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) {
            // Column i of a is carried through b. With a shifting x by 1 and b scaling by 2,
            // out[12] is 1 * 2 = 2: shifted, then scaled. Writing out while a and b are still
            // being read is why they must be separate arrays.
            float sum = 0;
            for (int j = 0; j < 4; ++j)
                sum += a[4 * i + j] * b[4 * j + k];
            out[4 * i + k] = sum;
        }
}

void transMatrix(Matrix m, float x, float y, float z)
{
    idMatrix(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
}

void rotMatrix(Matrix m, char axis, float angle)
{
    idMatrix(m);
    float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    switch (std::toupper(static_cast<unsigned char>(axis))) {
    case 'X': m[5] = c; m[6] = -s; m[9] = s; m[10] = c; break;
    case 'Y': m[0] = c; m[2] = -s; m[8] = s; m[10] = c; break;
    case 'Z': m[0] = c; m[1] = -s; m[4] = s; m[5] = c; break;
    default: printf("Bad axis to rotMatrix"); break;
    }
}

void setTurnY(Matrix m, float angle)
{
    // rotMatrix resets all 16 elements, so the translation has to be saved first.
    const float kept[3] = {m[12], m[13], m[14]};
    rotMatrix(m, 'Y', angle);
    m[12] = kept[0];
    m[13] = kept[1];
    m[14] = kept[2];
}

void transformPoint(const Matrix m, float x, float y, float z, float& outX, float& outY, float& outZ)
{
    // The inputs are copies, so the outputs may be the same variables. The bottom row is not read
    // and there is no division by w.
    outX = m[0] * x + m[4] * y + m[8] * z + m[12];
    outY = m[1] * x + m[5] * y + m[9] * z + m[13];
    outZ = m[2] * x + m[6] * y + m[10] * z + m[14];
}

// NOTE: the 16 floats are taken as four rows of four consecutive elements; inverting the array
// this way gives the inverse in either storage convention. Scratch arrays are static (not reentrant).
bool gaussj(Matrix m, int verbose)
{
    static int pivotUse[4], rowIndex[4], columnIndex[4];
    auto at = [m](int row, int column) -> float& { return m[4 * row + column]; };

    for (int j = 0; j < 4; ++j)
        pivotUse[j] = 0;
    bool result = true;
    int pivotRow = 0, pivotColumn = 0;   // carried over between steps on purpose

    for (int i = 0; i < 4; ++i) {
        // Starting at 0 and comparing with >= lets even an all-zero remainder yield a pivot, which
        // the zero test below then reports. Among equal sizes the last one found wins.
        float big = 0;
        for (int j = 0; j < 4; ++j) {
            if (pivotUse[j] == 1)
                continue;
            for (int k = 0; k < 4; ++k) {
                if (pivotUse[k] == 0) {
                    if (std::fabs(at(j, k)) >= big) {
                        big = std::fabs(at(j, k));
                        pivotRow = j;
                        pivotColumn = k;
                    }
                } else if (pivotUse[k] > 1) {
                    if (verbose)
                        printf("GAUSSJ: Singular Matrix-1\n");
                    result = false;
                }
            }
        }
        // If no entry passed the comparison, as with NaNs, the previous pivot is counted again; a
        // count of 2 makes the next sweep report a singular matrix.
        ++pivotUse[pivotColumn];
        if (pivotRow != pivotColumn)
            for (int l = 0; l < 4; ++l)
                std::swap(at(pivotRow, l), at(pivotColumn, l));
        // Only rows were swapped to bring the pivot onto the diagonal, so the swap is recorded for
        // the column reordering at the end.
        rowIndex[i] = pivotRow;
        columnIndex[i] = pivotColumn;
        const int col = pivotColumn;
        if (at(col, col) == 0.0f) {
            if (verbose)
                printf("GAUSSJ: Singular Matrix-2");
            result = false;
        }
        float inverse = 1.0f / at(col, col);
        // The inverse grows in place of the eliminated column: a pivot of 4 becomes 1 * 0.25 =
        // 0.25, and below, a row with factor 2 gets 0 - 0.25 * 2 = -0.5 there.
        at(col, col) = 1.0f;
        for (int l = 0; l < 4; ++l)
            at(col, l) *= inverse;
        for (int r = 0; r < 4; ++r) {
            if (r == col)
                continue;
            float f = at(r, col);
            at(r, col) = 0;
            for (int l = 0; l < 4; ++l)
                at(r, l) -= at(col, l) * f;
        }
    }
    // The row swaps left the inverse's columns permuted; undoing them last to first restores the
    // order.
    for (int l = 3; l >= 0; --l)
        if (rowIndex[l] != columnIndex[l])
            for (int k = 0; k < 4; ++k)
                std::swap(at(k, rowIndex[l]), at(k, columnIndex[l]));
    return result;
}

void crossProduct(float ax, float ay, float az, float bx, float by, float bz,
                  float& outX, float& outY, float& outZ)
{
    outX = ay * bz - az * by;
    outY = az * bx - ax * bz;
    outZ = ax * by - ay * bx;
}

void scaleVec(float v[3], float s)
{
    v[0] *= s;
    v[1] *= s;
    v[2] *= s;
}

void normalizeVec(float v[3])
{
    float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Keeps the division away from zero. A vector (3, 0, 4) has length 5 and becomes (0.6, 0,
    // 0.8).
    if (length < 0.00001f)
        return;
    scaleVec(v, 1.0f / length);
}
