#pragma once
// Easing curves for user-interface transitions: each maps the linear progress t in [0, 1] to the
// eased progress (0 at t = 0, 1 at t = 1). Values of t outside [0, 1] are clamped first.

namespace engine {

enum class Ease {
  Linear,
  InQuad,     // starts slow
  OutQuad,    // ends slow
  InOutQuad,  // slow at both ends
  OutBack,    // overshoots a little past 1, then settles (a "pop" for dialogs)
  Step,       // holds 0 until t reaches 1
};

float ApplyEase(Ease ease, float t);

}  // namespace engine
