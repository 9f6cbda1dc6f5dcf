/*
 * Demangles a type name and keeps what follows its last "::", or the whole name when there is
 * none.
 */
#include "game/base/MonoSingleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace pivot {

std::string UnqualifiedTypeName(const char* mangledName) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it must be released with std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangledName;
  auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

}  // namespace pivot
