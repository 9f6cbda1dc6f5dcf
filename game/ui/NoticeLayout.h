#pragma once
// The notice's canvas template, built the way its layout file would build it:
//
//   Notice        Canvas (sort order 45, above the screens and the message box), NoticeCanvas,
//                 Panel (m_Fade)
//   └ Window      a band at the bottom of the screen, clear of the menus' buttons and of the
//                 in-game counters; nothing here catches taps
//     └ lbMessage m_MessageText

#include "engine/core/World.h"
#include "game/ui/MenuLayout.h"

namespace pivot {

namespace notice {
inline constexpr const char* kTemplatePath = "ui/Notice";
inline constexpr const char* kCanvas = "Notice";
inline constexpr int kSortOrder = 45;
}  // namespace notice

void RegisterNoticeTemplate(engine::World& world, MenuStyle style = {});

}  // namespace pivot
