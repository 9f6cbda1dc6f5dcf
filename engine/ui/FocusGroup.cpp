/*
 * Climbs from a node through its parents to the first FocusGroup, whose enabled state decides.
 */
#include "engine/ui/FocusGroup.h"

#include "engine/core/Node.h"

namespace engine {

bool FocusGroup::Admits(const Node& node) {
  for (const Node* n = &node; n; n = n->parent().get())
    if (Ref<FocusGroup> group = n->GetComponent<FocusGroup>()) return group->enabled();
  return false;
}

}  // namespace engine
