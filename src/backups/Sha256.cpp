#include "backups/Sha256.h"

#include <openssl/evp.h>

#include <new>

std::string Sha256Hex(std::string_view bytes) {
  // libcrypto picks the processor's SHA instructions where there are any: about ten times the
  // speed of a portable implementation, so that hashing keeps up with the disk.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    throw std::bad_alloc();  // its one way to fail is a context it could not allocate
  }
  static const char kHex[] = "0123456789abcdef";
  std::string hex(2 * length, '0');
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0xf];
  }
  return hex;
}
