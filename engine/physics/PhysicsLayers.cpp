/*
 * Stores the layer names in a fixed array whose index is the layer number, with an empty string
 * marking a free slot. Add fills the lowest free slot and nothing here clears one, so an index
 * keeps its meaning for the table's life. Name lookups share one linear scan, and GetMask resolves
 * through NameToLayer, so its misses log the same warning.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/core/Log.h"

namespace engine {

PhysicsLayers::PhysicsLayers() { Add(kDefaultLayerName); }

int PhysicsLayers::Find(std::string_view name) const {
  // Free slots are skipped, or an empty name would match the first of them and come back as a
  // valid index.
  for (int i = 0; i < LayerMask::kMaxLayers; ++i)
    if (!names_[static_cast<size_t>(i)].empty() && names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

int PhysicsLayers::Add(std::string_view name) {
  if (name.empty()) {
    Log::Error("Physics2D AddLayer failed: the layer name is empty; give every layer a name");
    return -1;
  }
  if (int existing = Find(name); existing >= 0) return existing;
  for (int i = 0; i < LayerMask::kMaxLayers; ++i) {
    std::string& slot = names_[static_cast<size_t>(i)];
    if (slot.empty()) {
      slot = std::string(name);
      ++count_;
      return i;
    }
  }
  Log::Error("Physics2D AddLayer failed for '" + std::string(name) + "': all " +
             std::to_string(LayerMask::kMaxLayers) + " layers are in use (" + KnownLayersText() +
             "); reuse one of them");
  return -1;
}

int PhysicsLayers::NameToLayer(std::string_view name) const {
  int layer = Find(name);
  if (layer < 0)
    Log::Warning("Physics2D: no layer is named '" + std::string(name) + "'; known layers: " +
                 KnownLayersText() + ". Register it with Physics2D::AddLayer at start-up");
  return layer;
}

// The view points into names_, so it must not outlive the table.
std::string_view PhysicsLayers::LayerToName(int layer) const {
  if (!LayerMask::IsValidLayer(layer)) return {};
  return names_[static_cast<size_t>(layer)];
}

LayerMask PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const {
  LayerMask mask;
  for (std::string_view name : names) mask |= LayerMask::FromLayer(NameToLayer(name));
  return mask;
}

std::string PhysicsLayers::KnownLayersText() const {
  std::string text;
  for (const std::string& name : names_) {
    if (name.empty()) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

}  // namespace engine
