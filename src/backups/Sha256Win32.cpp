// SHA-256 through the system's own CNG provider, where the program carries no libcrypto.
#include <windows.h>
#include <bcrypt.h>

#include <new>
#include <stdexcept>

#include "backups/CommonStart.h"
#include "backups/HexDigest.h"
#include "backups/Sha256.h"

namespace {

// An NTSTATUS below zero is a warning or an error; success and informational codes are zero or
// above and pass.
void Check(NTSTATUS status) {
  if (status < 0) throw std::bad_alloc();
}

// The provider, opened once and kept for the process (it may be shared between threads).
BCRYPT_ALG_HANDLE Provider() {
  // The first caller opens it while other threads wait here. When opening throws, the static stays
  // uninitialised and the next call tries again.
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    Check(::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    return opened;
  }();
  return provider;
}

class Hash {
 public:
  Hash() { Check(::BCryptCreateHash(Provider(), &hash_, nullptr, 0, nullptr, 0, 0)); }
  // Copies the state reached so far, after which the two hashes take different bytes
  // independently.
  explicit Hash(const Hash& other) {
    Check(::BCryptDuplicateHash(other.hash_, &hash_, nullptr, 0, 0));
  }
  ~Hash() { ::BCryptDestroyHash(hash_); }
  Hash& operator=(const Hash&) = delete;

  void Add(std::string_view bytes) {
    // BCryptHashData takes at most 4 GiB at a time.
    while (!bytes.empty()) {
      // The length parameter is a 32-bit ULONG, so longer input goes in pieces of 1 GiB: 2.5 GiB
      // takes three calls. Empty input makes none.
      const ULONG n = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
      Check(::BCryptHashData(hash_, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), n,
                             0));
      bytes.remove_prefix(n);
    }
  }

  // Ends the hash: CNG accepts no more data on the handle afterwards, so this is called once,
  // last.
  std::string Finish() {
    unsigned char digest[32];
    Check(::BCryptFinishHash(hash_, digest, sizeof digest, 0));
    return HexDigest(digest, sizeof digest);
  }

 private:
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  Hash hash;
  hash.Add(bytes);
  return hash.Finish();
}

std::pair<std::string, std::string> Sha256HexOfBoth(std::string_view first,
                                                    std::string_view second) {
  const std::size_t shared = CommonStart(first, second);
  Hash one;
  one.Add(first.substr(0, shared));
  // The copy belongs exactly here, after the shared bytes and before the rest of `first`. For
  // "abcX" and "abcY", "abc" is hashed once, then X goes to one and Y to the other.
  Hash other(one);
  one.Add(first.substr(shared));
  other.Add(second.substr(shared));
  return {one.Finish(), other.Finish()};
}
