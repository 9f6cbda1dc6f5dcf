/*
 * Builds a renderer's final properties by starting from the material's and laying the block's over
 * them, so the block wins.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/render/Material.h"

namespace engine {

void ResolveProperties(const Material* material, const MaterialPropertyBlock& block,
                       ShaderProperties& out) {
  if (material)
    out = material->properties();
  else
    out.Clear();
  out.Overlay(block.properties());
}

}  // namespace engine
