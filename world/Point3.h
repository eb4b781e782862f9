// A point of three floats with its three distances (all in single precision, d = this - other).
#pragma once
#include <cmath>

struct Point3 {
    float x = 0, y = 0, z = 0;

    Point3() = default;
    Point3(float x, float y, float z) : x(x), y(y), z(z) {}

    float dist3(const Point3& o) const {
        float dx = x - o.x, dy = y - o.y, dz = z - o.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // z ignored
    float distXY(const Point3& o) const {
        float dx = x - o.x, dy = y - o.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // y ignored
    float distXZ(const Point3& o) const {
        float dx = x - o.x, dz = z - o.z;
        return std::sqrt(dx * dx + dz * dz);
    }
};
