#pragma once
// Numbers as the interface's log messages print them: short ("0.25", "1920", "-1"), not
// std::to_string's six fixed decimals.

#include <cstdio>
#include <string>

namespace engine {

inline std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace engine
