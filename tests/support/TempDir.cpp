/*
 * Gives a test a folder of its own on the real disk and reads back what a run left there. The
 * constructor makes the folder, Write fills it and the destructor deletes it without reporting
 * errors. The two snapshot functions walk a tree into a map from relative path to bytes, so two
 * states of a project compare with one equality check. Failing to make the folder, or to write or
 * read a file, throws.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

TempDir::TempDir() {
#ifdef _WIN32
  // No mkdtemp: a random name, taken only if nobody has it.
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                            ("patchloom-test-" + std::to_string(random()));
    // create_directory returns false when the name is taken, so path_ stays empty and the loop
    // draws another name.
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty()) throw std::runtime_error("no temporary folder could be made");
#else
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "patchloom-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
#endif
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may have left the folder read-only, which would block the removal. The error code keeps
  // both calls from throwing out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

std::string TempDir::Read(const std::string& relative) const { return ReadFileBytes(path_ / relative); }

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    if (item.is_directory()) continue;
    files[item.path().lexically_relative(root).string()] = ReadFileBytes(item.path());
  }
  return files;
}

std::map<std::string, std::string> SnapshotWithFolders(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = item.path().lexically_relative(root).string();
    tree[name] = item.is_directory() ? "<folder>" : ReadFileBytes(item.path());
  }
  return tree;
}
