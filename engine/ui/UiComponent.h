#pragma once
// The common base of the interface's own components (layout, canvas, image, label, panel and the
// controls). It tags each with its kind, so the per-frame layout pass sorts a node's components
// with one cast each instead of one per kind: RTTI casts are the dearest part of that pass.

#include "engine/core/Component.h"

namespace engine {

enum class UiComponentKind { Rect, Canvas, Image, Label, Panel, Control };

class UiComponent : public Component {
 public:
  UiComponentKind uiKind() const { return kind_; }

 protected:
  explicit UiComponent(UiComponentKind kind) : kind_(kind) {}

 private:
  UiComponentKind kind_;
};

}  // namespace engine
