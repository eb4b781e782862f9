// Immediate-mode drawing helpers and small vector arithmetic on three-float points.
#pragma once
#include "world/Matrix.h"

// One GL_POLYGON of |count| vertices given as x, y, z doubles. count > 0: vertices clockwise seen
// from the front; count < 0: counter-clockwise. Corner texture coordinates cycle (0,0),(1,0),(1,1),(0,1).
void polygon(int count, ...);
// Axis-aligned cube centred at (x, y, z) with edge length size, faces pointing outwards.
void cube(double x, double y, double z, double size);
// out = gluLookAt's matrix with up (0, 1, 0); leaves the current matrix as it was.
void lookAtMatrix(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, Matrix out);
// out = a x b scaled to unit length, unless its length is exactly 0.
void unitCross(float out[3], const float a[3], const float b[3]);
void subVec(float out[3], const float a[3], const float b[3]);
// Unit normal of triangle (i, j, k): (p_i - p_j) x (p_j - p_k).
void faceNormal3(float out[3], const float points[][3], int i, int j, int k);
// The same on records six floats apart whose first three floats are the position.
void faceNormal6(float out[3], const float records[][6], int i, int j, int k);
float deg2rad(float degrees);
