#include "engine/core/Random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Our own rejection sampling: std::uniform_int_distribution differs between standard libraries,
  // and seeded sequences must be the same everywhere.
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  std::uint32_t limit = UINT32_MAX - (UINT32_MAX % span);
  std::uint32_t draw;
  do draw = static_cast<std::uint32_t>(engine_());
  while (draw >= limit);
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) + draw % span);
}

float Random::Range(float minInclusive, float maxInclusive) {
  double unit = static_cast<double>(engine_()) / 4294967295.0;
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * unit);
}

}  // namespace engine
