#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "interpreter/DiskFileSystem.h"

/// The real file system, with a moment to act around each read of a target file, as another
/// program could: `beforeRead` once, just before the first read (after the name was resolved
/// and looked at), and `afterRead` with the count of reads so far, after each. Files named
/// plainly are read by the reader a run keeps, or, with `useReader` false, the long way.
class HookedDiskFileSystem : public DiskFileSystem {
 public:
  std::function<void()> beforeRead;
  std::function<void(int reads)> afterRead;
  bool useReader = true;

  // Each read, between the two hooks.
  template <class Read>
  auto Hooked(Read&& read) {
    if (beforeRead) std::exchange(beforeRead, nullptr)();
    auto content = read();
    ++reads_;
    if (afterRead) afterRead(reads_);
    return content;
  }

  std::string ReadBeneath(const std::string& base, const std::string& relative,
                          const std::string& shown, std::uint64_t maxBytes,
                          FileStamp& opened) override {
    return Hooked([&] {
      return DiskFileSystem::ReadBeneath(base, relative, shown, maxBytes, opened);
    });
  }

  std::unique_ptr<BeneathReader> ReaderBeneath(const std::string& base) override {
    if (!useReader) return nullptr;
    std::unique_ptr<BeneathReader> disk = DiskFileSystem::ReaderBeneath(base);
    if (disk == nullptr) return nullptr;
    return std::make_unique<Reader>(*this, std::move(disk));
  }

 private:
  struct Reader : BeneathReader {
    Reader(HookedDiskFileSystem& owner, std::unique_ptr<BeneathReader> disk)
        : owner(owner), disk(std::move(disk)) {}
    std::optional<FileKind> Look(const std::string& relative, FileStamp& stamp) override {
      return disk->Look(relative, stamp);
    }
    std::string Read(const std::string& relative, const std::string& shown,
                     std::uint64_t maxBytes, FileStamp& opened) override {
      return owner.Hooked([&] { return disk->Read(relative, shown, maxBytes, opened); });
    }
    HookedDiskFileSystem& owner;
    std::unique_ptr<BeneathReader> disk;
  };

  int reads_ = 0;
};
