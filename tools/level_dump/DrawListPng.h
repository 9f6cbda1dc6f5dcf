#pragma once
// Paints a recorded frame (the headless renderer's DrawList) into an RGBA image in software and
// writes it as a PNG, so that a level can be looked at without a window. Sprites only (trails are
// skipped), nearest-pixel sampling, straight alpha blending, the renderer's tint applied.

#include <filesystem>
#include <string>

#include "engine/render/DrawList.h"

namespace level_dump {

// False, with the reason in *error, when the file cannot be written.
bool WriteDrawListPng(const engine::DrawList& frame, int width, int height,
                      const std::filesystem::path& file, std::string* error);

}  // namespace level_dump
