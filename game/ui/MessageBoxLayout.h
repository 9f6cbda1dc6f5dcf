#pragma once
// The message box's canvas template, built the way its layout file would build it:
//
//   MessageBox        Canvas (sort order 40, above every screen), MessageboxCanvas
//   └ Backdrop        catches taps
//     └ Window
//       ├ lbTitle     m_TitleText
//       ├ lbMessage   m_MessageText
//       └ btnOk       -> OnOKClick

#include "engine/core/World.h"
#include "game/ui/MenuLayout.h"

namespace pivot {

namespace message_box {
inline constexpr const char* kTemplatePath = "ui/MessageBox";
inline constexpr const char* kCanvas = "MessageBox";
inline constexpr const char* kOkButton = "btnOk";
inline constexpr int kSortOrder = 40;
}  // namespace message_box

void RegisterMessageBoxTemplate(engine::World& world, MenuStyle style = {});

}  // namespace pivot
