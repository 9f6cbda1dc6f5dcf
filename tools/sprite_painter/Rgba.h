#pragma once
// A colour of four floats from 0 to 1 with straight alpha, and the colour arithmetic the
// painter's recipes use (mixing, lightening, darkening, parsing "#rrggbb" / "#rrggbbaa").

#include <optional>
#include <string_view>

namespace sprite_painter {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;

  Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Towards white (amount > 0) or black (amount < 0) by |amount|, keeping the alpha.
  Rgba Shade(float amount) const;
  static Rgba Mix(Rgba from, Rgba to, float t);
  static Rgba White(float alpha = 1) { return {1, 1, 1, alpha}; }
  static Rgba Black(float alpha = 1) { return {0, 0, 0, alpha}; }

  // "#rrggbb" or "#rrggbbaa"; none for anything else.
  static std::optional<Rgba> Parse(std::string_view hex);
};

}  // namespace sprite_painter
