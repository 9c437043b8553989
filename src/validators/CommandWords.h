#pragma once

#include <optional>
#include <string>
#include <vector>

/// A validator's command as the program starts it: the words, with %s standing for the path of
/// the file's copy.
struct CommandWords {
  std::vector<std::string> words;  // the program first; never empty
  std::string error;               // when not usable: why ("has no %s", an open quote)
};

/// Splits a validator's command into words without a shell: blanks (spaces, tabs) part words;
/// '...' keeps everything up to the next ' as it is; "..." too, except that \" and \\ stand for
/// " and \; a backslash anywhere else is an ordinary character (so Windows paths need no
/// quotes). Nothing else is special: no variables, globs, pipes or redirections. A command
/// without %s in any word, with an open quote or without words is not usable (error says why).
CommandWords SplitCommandWords(const std::string& command);

/// The word with each %s replaced by `path` and each %% by %; any other % stays.
std::string WithPath(const std::string& word, const std::string& path);
