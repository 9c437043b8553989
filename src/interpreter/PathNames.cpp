/*
 * Cuts, joins and compares paths purely as texts, with no state between calls. Nothing is
 * normalised, so "." and doubled separators pass through as they stand. IsBelowFolder has to hold
 * before PathBelowFolder is called, which cuts by length alone.
 */
#include "interpreter/PathNames.h"

PathParts SplitPath(std::string_view path, std::string_view separators) {
  const std::size_t cut = path.find_last_of(separators);
  if (cut == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, cut)), std::string(path.substr(cut + 1))};
}

std::optional<std::string> FolderOfPath(std::string_view path, std::string_view separators) {
  const std::size_t cut = path.find_last_of(separators);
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
  // "/" already ends in the separator, so the general test would look for a second one and refuse
  // "/a".
  if (folder == "/") return path.size() > 1 && path[0] == '/';
  // The size test comes first and keeps the index inside path; "/site2" has "2" there, not "/".
  return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
         path[folder.size()] == '/';
}

bool IsAtOrBelowFolder(std::string_view path, std::string_view folder) {
  return path == folder || IsBelowFolder(path, folder);
}

std::string PathBelowFolder(std::string_view path, std::string_view folder) {
  return std::string(path.substr(folder == "/" ? 1 : folder.size() + 1));
}
