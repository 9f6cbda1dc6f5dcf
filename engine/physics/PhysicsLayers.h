#pragma once
// The names of the physics layers: up to 32, registered once at start-up, "Default" always being
// layer 0. Game code resolves a name to its index once (NameToLayer) and keeps the index or a
// LayerMask; resolving on every query would cost a string search each time.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/LayerMask.h"

namespace engine {

class PhysicsLayers {
 public:
  static constexpr std::string_view kDefaultLayerName = "Default";

  // Starts with "Default" as layer 0 and nothing else.
  PhysicsLayers();

  // Registers a layer at the lowest free index and returns it. A name that is already registered
  // returns its index again, so start-up code may run twice. An empty name, or a 33rd layer, is an
  // error in the log and returns -1 without changing the table.
  int Add(std::string_view name);

  // The index of a named layer; an unknown name is a warning that names it and lists the known
  // layers, and returns -1.
  int NameToLayer(std::string_view name) const;
  // The name of a layer index, or an empty string when nothing is registered there.
  std::string_view LayerToName(int layer) const;
  // The mask of every named layer; unknown names are warned about (see NameToLayer) and left out.
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;

  int count() const { return count_; }
  // The registered names, in index order, joined with ", " (for messages).
  std::string KnownLayersText() const;

 private:
  int Find(std::string_view name) const;

  std::array<std::string, LayerMask::kMaxLayers> names_;
  int count_ = 0;
};

}  // namespace engine
