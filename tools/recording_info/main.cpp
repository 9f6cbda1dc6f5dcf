// Entry point of recording_info; see RecordingInfo.h.

#include <iostream>
#include <string>
#include <vector>

#include "tools/recording_info/RecordingInfo.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return pivot::RecordingInfo::Run(arguments, std::cout, std::cerr);
}
