/*
 * Creates materials, each with an id of its own, and holds the one default sprite material that
 * the process shares.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <utility>

namespace engine {
namespace {

std::uint64_t NextMaterialId() {
  static std::atomic<std::uint64_t> next{1};
  // Relaxed order is enough: ids need only be distinct, and they order no other memory.
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Material::Material(std::string name, std::string_view shader)
    : id_(NextMaterialId()), name_(std::move(name)), shader_(shader) {}

std::shared_ptr<Material> Material::Create(std::string name, std::string_view shader) {
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<Material>(new Material(std::move(name), shader));
}

const std::shared_ptr<Material>& Material::DefaultSprite() {
  static const std::shared_ptr<Material> material = [] {
    auto m = Create("Sprites-Default", shader_name::kSpritesDefault);
    m->SetColor(Color::White());
    return m;
  }();
  return material;
}

std::shared_ptr<Material> Material::Clone(std::string name) const {
  auto copy = Create(std::move(name), shader_);
  // Copied by value, so later changes to either material leave the other alone.
  copy->properties_ = properties_;
  return copy;
}

}  // namespace engine
