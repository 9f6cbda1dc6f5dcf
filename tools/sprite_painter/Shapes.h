#pragma once
// Signed distances (in pixels, negative inside) of the shapes the sprites are made of. Each is a
// plain function of a point, so shapes combine with Union / Intersect / Subtract and the canvas
// anti-aliases every edge the same way.

#include <vector>

namespace sprite_painter {

struct Point {
  float x = 0, y = 0;
};

namespace shapes {

float Circle(Point p, Point centre, float radius);
// The band between two radii round a centre.
float Annulus(Point p, Point centre, float inner, float outer);
// An axis-aligned box with rounded corners, given by its centre and half sizes.
float RoundedBox(Point p, Point centre, float halfWidth, float halfHeight, float cornerRadius);
// A straight stroke of the given half width between two points, with round ends.
float Segment(Point p, Point a, Point b, float halfWidth);
// A convex or concave polygon (points in order).
float Polygon(Point p, const std::vector<Point>& corners);
// The part of the plane inside the angle from `fromDegrees` to `toDegrees` (counterclockwise, 0
// pointing right) seen from `centre`; used to cut an annulus into an arc.
float Wedge(Point p, Point centre, float fromDegrees, float toDegrees);

inline float Union(float a, float b) { return a < b ? a : b; }
inline float Intersect(float a, float b) { return a > b ? a : b; }
inline float Subtract(float from, float cut) { return Intersect(from, -cut); }

}  // namespace shapes
}  // namespace sprite_painter
