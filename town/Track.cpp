// The track's spline, its sample table and its three drawing styles (Train::drawTrack).
#include "town/Track.h"
#include <cmath>
#include "town/Train.h"
#include "world/GL.h"

// Runs a closed cardinal spline through the control points, samples it into a table and draws the
// track as straight pieces between samples. Train::drawTrack rebuilds the table on each call
// before drawing from it: trackPoint supplies the positions, and a record's heading and pitch come
// from the step to the record after it. With N pieces per segment, segment i starts at record N *
// i and shares its last record with the start of the next segment.
static const double radiansToDegrees = 180.0 / M_PI;

// The weights cancel so that t = 0 returns p1 and t = 1 returns p2. The outer points only shape
// the end tangents, s * (p2 - p0) and s * (p3 - p1), so adjoining segments meet without a kink.
float cardinalSpline(float t, float s, float p0, float p1, float p2, float p3)
{
    const float t2 = t * t, t3 = t2 * t;
    return p1 + t * s * (p2 - p0) + t2 * (2 * s * p0 + (s - 3) * p1 + (3 - 2 * s) * p2 - s * p3) +
           t3 * (-s * p0 + (2 - s) * p1 + (s - 2) * p2 + s * p3);
}

// Segment first runs from control point first + 1 to first + 2, with later indices wrapping to
// close the loop. first itself is not wrapped, so it must lie in 0..n - 1.
Point3 trackPoint(const std::vector<Point3>& controlPoints, int first, float t)
{
    const size_t n = controlPoints.size();
    const Point3& p0 = controlPoints[first];
    const Point3& p1 = controlPoints[(first + 1) % n];
    const Point3& p2 = controlPoints[(first + 2) % n];
    const Point3& p3 = controlPoints[(first + 3) % n];
    const float tension = 0.8f;
    return Point3(cardinalSpline(t, tension, p0.x, p1.x, p2.x, p3.x), cardinalSpline(t, tension, p0.y, p1.y, p2.y, p3.y),
                  cardinalSpline(t, tension, p0.z, p1.z, p2.z, p3.z));
}

// acos of a ratio that rounding may push a hair past +-1.
static double safeAcos(double ratio)
{
    if (ratio > 1)
        ratio = 1;
    if (ratio < -1)
        ratio = -1;
    return std::acos(ratio);
}

void buildTrackSamples(const std::vector<Point3>& controlPoints, int samplesPerSegment,
                       std::vector<TrackSample>& samples)
{
    const int n = static_cast<int>(controlPoints.size());
    const int N = samplesPerSegment;
    const float step = 1.0f / N;
    samples.assign(static_cast<size_t>(n) * (N + 1), TrackSample{0, 0, 0, 0, 0, 0});
    if (n == 0)
        return;

    for (int i = 0; i < n; ++i) {
        const int base = N * i;
        for (int l = 0; l <= N; ++l) {
            const Point3 p = trackPoint(controlPoints, i, l * step);
            TrackSample& r = samples[base + l];
            r.x = p.x;
            r.y = p.y;
            r.z = p.z;
        }
        // NOTE: at m = N the next record still holds the zero position; the shared record's heading
        // is rewritten when the next segment runs, and the very last one is never used.
        for (int m = 0; m <= N; ++m) {
            const int a = base + m, b = a + 1;
            TrackSample& ra = samples[a];
            const TrackSample& rb = samples[b];
            const float dx = rb.x - ra.x, dy = rb.y - ra.y, dz = rb.z - ra.z;
            const float horizontal = std::sqrt(dx * dx + dz * dz);
            // acos gives only 0 to 180, so dz supplies the sign: a step along +x has heading 0,
            // along -z 90 and along +z -90, matching glRotatef about +y.
            float heading = static_cast<float>(safeAcos(dx / horizontal) * radiansToDegrees);
            if (dz > 0)
                heading = -heading;
            ra.heading = heading;
            const Point3 pa(ra.x, ra.y, ra.z), pb(rb.x, rb.y, rb.z);
            // A level step has ratio 0, so acos gives 90 and the pitch is 0; a ratio of 0.5 gives
            // 60 - 90 = -30.
            ra.pitch = static_cast<float>(safeAcos(dy / pa.distXY(pb)) * radiansToDegrees - 90.0);
            if (m > 0) {
                const TrackSample& previous = samples[a - 1];
                ra.length = Point3(previous.x, previous.y, previous.z).dist3(pa);
            } else {
                // This also replaces the length that the previous segment stored in the shared
                // record at its m = N.
                ra.length = 0;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing primitives

void drawTube(TrackSample s0, TrackSample s1, float w)
{
    // Ring angles of 30 degrees; cos 30 = sqrt(3) / 2.
    const float c30 = static_cast<float>(std::sqrt(3.0) * 0.5);
    const float cosTheta[12] = {1, c30, 0.5f, 0, -0.5f, -c30, -1, -c30, -0.5f, 0, 0.5f, c30};
    const float sinTheta[12] = {0, 0.5f, c30, 1, c30, 0.5f, 0, -0.5f, -c30, -1, -c30, -0.5f};
    const double toRadians = M_PI / 180.0;
    // (sin, 0, cos) of the heading points horizontally across the track, so both rings stand
    // upright whatever the pitch.
    const float side0x = static_cast<float>(std::sin(s0.heading * toRadians));
    const float side0z = static_cast<float>(std::cos(s0.heading * toRadians));
    const float side1x = static_cast<float>(std::sin(s1.heading * toRadians));
    const float side1z = static_cast<float>(std::cos(s1.heading * toRadians));

    // Both rings relative to s0: near[] around s0, far[] around s1.
    float near[12][3], far[12][3];
    const float dx = s1.x - s0.x, dy = s1.y - s0.y, dz = s1.z - s0.z;
    for (int j = 0; j < 12; ++j) {
        near[j][0] = -w * sinTheta[j] * side0x;
        near[j][1] = w * cosTheta[j];
        near[j][2] = -w * sinTheta[j] * side0z;
        far[j][0] = dx - w * sinTheta[j] * side1x;
        far[j][1] = dy + w * cosTheta[j];
        far[j][2] = dz - w * sinTheta[j] * side1z;
    }

    glPushMatrix();
        glTranslatef(s0.x, s0.y, s0.z);
        const int order[12] = {0, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        for (int j : order) {
            const int previous = (j + 11) % 12;
            glBegin(GL_POLYGON);
            glVertex3fv(far[j]);
            glVertex3fv(near[j]);
            glVertex3fv(near[previous]);
            glVertex3fv(far[previous]);
            glEnd();
        }
    glPopMatrix();
}

void drawDrum(Point3 p, float heading, float pitch)
{
    glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        glRotatef(heading, 0, 1, 0);
        // Pitch turns about the cylinder's own axis, so it rolls the drum without tilting it.
        glRotatef(pitch, 0, 0, 1);
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricTexture(quadric, GL_TRUE);
        gluCylinder(quadric, 6, 6, 4, 12, 4);   // along local +z, 0 to 4
        gluDeleteQuadric(quadric);
    glPopMatrix();
}

// ---------------------------------------------------------------------------------------------
// Train::drawTrack

void Train::drawTrack()
{
    glColor3ub(0, 0, 0);   // whatever the style
    // Runs before the style check, so the table is rebuilt even when style 1 draws nothing.
    buildTrackSamples(controlPoints, samplesPerSegment, samples);
    const int n = static_cast<int>(controlPoints.size());
    const int N = samplesPerSegment;
    if (trackStyle == 1 || n == 0)
        return;

    for (int j = 0; j < n; ++j) {
        const int base = N * j;
        // The last piece of a segment ends at the first record of the following one.
        auto next = [&](int k) -> const TrackSample& {
            // The last segment wraps to record 0 to close the loop: with n = 4 and N = 10, j = 3
            // and k = 9 give samples[0], not samples[40].
            return k < N - 1 ? samples[base + k + 1] : samples[N * ((j + 1) % n)];
        };
        if (trackStyle == 0) {
            for (int k = 0; k < N; ++k) {
                glColor3ub(0, 0, 0);
                drawTube(samples[base + k], next(k), 2.0f);
            }
        } else {
            // NOTE: record base lies at control point j + 1, so the drum takes the heading found
            // one control point further on.
            glColor3ub(240, 240, 30);
            drawDrum(controlPoints[j], samples[base].heading, samples[base].pitch);
            const int ringSpacing = N / 4;
            for (int k = 0; k < N; ++k) {
                // With N = 10 the spacing is 2, so pieces 0, 2, 4, 6 and 8 are drawn. N below 4
                // gives spacing 0; the first test then prevents a modulo by zero and every piece
                // is drawn.
                if (ringSpacing != 0 && k % ringSpacing != 0)
                    continue;
                glColor3ub(64, 190, 251);
                drawTube(samples[base + k], next(k), 4.0f);
            }
        }
    }
}
