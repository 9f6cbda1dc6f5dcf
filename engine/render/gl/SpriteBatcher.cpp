/*
 * Appends quads and trail strips to one shared pair of vertex and index vectors, and cuts the
 * indices into batches wherever the shader, space or texture changes. Each drawing method works
 * out its corners, colours and texture rectangle, selects a batch with UseBatch, then appends
 * geometry. That order matters because the append adds its index count to whichever batch is last.
 * Indices are absolute positions in the shared vertex vector, so vertices and indices must be
 * cleared together. Call order is drawing order.
 */
#include "engine/render/gl/SpriteBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Material.h"
#include "engine/render/ShaderProperties.h"
#include "engine/render/Texture.h"
#include "engine/ui/NineSlice.h"

namespace engine {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(math::Clamp01(channel) * 255.f));
}

void StoreColor(Color color, std::uint8_t (&out)[4]) {
  out[0] = ToByte(color.r);
  out[1] = ToByte(color.g);
  out[2] = ToByte(color.b);
  out[3] = ToByte(color.a);
}

// Texture coordinates of the quad corners, in Sprite::LocalCorners order.
std::array<Vec2, 4> CornerUvs(const SpriteUv& uv) {
  return {Vec2{uv.uLeft, uv.vBottom}, Vec2{uv.uRight, uv.vBottom}, Vec2{uv.uRight, uv.vTop},
          Vec2{uv.uLeft, uv.vTop}};
}

// Moves every corner `grow` away from the quad's centre (in position and texture space), so that
// an outline drawn outside the sprite's rectangle has room.
void GrowQuad(std::array<Vec2, 4>& positions, std::array<Vec2, 4>& uvs, Vec2 growPosition, Vec2 growUv) {
  Vec2 centre;
  for (const Vec2& p : positions) centre += p * 0.25f;
  // Reads the edges back from the corners, so `uvs` must be in CornerUvs order: 0 is bottom-left,
  // 1 bottom-right, 2 top-right. Subtracting at the left and top and adding at the right and
  // bottom moves outward when uLeft < uRight and vTop < vBottom.
  const SpriteUv grownUv{uvs[0].x - growUv.x, uvs[1].x + growUv.x, uvs[2].y - growUv.y, uvs[0].y + growUv.y};
  for (Vec2& p : positions) {
    // The side of the centre decides the direction, not the corner's index, so corners mirrored by
    // a flip still move outward.
    p.x += p.x >= centre.x ? growPosition.x : -growPosition.x;
    p.y += p.y >= centre.y ? growPosition.y : -growPosition.y;
  }
  uvs = CornerUvs(grownUv);
}

// Runs round the rectangle from its lowest x and y, in the same order as CornerUvs, so r.y is
// paired with vBottom and the image stands upright with y pointing up.
std::array<Vec2, 4> RectCorners(const ScreenRect& r) {
  return {Vec2{r.x, r.y}, Vec2{r.x + r.width, r.y}, Vec2{r.x + r.width, r.y + r.height}, Vec2{r.x, r.y + r.height}};
}

void RotateAbout(std::array<Vec2, 4>& positions, Vec2 centre, float degrees) {
  // Unrotated quads leave here with their coordinates untouched by rounding in the arithmetic
  // below.
  if (degrees == 0) return;
  const float radians = degrees * math::kDeg2Rad;
  const float c = std::cos(radians), s = std::sin(radians);
  for (Vec2& p : positions) {
    const Vec2 d = p - centre;
    // With y up, positive degrees turn counterclockwise: at 90 degrees an offset of (1, 0) becomes
    // (0, 1).
    p = centre + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
  }
}

}  // namespace

SpriteShader SpriteShaderForName(std::string_view shaderName) {
  if (shaderName == shader_name::kSpritesShine) return SpriteShader::Shine;
  if (shaderName == shader_name::kSpritesOutline) return SpriteShader::Outline;
  return SpriteShader::Default;
}

void SpriteBatcher::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

void SpriteBatcher::AddDrawList(const DrawList& list) {
  if (!list.hasCamera) return;
  for (const DrawCommand& command : list.commands) {
    if (command.kind == DrawKind::Sprite) {
      AddSprite(command);
    } else if (command.trail >= 0 && static_cast<size_t>(command.trail) < list.trails.size()) {
      AddTrail(list.trails[static_cast<size_t>(command.trail)], command);
    }
  }
}

void SpriteBatcher::AddSprite(const DrawCommand& command) {
  const Sprite* sprite = command.sprite.get();
  // A sprite without a texture draws nothing here, whereas AddScreenQuad falls back to a solid
  // quad.
  if (!sprite || !sprite->texture()) return;
  const SpriteShader shader =
      SpriteShaderForName(command.material ? std::string_view(command.material->shader()) : std::string_view{});
  QuadStyle style;
  style.color = Multiply(command.color, command.properties.GetColor(shader_property::kColor));
  // Keeps the rectangle as it was before any growth: the outline shader treats samples outside it
  // as transparent, which stops the added border from showing neighbouring parts of the texture.
  style.rect = sprite->uv();

  std::array<Vec2, 4> positions = sprite->LocalCorners(command.flipX, command.flipY);
  std::array<Vec2, 4> uvs = CornerUvs(style.rect);
  if (shader == SpriteShader::Shine) {
    style.shininess = command.properties.GetFloat(shader_property::kShininess);
  } else if (shader == SpriteShader::Outline) {
    // A negative width counts as 0, which neither grows the quad nor draws a border.
    const float width = std::max(0.f, command.properties.GetFloat(shader_property::kOutline));
    style.outlineTexels = width;
    style.outlineColor = command.properties.GetColor(shader_property::kOutlineColor);
    if (width > 0) {
      const Texture& texture = *sprite->texture();
      // Position and texture space must grow by the same number of texels or the image would be
      // rescaled. A width of 2 at 100 pixels per unit adds 0.02 units per side, and 2/256 in u on
      // a texture 256 wide.
      const float worldPerTexel = 1.f / sprite->pixelsPerUnit();
      GrowQuad(positions, uvs, {width * worldPerTexel, width * worldPerTexel},
               {width / static_cast<float>(texture.width()), width / static_cast<float>(texture.height())});
    }
  }
  // Growth works along the sprite's own axes, so the world transform has to come after it; the
  // border then turns and scales with the sprite.
  for (Vec2& p : positions) p = command.world.TransformPoint(Vec3(p)).xy();
  UseBatch(shader, DrawSpace::World, BatchTexture{sprite->texture().get(), false});
  AddQuad(positions, uvs, style);
}

void SpriteBatcher::AddTrail(const TrailStrip& strip, const DrawCommand& command) {
  const size_t count = strip.points.size();
  // Two points are the least that form a segment, and they also keep the division by count - 1
  // below from being by zero. Surplus widths or colours are ignored, missing ones drop the whole
  // trail.
  if (count < 2 || strip.widths.size() < count || strip.colors.size() < count) return;
  const Color materialColor = command.properties.GetColor(shader_property::kColor);
  UseBatch(SpriteShader::Default, DrawSpace::World, BatchTexture{});

  // Two vertices per point, offset along the strip's normal; a point that sits on its neighbour
  // keeps the previous normal so that the strip never folds.
  const auto first = static_cast<std::uint32_t>(vertices_.size());
  // Used until the first pair of distinct neighbours supplies a real direction.
  Vec2 normal{0, 1};
  QuadStyle style;
  for (size_t i = 0; i < count; ++i) {
    // Inner points take the direction from their previous to their next point, which smooths the
    // bend; the ends use their single neighbour. For (0,0), (1,0), (1,1) the middle direction is
    // (1,1), so its normal is about (-0.71, 0.71).
    const Vec2 before = strip.points[i == 0 ? 0 : i - 1].xy();
    const Vec2 after = strip.points[i + 1 < count ? i + 1 : i].xy();
    const Vec2 direction = after - before;
    if (const float length = direction.Length(); length > 1e-6f) normal = {-direction.y / length, direction.x / length};
    const Vec2 centre = strip.points[i].xy();
    const Vec2 offset = normal * (strip.widths[i] * 0.5f);
    style.color = Multiply(strip.colors[i], materialColor);
    const float u = static_cast<float>(i) / static_cast<float>(count - 1);
    vertices_.push_back(MakeVertex(centre + offset, {u, 0}, style));
    vertices_.push_back(MakeVertex(centre - offset, {u, 1}, style));
  }
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    // Vertices a and a + 1 are the two sides of point i, a + 2 and a + 3 those of the next point.
    // Neighbouring segments share vertices, so three points need 6 vertices and 12 indices.
    const std::uint32_t a = first + 2 * i;
    for (std::uint32_t index : {a, a + 1, a + 3, a, a + 3, a + 2}) indices_.push_back(index);
  }
  // The strip bypasses AddQuad, so it must extend the batch's count itself.
  batches_.back().indexCount += static_cast<std::uint32_t>(6 * (count - 1));
}

void SpriteBatcher::AddScreenQuad(const UiQuad& quad) {
  const ScreenRect& r = quad.rect;
  std::array<Vec2, 4> positions = RectCorners(r);
  RotateAbout(positions, {r.x + r.width / 2, r.y + r.height / 2}, quad.rotationDegrees);
  QuadStyle style;
  style.color = quad.color;
  const Sprite* sprite = quad.sprite.get();
  // Only a textured sprite with a border takes the sliced path, which selects its own batch; hence
  // the return before the UseBatch calls below.
  if (sprite && sprite->texture() && !quad.spriteBorder.empty()) {
    AddSlicedScreenQuad(quad, *sprite);
    return;
  }
  if (sprite && sprite->texture()) {
    style.rect = sprite->uv();
    UseBatch(SpriteShader::Default, DrawSpace::Screen, BatchTexture{sprite->texture().get(), false});
  } else {
    UseBatch(SpriteShader::Default, DrawSpace::Screen, BatchTexture{});
  }
  AddQuad(positions, CornerUvs(style.rect), style);
}

void SpriteBatcher::AddSlicedScreenQuad(const UiQuad& quad, const Sprite& sprite) {
  const ScreenRect& r = quad.rect;
  const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
  const SpriteUv uv = sprite.uv();
  QuadStyle style;
  style.color = quad.color;
  UseBatch(SpriteShader::Default, DrawSpace::Screen, BatchTexture{sprite.texture().get(), false});
  const Vec2 size{sprite.rect().width, sprite.rect().height};
  for (const NineSlicePiece& piece : NineSlice::Pieces(r, quad.screenBorder, size, quad.spriteBorder, uv.uLeft,
                                                       uv.uRight, uv.vTop, uv.vBottom)) {
    // Pieces with no area, such as those of a zero-width border, would only add useless vertices.
    if (piece.rect.width <= 0 || piece.rect.height <= 0) continue;
    std::array<Vec2, 4> positions = RectCorners(piece.rect);
    // Every piece turns about the whole quad's centre, so the pieces stay joined.
    RotateAbout(positions, centre, quad.rotationDegrees);
    const SpriteUv pieceUv{piece.uLeft, piece.uRight, piece.vTop, piece.vBottom};
    // The shader clamps to the sprite's own rectangle: each piece stays in its own part of it.
    style.rect = pieceUv;
    AddQuad(positions, CornerUvs(pieceUv), style);
  }
}

// The caller passes the pivot because all glyphs of a label must turn about one point; turning
// each about its own centre would break up the line.
void SpriteBatcher::AddGlyph(const ScreenRect& r, const SpriteUv& uv, Color color, float rotationDegrees, Vec2 pivot) {
  QuadStyle style;
  style.color = color;
  style.rect = uv;
  std::array<Vec2, 4> positions = RectCorners(r);
  RotateAbout(positions, pivot, rotationDegrees);
  UseBatch(SpriteShader::Default, DrawSpace::Screen, BatchTexture{nullptr, true});
  AddQuad(positions, CornerUvs(uv), style);
}

// Compares with the last batch only, since joining an earlier one would change the drawing order:
// textures A, B, A give three batches.
void SpriteBatcher::UseBatch(SpriteShader shader, DrawSpace space, BatchTexture texture) {
  if (!batches_.empty()) {
    const SpriteBatch& last = batches_.back();
    if (last.shader == shader && last.space == space && last.texture == texture) return;
  }
  SpriteBatch batch;
  batch.shader = shader;
  batch.space = space;
  batch.texture = texture;
  // Starts at the current end of the indices, so the batches cover the index buffer in order
  // without overlapping.
  batch.firstIndex = static_cast<std::uint32_t>(indices_.size());
  batches_.push_back(batch);
}

void SpriteBatcher::AddQuad(const std::array<Vec2, 4>& positions, const std::array<Vec2, 4>& uvs,
                            const QuadStyle& style) {
  const auto first = static_cast<std::uint32_t>(vertices_.size());
  for (size_t i = 0; i < 4; ++i) vertices_.push_back(MakeVertex(positions[i], uvs[i], style));
  // Splits the quad along the diagonal from corner 0 to corner 2, which relies on the corners
  // running round the edge. With 16 vertices already stored, the indices are 16, 17, 18, 16, 18,
  // 19.
  for (std::uint32_t index : {first, first + 1, first + 2, first, first + 2, first + 3}) indices_.push_back(index);
  batches_.back().indexCount += 6;
}

// The style is repeated in every vertex rather than held per batch, so quads with different tints,
// shine or outlines can still share one draw call.
SpriteVertex SpriteBatcher::MakeVertex(Vec2 position, Vec2 uv, const QuadStyle& style) const {
  SpriteVertex v;
  v.x = position.x;
  v.y = position.y;
  v.u = uv.x;
  v.v = uv.y;
  StoreColor(style.color, v.color);
  v.shininess = style.shininess;
  v.outlineTexels = style.outlineTexels;
  // The shaders read this as xy = (uLeft, vTop) and zw = (uRight, vBottom), which is not the field
  // order used to build a SpriteUv.
  v.uvRect[0] = style.rect.uLeft;
  v.uvRect[1] = style.rect.vTop;
  v.uvRect[2] = style.rect.uRight;
  v.uvRect[3] = style.rect.vBottom;
  StoreColor(style.outlineColor, v.outlineColor);
  return v;
}

}  // namespace engine
