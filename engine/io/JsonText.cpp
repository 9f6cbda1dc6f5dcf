#include "engine/io/JsonText.h"

namespace engine {
namespace {

// nlohmann's messages read "[json.exception.parse_error.101] parse error at line 3, column 5: ...";
// the part from "at line" on is what a person needs.
std::string WhereAndWhy(const nlohmann::json::parse_error& e) {
  std::string_view what = e.what();
  size_t at = what.find("at line ");
  if (at != std::string_view::npos) return std::string(what.substr(at));
  return "at byte " + std::to_string(e.byte) + ": " + std::string(what);
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string* error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = WhereAndWhy(e);
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

}  // namespace engine
