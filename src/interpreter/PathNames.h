#pragma once

#include <optional>
#include <string>
#include <string_view>

// Paths as texts: how they are joined and cut, and whether one lies inside a folder. Nothing
// here asks the file system; what a path resolves to is the file system's answer.

/// The separator of the system's own paths: real paths, and the names below a folder that the
/// commit and the backups walk.
inline constexpr std::string_view kSystemSeparators = "/";

/// The separators of a path that a command file or a user writes: a backslash is a folder
/// separator as well as "/".
inline constexpr std::string_view kEitherSlash = "\\/";

/// The separators of the path of a command file that includes another: also ":", after which a
/// name relative to a drive starts ("C:main.tbt").
inline constexpr std::string_view kIncludeSeparators = "/\\:";

/// A path cut at its last separator.
struct PathParts {
  std::string folder;  // before the separator; "" when there is none
  std::string name;    // after it
};

/// Cuts `path` at its last separator of `separators`; a path without one is all name, in the
/// folder "".
PathParts SplitPath(std::string_view path, std::string_view separators = kSystemSeparators);

/// The part of `path` before its last separator of `separators`; nullopt for a bare name, whose
/// folder each caller names itself ("." for the working folder, or the name itself).
std::optional<std::string> FolderOfPath(std::string_view path, std::string_view separators);

/// A file below a folder as the command language names it: the folder, a backslash, the name.
/// An empty folder gives "\name", the file system's root; an empty name gives the folder with a
/// backslash after it.
std::string JoinCommandPath(std::string_view folder, std::string_view name);

/// `folder` and `name` joined by one "/"; either alone when the other is empty.
std::string JoinPath(std::string_view folder, std::string_view name);

/// Whether the path lies below the folder, both absolute and normal with "/" between their
/// names: compared name by name, so that /site2 is not below /site. The folder itself is not
/// below itself; everything but "/" is below "/".
bool IsBelowFolder(std::string_view path, std::string_view folder);

/// IsBelowFolder, or the folder itself.
bool IsAtOrBelowFolder(std::string_view path, std::string_view folder);

/// The names of `path` below `folder`, without a separator in front, for a path that
/// IsBelowFolder.
std::string PathBelowFolder(std::string_view path, std::string_view folder);

/// A path as reports, notes and windows show it: each backslash written as "/", repeated
/// separators and "." names left out, and for a path below `root` (written with either slash)
/// only the names below the root. Nothing is resolved: ".." stays, and a link is not followed.
/// With an empty `root`, or "?" (the file system's root), no path is cut.
std::string ShownPath(std::string_view path, std::string_view root = {});
