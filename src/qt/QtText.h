#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <string>

#include "interpreter/DiskFileSystem.h"

// The conversions need Qt Core only, so the settings store, the database layer and patchloom-run
// use them as well as the windows.
//
// The run's texts are bytes in the system's code page, which is UTF-8 here: file names, values and
// blocks are read and written as UTF-8. A byte that is not part of valid UTF-8 (a Latin-1 file
// name, say) becomes the lone surrogate U+DC80..U+DCFF, which no UTF-8 text can hold, and turns
// back into the same byte: a text that is only shown and passed on keeps its bytes.

namespace qt_text_detail {

constexpr char16_t kEscapeBase = 0xDC00;  // an undecodable byte b is U+DC00 + b (b >= 0x80)

// The length of the valid UTF-8 sequence at `i`, or 0 when the byte there starts none (overlong
// forms, surrogates and values past U+10FFFF are not valid).
inline int Utf8SequenceAt(const unsigned char* s, std::size_t n, std::size_t i, char32_t& cp) {
  const unsigned char b = s[i];
  int len = 0;
  char32_t min = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + static_cast<std::size_t>(len) > n) return 0;
  for (int k = 1; k < len; ++k) {
    const unsigned char c = s[i + static_cast<std::size_t>(k)];
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace qt_text_detail

/// A text of the run as Qt shows it: UTF-8 decoded, each byte outside valid UTF-8 kept as its
/// escape character.
inline QString ToQt(const std::string& s) {
  using namespace qt_text_detail;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  QString text;
  text.reserve(static_cast<qsizetype>(n));
  for (std::size_t i = 0; i < n;) {
    char32_t cp = 0;
    const int len = Utf8SequenceAt(bytes, n, i, cp);
    if (len == 0) {
      text += QChar(static_cast<char16_t>(kEscapeBase + bytes[i]));
      ++i;
      continue;
    }
    if (cp < 0x10000) {
      text += QChar(static_cast<char16_t>(cp));
    } else {
      text += QChar(QChar::highSurrogate(cp));
      text += QChar(QChar::lowSurrogate(cp));
    }
    i += static_cast<std::size_t>(len);
  }
  return text;
}

/// The bytes of a text that Qt shows (the inverse of ToQt): UTF-8, each escape character its
/// byte again. Any other lone surrogate, which no byte sequence gave, becomes U+FFFD.
inline std::string FromQt(const QString& s) {
  using namespace qt_text_detail;
  std::string out;
  out.reserve(static_cast<std::size_t>(s.size()));
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = s[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
      AppendUtf8(out, QChar::surrogateToUcs4(u, s[i + 1].unicode()));
      ++i;
    } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
      out += static_cast<char>(u - kEscapeBase);
    } else if (QChar::isSurrogate(u)) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

/// A text of the run as a window shows it to be read, not edited (a caption, a message, a
/// read-only box): UTF-8 decoded, and each byte outside valid UTF-8 read as Latin-1, so that the
/// text of an old Latin-1 file reads as it did in its own editor.
inline QString ShownText(const std::string& s) {
  QString text = ToQt(s);
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u >= qt_text_detail::kEscapeBase + 0x80 && u <= qt_text_detail::kEscapeBase + 0xFF) {
      c = QChar(static_cast<char16_t>(u - qt_text_detail::kEscapeBase));
    }
  }
  return text;
}

/// The bytes by which the file system names a path that Qt found (a picked file or folder):
/// what QFile::encodeName gives (UTF-8 here), except that the escape characters of ToQt become
/// their bytes again rather than "?".
inline std::string PathBytes(const QString& nativePath) { return FromQt(nativePath); }

/// A path text of the run as a Qt file path: each backslash a separator, the name decoded as
/// ToQt does (QFile::decodeName for every name that is valid UTF-8).
inline QString QtPath(const std::string& path) { return ToQt(NativePath(path).string()); }
