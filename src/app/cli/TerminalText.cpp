#include "app/cli/TerminalText.h"

#include <unistd.h>

#include "qt/QtText.h"

namespace {

void AppendHex(std::string& out, unsigned char byte) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
}

// Escapes the control bytes; the line breaks of the text are CR LF pairs (printed as line
// breaks), with lfBreaks single LFs (kept), or with both every line end of TextLines.h.
std::string EscapeForTerminal(const std::string& text, bool lfBreaks, bool crLfBreaks = true) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (crLfBreaks && byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      shown += '\n';
      ++i;
    } else if (lfBreaks && byte == '\n') {
      shown += '\n';
    } else if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      AppendHex(shown, byte);
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace

std::string ForTerminal(const std::string& text) { return EscapeForTerminal(text, false); }

std::string ForTerminalLines(const std::string& text) { return EscapeForTerminal(text, true); }

std::string WithLineBreaks(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

std::string EscapeControls(const std::string& value) {
  std::string shown;
  shown.reserve(value.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const auto byte = static_cast<unsigned char>(c);
    // A UTF-8 character other than a C1 control (U+0080..U+009F) is shown as it is: its
    // continuation bytes 0x80 to 0x9F are no controls on a UTF-8 terminal.
    char32_t cp = 0;
    const int len = byte >= 0x80 ? qt_text_detail::Utf8SequenceAt(bytes, value.size(), i, cp) : 0;
    if (len > 1 && cp >= 0xa0) {
      shown.append(value, i, static_cast<std::size_t>(len));
      i += static_cast<std::size_t>(len) - 1;
    } else if (len > 1) {
      AppendHex(shown, byte);
      AppendHex(shown, bytes[i + 1]);
      ++i;
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (byte < 0x20 || (byte >= 0x7f && byte < 0xa0)) {
      AppendHex(shown, byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string ForStream(std::FILE* stream, const std::string& lfText) {
  return ::isatty(::fileno(stream)) ? EscapeForTerminal(lfText, true, false) : lfText;
}
