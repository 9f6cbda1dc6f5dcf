#pragma once
// Line-by-line reading of the content's text sources (level sources and song scores): comments
// start with '#', a line is a key and the rest of the line, and values are parsed with errors that
// name the file and the line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pivot::content {

struct TextLine {
  int number = 0;           // 1-based line number in the file
  std::string key;          // first word
  std::vector<std::string> words;  // the words after the key
  std::string rest;         // everything after the key, trimmed
};

// The non-empty lines of `file` with comments removed. None, with *error, when it cannot be read.
std::optional<std::vector<TextLine>> ReadTextLines(const std::filesystem::path& file, std::string* error);

// "<file>:<line>: <message>"
std::string LineError(const std::filesystem::path& file, int line, const std::string& message);

// Whole numbers and decimals; false when the word is not one (or has trailing characters).
bool ParseInt(const std::string& word, int* value);
bool ParseDouble(const std::string& word, double* value);
bool ParseBool(const std::string& word, bool* value);

}  // namespace pivot::content
