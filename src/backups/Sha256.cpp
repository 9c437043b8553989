#include "backups/Sha256.h"

#include <openssl/evp.h>

#include <memory>
#include <new>

#include "backups/CommonStart.h"
#include "backups/HexDigest.h"

namespace {

// libcrypto's one way to fail here is memory it could not allocate.
void Check(int result) {
  if (result != 1) throw std::bad_alloc();
}

struct ContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Context NewContext() {
  Context context(EVP_MD_CTX_new());
  if (!context) throw std::bad_alloc();
  return context;
}

std::string Finish(EVP_MD_CTX* context, std::string_view rest) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  Check(EVP_DigestUpdate(context, rest.data(), rest.size()));
  Check(EVP_DigestFinal_ex(context, digest, &length));
  return HexDigest(digest, length);
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  // libcrypto picks the processor's SHA instructions where there are any: about ten times the
  // speed of a portable implementation, so that hashing keeps up with the disk.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  Check(EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr));
  return HexDigest(digest, length);
}

std::pair<std::string, std::string> Sha256HexOfBoth(std::string_view first,
                                                    std::string_view second) {
  const std::size_t shared = CommonStart(first, second);
  const Context one = NewContext();
  Check(EVP_DigestInit_ex(one.get(), EVP_sha256(), nullptr));
  Check(EVP_DigestUpdate(one.get(), first.data(), shared));
  const Context other = NewContext();
  Check(EVP_MD_CTX_copy_ex(other.get(), one.get()));
  return {Finish(one.get(), first.substr(shared)), Finish(other.get(), second.substr(shared))};
}
