#pragma once
// A set of physics layers as a 32-bit mask: bit i stands for layer i. Queries take a mask and
// only see colliders whose layer is in it. Masks are built from layer indices here, or from layer
// names through PhysicsLayers::GetMask / Physics2D::GetMask, which know the names.

#include <cstdint>

namespace engine {

struct LayerMask {
  static constexpr int kMaxLayers = 32;

  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

  static constexpr LayerMask Nothing() { return LayerMask(0u); }
  static constexpr LayerMask Everything() { return LayerMask(~0u); }
  // The mask of one layer; an index outside [0, 32) (such as the -1 of an unknown name) gives
  // the empty mask, so a bad name makes a query find nothing rather than everything.
  static constexpr LayerMask FromLayer(int layer) {
    return IsValidLayer(layer) ? LayerMask(1u << layer) : Nothing();
  }
  static constexpr bool IsValidLayer(int layer) { return layer >= 0 && layer < kMaxLayers; }

  constexpr bool Contains(int layer) const {
    return IsValidLayer(layer) && (value & (1u << layer)) != 0;
  }
  constexpr bool IsEmpty() const { return value == 0; }

  constexpr LayerMask operator|(LayerMask other) const { return LayerMask(value | other.value); }
  constexpr LayerMask operator&(LayerMask other) const { return LayerMask(value & other.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  LayerMask& operator|=(LayerMask other) {
    value |= other.value;
    return *this;
  }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
