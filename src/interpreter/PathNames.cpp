/*
 * Cuts, joins and compares paths purely as text, so ".." stays and no link is followed. The
 * comparison expects one spelling, with "/" between names, so the display path first brings both
 * path and root to that form, then tests whether one lies below the other, and only then cuts the
 * root off.
 */
#include "interpreter/PathNames.h"

PathParts SplitPath(std::string_view path, std::string_view separators) {
  const std::size_t cut = path.find_last_of(separators);
  if (cut == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, cut)), std::string(path.substr(cut + 1))};
}

std::optional<std::string> FolderOfPath(std::string_view path, std::string_view separators) {
  const std::size_t cut = path.find_last_of(separators);
  // "\a" gives "" here, a folder at the root, while a bare "a" gives nullopt; SplitPath returns ""
  // for both.
  if (cut == std::string_view::npos) return std::nullopt;
  return std::string(path.substr(0, cut));
}

std::string JoinCommandPath(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder).append("\\").append(name);
  return path;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (name.empty()) return std::string(folder);
  std::string path(folder);
  if (path.back() != '/') path += '/';
  return path.append(name);
}

bool IsBelowFolder(std::string_view path, std::string_view folder) {
  // The root already ends in its separator, so the general test would look for a second "/" at
  // index 1 and refuse "/a".
  if (folder == "/") return path.size() > 1 && path[0] == '/';
  // The strict size test also keeps the index below in range.
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
}

bool IsAtOrBelowFolder(std::string_view path, std::string_view folder) {
  return path == folder || IsBelowFolder(path, folder);
}

std::string PathBelowFolder(std::string_view path, std::string_view folder) {
  // Passing the folder itself would start one past the end, and substr would throw
  // std::out_of_range.
  return std::string(path.substr(folder == "/" ? 1 : folder.size() + 1));
}

namespace {

// "/" for each backslash, one "/" for a run of them, no "." names.
std::string SlashedPath(std::string_view path) {
  if (path.empty()) return "";
  const bool absolute = kEitherSlash.find(path.front()) != std::string_view::npos;
  std::string shown = absolute ? "/" : "";
  // Kept apart from shown being empty, since an absolute path already holds its "/": "\a\.\b"
  // becomes "/a/b", not "//a/b".
  bool named = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find_first_of(kEitherSlash, start);
    const std::string_view name =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!name.empty() && name != ".") {
      if (named) shown.push_back('/');
      for (const char c : name) shown.push_back(c);
      named = true;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return shown.empty() ? "." : shown;
}

}  // namespace

std::string ShownPath(std::string_view path, std::string_view root) {
  std::string shown = SlashedPath(path);
  if (root.empty() || root == "?") return shown;
  const std::string folder = SlashedPath(root);
  // A root of "." names no folder that the text of a path could start with.
  if (folder == ".") return shown;
  if (!IsBelowFolder(shown, folder)) return shown;
  return PathBelowFolder(shown, folder);
}
