// Entry point of spectrum_recorder; see SpectrumRecorder.h.

#include <iostream>
#include <string>
#include <vector>

#include "tools/spectrum_recorder/SpectrumRecorder.h"

// Drops the program name in argv[0]; the exit status is whatever Main returns.
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return pivot::recorder::Main(arguments, std::cout, std::cerr);
}
