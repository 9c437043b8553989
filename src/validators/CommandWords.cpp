/*
 * Turns a command line into program arguments without a shell and fills in the file's path
 * afterwards. SplitCommandWords reads the text once, character by character, with the open quote
 * as its state, and accepts the result only if some word holds a path mark. WithPath then works on
 * a single word, so a path with blanks stays one argument.
 */
#include "validators/CommandWords.h"

namespace {

bool HasPathMark(const std::string& word) {
  for (std::size_t i = 0; i + 1 < word.size(); ++i) {
    if (word[i] != '%') continue;
    if (word[i + 1] == 's') return true;
    if (word[i + 1] == '%') ++i;  // "%%s" is a % and an s
  }
  return false;
}

}  // namespace

CommandWords SplitCommandWords(const std::string& command) {
  CommandWords result;
  std::string word;
  bool inWord = false;  // a word has begun, even an empty quoted one
  char quote = '\0';
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote == '\'') {
      if (c == '\'') {
        quote = '\0';
      } else {
        word += c;
      }
    } else if (quote == '"') {
      if (c == '"') {
        quote = '\0';
      } else if (c == '\\' && i + 1 < command.size() &&
                 (command[i + 1] == '"' || command[i + 1] == '\\')) {
        // Takes the escaped character and steps over it, so that an escaped quote does not end the
        // quoted part.
        word += command[++i];
      } else {
        word += c;
      }
    } else if (c == ' ' || c == '\t') {
      if (inWord) result.words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '\'' || c == '"') {
      // A quote does not part words: a"b c"d becomes the one word ab cd.
      quote = c;
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote != '\0') {
    result.words.clear();
    result.error = std::string("has an unclosed ") + (quote == '"' ? "\"" : "'");
    return result;
  }
  // The last word has no blank after it to end it.
  if (inWord) result.words.push_back(std::move(word));
  if (result.words.empty()) {
    result.error = "names no program";
    return result;
  }
  bool marked = false;
  for (const std::string& w : result.words) marked = marked || HasPathMark(w);
  if (!marked) {
    result.words.clear();
    result.error = "has no %s for the file";
  }
  return result;
}

std::string WithPath(const std::string& word, const std::string& path) {
  std::string result;
  result.reserve(word.size() + path.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == 's') {
      // The path is not scanned again, so a %s within it stays. For the path /tmp/a, "%%s=%s"
      // gives "%s=/tmp/a".
      result += path;
      ++i;
    } else if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') {
      result += '%';
      ++i;
    } else {
      result += word[i];
    }
  }
  return result;
}
