/*
 * Commits in two passes: the first resolves each path and compares the file with the stamp taken
 * when it was read, the second writes. A stale file throws in the first pass, so the file system
 * is left as it was.
 */
#include "support/MemoryCommit.h"

#include <cerrno>
#include <vector>

#include "interpreter/DiskFileSystem.h"

std::string MemoryCommit::CommitFiles(const CommitRequest& request) {
  std::vector<std::string> paths;
  for (const FileChange& file : request.files) {
    const std::string folder = request.realRoot + (file.folder.empty() ? "" : "/" + file.folder);
    const std::string path = MemoryFileSystem::Normalize(folder + "/" + file.fileName);
    // A new file must still be missing, any other still the one that was read.
    const bool unchanged = file.kind == ChangeKind::kCreate
                               ? fs_.KindOf(path) == FileKind::kMissing
                               : fs_.KindOf(path) == FileKind::kRegular &&
                                     SameFileUnchanged(fs_.StampOf(path), file.readStamp);
    if (!unchanged) RaiseFileError("Replacing", file.path, ESTALE);
    paths.push_back(path);
  }
  // Entries naming the same path are checked before either is written, so the later content stays.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    fs_.Replace(paths[i], std::string(request.files[i].newContent));
  }
  return "";
}
