/*
 * Answers questions about a finished draw list: where a sprite's corners lie in the world, and
 * which nodes are drawn in what order.
 */
#include "engine/render/DrawList.h"

namespace engine {

std::array<Vec3, 4> DrawCommand::WorldCorners() const {
  std::array<Vec3, 4> corners{};
  // Trail commands carry no sprite, so they get four default points.
  if (!sprite) return corners;
  const auto local = sprite->LocalCorners(flipX, flipY);
  for (size_t i = 0; i < corners.size(); ++i) corners[i] = world.TransformPoint(Vec3(local[i]));
  return corners;
}

std::vector<std::string> DrawList::NodeNames() const {
  std::vector<std::string> names;
  names.reserve(commands.size());
  for (const DrawCommand& command : commands) names.push_back(command.nodeName);
  return names;
}

const DrawCommand* DrawList::Find(std::string_view nodeName) const {
  // The pointer returned refers into `commands`, so it is valid only until that vector changes.
  for (const DrawCommand& command : commands)
    if (command.nodeName == nodeName) return &command;
  return nullptr;
}

}  // namespace engine
