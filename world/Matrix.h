// Matrix and vector utilities. A Matrix is 16 floats, element index = 4 * column + row
// (the order glMultMatrixf takes); points are column vectors (x, y, z, 1).
#pragma once

using Matrix = float[16];

void idMatrix(Matrix m);
// NOTE: source first, destination second.
void copyMatrix(const Matrix source, Matrix destination);
// out = the product that applies a first, then b (b * a for column vectors). out must not alias a or b.
void multMatrix(const Matrix a, const Matrix b, Matrix out);
void transMatrix(Matrix m, float x, float y, float z);
// Rotation by angle (radians) about 'X', 'Y' or 'Z' (either case). 'Y' matches glRotatef's sense,
// 'X' and 'Z' rotate the other way. Any other letter prints "Bad axis to rotMatrix" and gives identity.
void rotMatrix(Matrix m, char axis, float angle);
// Replaces m's rotation with a turn by angle (radians) about y, as rotMatrix gives it; the translation stays.
void setTurnY(Matrix m, float angle);
void transformPoint(const Matrix m, float x, float y, float z, float& outX, float& outY, float& outZ);
// In-place Gauss-Jordan inversion with full pivoting. Returns false on a singular matrix
// (printing the GAUSSJ messages when verbose); the matrix then holds whatever elimination left.
bool gaussj(Matrix m, int verbose);

void crossProduct(float ax, float ay, float az, float bx, float by, float bz,
                  float& outX, float& outY, float& outZ);
void scaleVec(float v[3], float s);
// Leaves vectors shorter than 0.00001 unchanged.
void normalizeVec(float v[3]);
