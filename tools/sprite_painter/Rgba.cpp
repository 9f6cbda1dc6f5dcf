/*
 * Mixes colours and reads them from hex text. Parse checks the length and the hash sign, then
 * HexByte and HexDigit turn each pair of digits into a float.
 */
#include "tools/sprite_painter/Rgba.h"

#include <algorithm>

namespace sprite_painter {
namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Needs two characters, which the length check in Parse ensures. "80" gives 8 * 16 + 0 = 128, or
// about 0.502.
std::optional<float> HexByte(std::string_view two) {
  auto high = HexDigit(two[0]), low = HexDigit(two[1]);
  if (!high || !low) return std::nullopt;
  return static_cast<float>(*high * 16 + *low) / 255.f;
}

}  // namespace

Rgba Rgba::Shade(float amount) const {
  // The target carries this colour's alpha, so mixing towards it leaves the alpha unchanged.
  Rgba target = amount >= 0 ? White(a) : Black(a);
  return Mix(*this, target, std::min(1.f, amount >= 0 ? amount : -amount));
}

Rgba Rgba::Mix(Rgba from, Rgba to, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

std::optional<Rgba> Rgba::Parse(std::string_view hex) {
  if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#') return std::nullopt;
  auto r = HexByte(hex.substr(1, 2)), g = HexByte(hex.substr(3, 2)), b = HexByte(hex.substr(5, 2));
  // Six digits mean an opaque colour.
  std::optional<float> a = 1.f;
  if (hex.size() == 9) a = HexByte(hex.substr(7, 2));
  if (!r || !g || !b || !a) return std::nullopt;
  return Rgba{*r, *g, *b, *a};
}

}  // namespace sprite_painter
