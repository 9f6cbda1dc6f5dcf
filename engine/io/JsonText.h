#pragma once
// Parsing JSON text without exceptions escaping, with error texts that point at the place:
// "at line 3, column 5: syntax error while parsing object - unexpected '}'; expected string literal".

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The parsed document, or none with the reason (and its line and column) in `error`.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* error);

}  // namespace engine
