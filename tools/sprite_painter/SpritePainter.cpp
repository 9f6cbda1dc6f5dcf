/*
 * Draws each sprite as a stack of layers on a Canvas, later layers covering earlier ones. A shape
 * is a function giving the signed distance in pixels from its edge, negative inside, and a layer's
 * colour is either constant or computed per pixel; y grows upwards. Tiles share PaintSlab and
 * PaintLane, and three of the icons share PaintBadge, which takes the glyph as a distance
 * function. Nothing is random: even the background's lights follow from the world's first level,
 * so the same recipe gives the same picture.
 */
#include "tools/sprite_painter/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/sprite_painter/Shapes.h"

namespace sprite_painter {
namespace {

namespace sh = shapes;
constexpr float kPi = std::numbers::pi_v<float>;

// An eased step from 0 to 1, flat at both ends and clamped outside them; Smooth(0, 1, 0.25) is
// 0.15625. The edges must differ, since their difference is the divisor.
float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The tile's slab: a dark outline, a body lighter towards the middle and a bright rim inside the
// edge. All of it is the same at every quarter turn.
struct Slab {
  Point centre;
  // All in pixels; half is half the side length, measured to the outside of the outline.
  float half, corner, outline, rim;
};

// For 100 pixels: half 47, corner 15, outline 2.8 and rim 3. The slab therefore stops 3 pixels
// short of each side of the canvas.
Slab SlabOf(int pixels) {
  const float s = static_cast<float>(pixels);
  return {{s / 2, s / 2}, s * 0.47f, s * 0.15f, s * 0.028f, s * 0.03f};
}

// The outline is not drawn as a stroke: the whole slab is filled with the edge colour and a
// smaller box is laid on top, leaving a border visible.
void PaintSlab(Canvas& canvas, const Slab& slab, Rgba edge, Rgba body, Rgba rim) {
  auto outer = [slab](float x, float y) { return sh::RoundedBox({x, y}, slab.centre, slab.half, slab.half, slab.corner); };
  const float innerHalf = slab.half - slab.outline;
  // Taking the same amount off the corner radius as off the half size keeps the outline equally
  // wide round the corners.
  const float innerCorner = slab.corner - slab.outline;
  auto inner = [slab, innerHalf, innerCorner](float x, float y) {
    return sh::RoundedBox({x, y}, slab.centre, innerHalf, innerHalf, innerCorner);
  };
  canvas.Fill(outer, edge);
  canvas.Fill(inner, [slab, body](float x, float y) {
    // 1.41 is about the square root of 2, so r nears 1 towards the corners of the square and the
    // shading spreads over the whole body.
    const float r = Distance({x, y}, slab.centre) / (slab.half * 1.41f);
    return Rgba::Mix(body.Shade(0.10f), body.Shade(-0.06f), Smooth(0.f, 1.f, r));
  });
  const float rimWidth = slab.rim;
  canvas.Fill([inner, rimWidth](float x, float y) {
    const float d = inner(x, y);
    // The second term is negative only where d is above -rimWidth, so the two together leave a
    // band just inside the edge. With a width of 3, d = -1 gives -1 and -2, inside; d = -4 gives
    // -4 and 1, outside.
    return sh::Intersect(d, -d - rimWidth);
  }, rim);
}

// The lane: a pale band with a darker border and a soft groove along its middle. `across(x, y)`
// is the signed distance from the lane's centre line in pixels.
template <class Across>
void PaintLane(Canvas& canvas, const WorldScheme& world, int pixels, Across across) {
  const float s = static_cast<float>(pixels);
  // For 100 pixels the lane is 30 wide, with borders of 2.2 and a groove of 3.6. The dark layer
  // below reaches 1.2 further out on each side and must come first to show only there.
  const float half = s * 0.15f, border = s * 0.022f, groove = s * 0.018f;
  canvas.Fill([&](float x, float y) { return std::abs(across(x, y)) - half - s * 0.012f; }, Rgba::Black(0.22f));
  canvas.Fill([&](float x, float y) { return std::abs(across(x, y)) - half; }, world.laneEdge);
  canvas.Fill([&](float x, float y) { return std::abs(across(x, y)) - (half - border); },
              [&](float x, float y) {
                const float t = std::abs(across(x, y)) / (half - border);
                return Rgba::Mix(world.lane, world.lane.Shade(-0.05f), t * t);
              });
  canvas.Fill([&](float x, float y) { return std::abs(across(x, y)) - groove; }, world.laneEdge.WithAlpha(0.45f));
}

void PaintTileSlab(Canvas& canvas, const WorldScheme& world, int pixels) {
  PaintSlab(canvas, SlabOf(pixels), world.tileEdge, world.tile, world.tileRim.WithAlpha(0.8f));
}

// A round badge with a lighter top, a dark outline and a white glyph with a soft shadow.
template <class Glyph>
Canvas PaintBadge(Rgba colour, int pixels, Glyph glyph) {
  Canvas canvas(pixels, pixels);
  const float s = static_cast<float>(pixels);
  const Point c{s / 2, s / 2};
  // The dark disc is larger than the badge and its centre lower, so it shows mostly below. For 100
  // pixels it reaches down to y = 1, the badge's outline to y = 4.
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, {c.x, c.y - s * 0.02f}, s * 0.47f); }, Rgba::Black(0.3f));
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, c, s * 0.46f); }, colour.Shade(-0.45f));
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, c, s * 0.42f); }, [&](float, float y) {
    // The fraction is 0 at the bottom of the inner disc and 1 at its top: for 100 pixels, (y - 8)
    // / 84.
    return Rgba::Mix(colour.Shade(-0.12f), colour.Shade(0.18f), (y - (c.y - s * 0.42f)) / (s * 0.84f));
  });
  canvas.Fill([&](float x, float y) { return sh::Annulus({x, y}, c, s * 0.385f, s * 0.42f); }, Rgba::White(0.28f));
  const float shadow = s * 0.022f;
  // Sampling the glyph higher up moves its picture down, so the shadow falls below the white glyph
  // painted next.
  canvas.Fill([&](float x, float y) { return glyph(x, y + shadow); }, Rgba::Black(0.3f));
  canvas.Fill([&](float x, float y) { return glyph(x, y); }, Rgba::White());
  return canvas;
}

// Offsets are fractions of the canvas from its centre, with fy upwards: At(100, 0.16, 0.22) is
// (66, 72).
Point At(float s, float fx, float fy) { return {s * (0.5f + fx), s * (0.5f + fy)}; }

// A deterministic sequence for the background's scattered lights.
struct Scatter {
  // Unsigned arithmetic wraps, so the sequence is the same on every platform.
  std::uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    // Only the top 24 bits are used, because a float holds 24 bits exactly. The result stays below
    // 1; converting all 32 bits could round up to 1.
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

}  // namespace

Canvas PaintStraightTile(const WorldScheme& world, int pixels) {
  Canvas canvas(pixels, pixels);
  PaintTileSlab(canvas, world, pixels);
  const float mid = static_cast<float>(pixels) / 2;
  PaintLane(canvas, world, pixels, [mid](float, float y) { return y - mid; });
  return canvas;
}

Canvas PaintBendTile(const WorldScheme& world, int pixels) {
  Canvas canvas(pixels, pixels);
  PaintTileSlab(canvas, world, pixels);
  // A quarter circle about the bottom-right corner through the middles of the bottom and right
  // edges.
  const float s = static_cast<float>(pixels);
  // Points at distance s / 2 from this corner lie on the centre line. For 100 pixels that includes
  // (50, 0) and (100, 50), the middles of two edges, where the arc crosses at a right angle and so
  // lines up with a straight tile's lane.
  const Point corner{s, 0};
  PaintLane(canvas, world, pixels, [corner, s](float x, float y) { return Distance({x, y}, corner) - s / 2; });
  return canvas;
}

Canvas PaintPortalTile(const WorldScheme& world, int pixels) {
  Canvas canvas(pixels, pixels);
  const Slab slab = SlabOf(pixels);
  PaintSlab(canvas, slab, world.tileEdge, world.tile.Shade(0.08f), world.portal.WithAlpha(0.9f));
  return canvas;
}

Canvas PaintLitTile(const WorldScheme& world, Rgba colour, int pixels) {
  Canvas canvas(pixels, pixels);
  const Slab slab = SlabOf(pixels);
  PaintSlab(canvas, slab, Rgba::Mix(world.tileEdge, colour.Shade(-0.5f), 0.5f), colour, Rgba::White(0.35f));
  // A small diamond in the middle, the same at every quarter turn.
  const float s = static_cast<float>(pixels);
  const Point c = slab.centre;
  // |dx| + |dy| grows by the square root of 2 per pixel straight out from a diamond's side; the
  // factor 0.7071 turns it back into pixels.
  auto diamond = [c](float x, float y, float size) { return (std::abs(x - c.x) + std::abs(y - c.y) - size) * 0.7071f; };
  canvas.Fill([&](float x, float y) { return diamond(x, y, s * 0.12f); }, colour.Shade(-0.18f).WithAlpha(0.55f));
  canvas.Fill([&](float x, float y) { return diamond(x, y, s * 0.075f); }, Rgba::White(0.7f));
  return canvas;
}

Canvas PaintFastIcon(const WorldScheme& world, int pixels) {
  const float s = static_cast<float>(pixels);
  return PaintBadge(world.fast, pixels, [s](float x, float y) {
    const Point p{x, y};
    const float w = s * 0.05f;
    // A distance larger than any on the canvas, so the first union simply takes the first segment.
    float d = 1e9f;
    // Two chevrons pointing right, each made of two strokes meeting at its tip. For 100 pixels
    // they span x from 31 to 47 and from 49 to 65, with y from 33 to 67.
    for (float dx : {-0.13f, 0.05f}) {
      d = sh::Union(d, sh::Segment(p, At(s, dx - 0.06f, 0.17f), At(s, dx + 0.1f, 0), w));
      d = sh::Union(d, sh::Segment(p, At(s, dx + 0.1f, 0), At(s, dx - 0.06f, -0.17f), w));
    }
    return d;
  });
}

Canvas PaintSlowIcon(const WorldScheme& world, int pixels) {
  const float s = static_cast<float>(pixels);
  return PaintBadge(world.slow, pixels, [s](float x, float y) {
    const Point p{x, y};
    // An hourglass: two bars and the two glasses meeting at the waist.
    float d = sh::Segment(p, At(s, -0.16f, 0.22f), At(s, 0.16f, 0.22f), s * 0.035f);
    d = sh::Union(d, sh::Segment(p, At(s, -0.16f, -0.22f), At(s, 0.16f, -0.22f), s * 0.035f));
    // The two glasses share the short edge from -0.025 to 0.025 at the centre height, so their
    // union has no gap at the waist.
    d = sh::Union(d, sh::Polygon(p, {At(s, -0.12f, 0.19f), At(s, 0.12f, 0.19f), At(s, 0.025f, 0), At(s, -0.025f, 0)}));
    d = sh::Union(d, sh::Polygon(p, {At(s, -0.025f, 0), At(s, 0.025f, 0), At(s, 0.12f, -0.19f), At(s, -0.12f, -0.19f)}));
    return d;
  });
}

Canvas PaintCameraIcon(const WorldScheme& world, int pixels) {
  const float s = static_cast<float>(pixels);
  return PaintBadge(world.camera, pixels, [s](float x, float y) {
    const Point p{x, y}, c{s / 2, s / 2};
    const float r = s * 0.2f;
    // Three quarters of a circle, from the top round the left to the right, with an arrowhead
    // pointing on round the turn.
    float arc = sh::Intersect(sh::Annulus(p, c, r - s * 0.045f, r + s * 0.045f), sh::Wedge(p, c, 90.f, 360.f));
    // The arc ends at 360 degrees, directly right of the centre, where a counter-clockwise turn
    // heads upwards. For 100 pixels the head's base runs from x = 58 to 82 at y = 51 and its tip
    // is at (70, 65).
    float head = sh::Polygon(p, {{c.x + r - s * 0.12f, c.y + s * 0.01f}, {c.x + r + s * 0.12f, c.y + s * 0.01f},
                                 {c.x + r, c.y + s * 0.15f}});
    return sh::Union(arc, head);
  });
}

Canvas PaintPortalIcon(const WorldScheme& world, int pixels) {
  Canvas canvas(pixels, pixels);
  const float s = static_cast<float>(pixels);
  const Point c{s / 2, s / 2};
  const float radius = s * 0.44f;
  const Rgba glow = world.portal;
  // A world with fewer than five lit colours uses its camera colour instead, so the index stays in
  // range.
  const Rgba outer = world.lit.size() > 4 ? world.lit[4] : world.camera;
  // A soft glow behind everything.
  canvas.Wash([&](float x, float y) {
    const float r = Distance({x, y}, c) / (s * 0.5f);
    return glow.WithAlpha(0.35f * (1 - Smooth(0.f, 1.f, r)));
  });
  // A deep hole with five bright arms winding in towards the middle; the icon spins, so the
  // arms show the turning.
  const Rgba deep = Rgba::Mix(world.tileEdge, world.camera.Shade(-0.5f), 0.4f);
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, c, radius); }, [&](float x, float y) {
    return Rgba::Mix(deep.Shade(-0.3f), deep.Shade(0.1f), Distance({x, y}, c) / radius);
  });
  constexpr float kArms = 5, kTwist = 0.9f;
  canvas.Fill([&](float x, float y) {
    const float dx = x - c.x, dy = y - c.y;
    // Kept at 1 or more because r is a divisor below.
    const float r = std::max(1.f, std::hypot(dx, dy));
    // The angle picks the arm and the radius adds the twist, 0.9 of a turn in phase from centre to
    // rim. kArms must be a whole number: atan2 jumps by a full turn at the left, and only a whole
    // multiple of that jump vanishes in the wrapping.
    const float phase = kArms * std::atan2(dy, dx) + kTwist * 2 * kPi * r / radius;
    // Brings the phase into -pi to pi, where 0 is the middle of the nearest arm.
    const float wrapped = std::remainder(phase, 2 * kPi);
    const float width = 1.3f * (1 - 0.45f * r / radius);
    // How fast the phase changes per pixel, from its parts around and along the radius. Dividing
    // by it turns an angle into pixels: for a 100-pixel icon at r = 22 the rate is about 0.26 and
    // the half width about 1.01, so an arm's middle lies some 3.9 pixels inside.
    const float perPixel = std::hypot(kArms / r, kTwist * 2 * kPi / radius);
    const float across = (std::abs(wrapped) - width) / perPixel;
    // Cuts the arms off near the rim and near the centre. The disc of radius 0.11 s painted later
    // hides their inner ends.
    return sh::Intersect(sh::Intersect(across, r - radius + s * 0.03f), s * 0.06f - r);
  }, [&](float x, float y) {
    const float t = Distance({x, y}, c) / radius;
    return Rgba::Mix(glow.Shade(0.5f), outer.Shade(0.15f), t * 1.1f);
  });
  canvas.Fill([&](float x, float y) { return sh::Annulus({x, y}, c, radius - s * 0.035f, radius); }, glow);
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, c, s * 0.11f); }, glow.Shade(0.2f));
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, c, s * 0.06f); }, Rgba::White());
  return canvas;
}

Canvas PaintDot(Rgba colour, int pixels) {
  Canvas canvas(pixels, pixels);
  const float s = static_cast<float>(pixels);
  const Point c{s / 2, s / 2};
  const float radius = s * 0.38f;
  canvas.Wash([&](float x, float y) {
    const float r = Distance({x, y}, c);
    // Full strength up to the dot's edge, then fading to nothing at the canvas side; the part
    // under the dot is covered by the next layer.
    return colour.WithAlpha(0.45f * (1 - Smooth(radius, s * 0.5f, r)));
  });
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, c, radius); }, Rgba::White(0.95f));
  const Point light{c.x - s * 0.1f, c.y + s * 0.1f};
  // Smaller than the white disc beneath by 0.04 s, which leaves a white border: 4 pixels for a
  // size of 100. The shading is centred on a point up and to the left, as if lit from there.
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, c, radius - s * 0.04f); }, [&](float x, float y) {
    return Rgba::Mix(colour.Shade(0.3f), colour.Shade(-0.2f), Distance({x, y}, light) / (radius * 1.4f));
  });
  canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, {c.x - s * 0.1f, c.y + s * 0.11f}, s * 0.075f); },
              Rgba::White(0.55f));
  return canvas;
}

Canvas PaintRing(int pixels) {
  Canvas canvas(pixels, pixels);
  const float s = static_cast<float>(pixels);
  const Point c{s / 2, s / 2};
  constexpr float kDashes = 12;
  const float inner = s * 0.44f, outer = s * 0.48f;
  canvas.Fill([&](float x, float y) {
    const float dx = x - c.x, dy = y - c.y;
    const float r = std::max(1.f, std::hypot(dx, dy));
    // Dashes with gaps between them, so that the ring's spin shows.
    const float phase = std::atan2(dy, dx) * kDashes / (2 * kPi);
    // Phase counts dash periods around the ring, so this runs from 0 at a gap's middle to 0.5 at a
    // dash's middle. The 12 must stay whole for the pattern to close where atan2 jumps.
    const float fromMiddle = std::abs(phase - std::round(phase));
    // Positive inside a gap, negative on a dash, scaled by the arc length of a period to give
    // pixels. A gap takes 0.32 of each 30-degree period, 9.6 degrees, and the dash the other 20.4.
    const float gap = (0.16f - fromMiddle) * (2 * kPi / kDashes) * r;
    return sh::Intersect(sh::Annulus({x, y}, c, inner, outer), gap);
  }, Rgba::White(0.92f));
  canvas.Fill([&](float x, float y) { return sh::Annulus({x, y}, c, s * 0.395f, s * 0.41f); }, Rgba::White(0.35f));
  return canvas;
}

Canvas PaintFlash(int pixels) {
  Canvas canvas(pixels, pixels);
  canvas.Wash([](float, float) { return Rgba::White(); });
  return canvas;
}

Canvas PaintBackground(const WorldScheme& world, PixelSize size) {
  Canvas canvas(size.width, size.height);
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  canvas.Wash([&](float, float y) { return Rgba::Mix(world.backgroundBottom, world.backgroundTop, Smooth(0.f, 1.f, y / h)); });
  // Soft out-of-focus lights in the world's tile colours.
  Scatter scatter{static_cast<std::uint32_t>(2166136261u ^ static_cast<std::uint32_t>(world.firstLevel * 7919))};
  for (int i = 0; i < 18; ++i) {
    // Braced initialisers are evaluated left to right, so x always takes the first number and y
    // the second. Each light uses four numbers in a fixed order; one more or fewer would shift all
    // the lights after it.
    const Point centre{scatter.Next() * w, scatter.Next() * h};
    const float radius = (0.05f + 0.17f * scatter.Next()) * w;
    const float strength = 0.05f + 0.07f * scatter.Next();
    // Colours repeat in turn when there are fewer than 18. The list must not be empty, as its size
    // is the divisor.
    const Rgba colour = world.lit[static_cast<size_t>(i) % world.lit.size()];
    canvas.Fill([&](float x, float y) { return sh::Circle({x, y}, centre, radius); }, [&](float x, float y) {
      return colour.WithAlpha(strength * (1 - 0.6f * Smooth(0.f, 1.f, Distance({x, y}, centre) / radius)));
    }, {static_cast<int>(centre.x - radius) - 2, static_cast<int>(centre.y - radius) - 2,
        static_cast<int>(centre.x + radius) + 3, static_cast<int>(centre.y + radius) + 3});
  }
  canvas.Wash([&](float x, float y) {
    const float dx = (x / w - 0.5f) * 2, dy = (y / h - 0.5f) * 2;
    // Darkens towards the corners. dx and dy run from -1 to 1, so the alpha is 0 around the
    // centre, about 0.22 at the middle of a side and about 0.44 in a corner.
    return Rgba::Black(0.45f * Smooth(0.5f, 1.5f, std::hypot(dx, dy)));
  });
  return canvas;
}

Canvas PaintButton(PixelSize size) {
  Canvas canvas(size.width, size.height);
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const float corner = std::min(w, h) * 0.24f, lip = h * 0.05f;
  const Point c{w / 2, h / 2};
  canvas.Fill([&](float x, float y) { return sh::RoundedBox({x, y}, c, w / 2 - 1, h / 2 - 1, corner); },
              Rgba{0.62f, 0.62f, 0.62f, 1});
  // Moving the centre up by half the lip and taking as much off the half height keeps the top edge
  // in place and raises only the bottom. For a height of 100 the grey base spans y from 1 to 99
  // and the face 6 to 99, so a 5-pixel lip shows below.
  canvas.Fill([&](float x, float y) { return sh::RoundedBox({x, y}, {c.x, c.y + lip / 2}, w / 2 - 1, h / 2 - 1 - lip / 2, corner); },
              [&](float, float y) { return Rgba::Mix(Rgba{0.86f, 0.86f, 0.86f, 1}, Rgba::White(), y / h); });
  canvas.Fill([&](float x, float y) {
    const float d = sh::RoundedBox({x, y}, {c.x, c.y + lip / 2}, w / 2 - 1 - h * 0.04f, h / 2 - 1 - lip / 2 - h * 0.04f, corner * 0.8f);
    // A thin band inside the face's edge, as in PaintSlab, kept only where y is above 0.55 h, so
    // the upper part alone catches the light.
    return sh::Intersect(sh::Intersect(d, -d - h * 0.02f), h * 0.55f - y);
  }, Rgba::White(0.6f));
  return canvas;
}

Canvas PaintPanel(PixelSize size) {
  Canvas canvas(size.width, size.height);
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const float corner = std::min(w, h) * 0.08f;
  const Point c{w / 2, h / 2};
  canvas.Fill([&](float x, float y) { return sh::RoundedBox({x, y}, c, w / 2 - 1, h / 2 - 1, corner); }, Rgba{0.8f, 0.8f, 0.8f, 1});
  // The border is a fixed 4 pixels whatever the panel's size, and the corner shrinks by the same
  // 4: a shorter side of 100 gives corners of 8 outside and 4 inside.
  canvas.Fill([&](float x, float y) { return sh::RoundedBox({x, y}, c, w / 2 - 5, h / 2 - 5, corner - 4); },
              [&](float, float y) { return Rgba::Mix(Rgba{0.93f, 0.93f, 0.93f, 1}, Rgba::White(), y / h); });
  return canvas;
}

}  // namespace sprite_painter
