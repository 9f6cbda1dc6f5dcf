/*
 * Cuts a text source into keyed lines and turns single words into numbers or flags. ReadTextLines
 * strips the comment and outer blanks from each line before splitting it, and keeps the file's own
 * line numbers so that LineError can point at the right place. The Parse functions return false on
 * a bad word and leave *value as it was, so a default set beforehand survives.
 */
#include "tools/content/TextLines.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pivot::content {
namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::vector<TextLine>> ReadTextLines(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot be read; check that the file exists";
    return std::nullopt;
  }
  std::vector<TextLine> lines;
  std::string raw;
  // The number also advances over blank and comment lines, which are skipped below.
  for (int number = 1; std::getline(in, raw); ++number) {
    // A '#' cuts the line wherever it stands, even inside a word: "key a#b" is read as "key a".
    const size_t hash = raw.find('#');
    const std::string text = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (text.empty()) continue;
    TextLine line;
    line.number = number;
    std::istringstream words(text);
    words >> line.key;
    std::string word;
    while (words >> word) line.words.push_back(word);
    // The text is already trimmed, so the key starts at index 0 and its length is where the rest
    // begins.
    line.rest = Trim(text.substr(line.key.size()));
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string LineError(const std::filesystem::path& file, int line, const std::string& message) {
  return file.string() + ":" + std::to_string(line) + ": " + message;
}

bool ParseInt(const std::string& word, int* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(word.c_str(), &end, 10);
  // An end pointer short of the terminator means trailing characters, as in "12x". Overflow makes
  // strtol return the limit of long, which the range test rejects, and the range also keeps the
  // cast to int exact.
  if (*end != '\0' || parsed < -1000000 || parsed > 1000000) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool ParseDouble(const std::string& word, double* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  const double parsed = std::strtod(word.c_str(), &end);
  if (*end != '\0') return false;
  *value = parsed;
  return true;
}

bool ParseBool(const std::string& word, bool* value) {
  if (word == "true" || word == "yes" || word == "on") {
    *value = true;
    return true;
  }
  if (word == "false" || word == "no" || word == "off") {
    *value = false;
    return true;
  }
  return false;
}

}  // namespace pivot::content
