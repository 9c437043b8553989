#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RunFileSystem;
class Scanner;

/// One open command file.
struct SourceEntry {
  std::string path;                // as built by PushSrcFile; shown by reports
  std::vector<std::string> lines;  // the content cut into lines, line ends dropped
  std::vector<std::string_view> lineEnds;  // the line end of each line; "" for the last
  // 0-based index of the line last handed out; -1 right after opening. A file read is at most
  // 1 GiB long, so its lines, and one past the last, fit 32 bits.
  std::int32_t index = -1;
};

/// The command files open during a run: the main file in slot 0 and each nested include above
/// it. Hands out lines in reading order and knows the position that reports show.
class SourceStack {
 public:
  static constexpr int kSlots = 101;         // the main file and 100 nested includes

  /// Empties the stack and the scanner's current line.
  void ResetSrcStack(Scanner& scanner);

  /// The most lines one file may hand out; 0, the default, for no limit. Kept from run to run.
  void SetMaxLinesPerFile(std::size_t lines) { maxLinesPerFile_ = lines; }

  /// Opens a file on top: the name itself when the stack is empty, else the folder of the top
  /// file, a backslash and the name. Raises "Gen": "Circular reference in #include (%s)",
  /// "File does not exist (%s)", "Too complex nested include statements".
  void PushSrcFile(RunFileSystem& fs, const std::string& name);

  /// The next line in reading order, leaving used-up included files. Raises "Gen":
  /// "Unexpected end Of file" after the last line of the main file.
  std::string NextSrcLine();

  /// The line end ("\r\n", "\n" or "") of the line NextSrcLine handed out last.
  std::string_view CurSrcLineEnd() const;

  /// Loads the next line into the scanner at column 1; with scanFirst, also reads its first
  /// character and scans its first token.
  void ReadNextLine(Scanner& scanner, bool scanFirst);

  /// Executes an include statement: PushSrcFile with the name exactly as written.
  void ExecInclude(RunFileSystem& fs, const std::string& name) { PushSrcFile(fs, name); }

  /// The path of the top file.
  const std::string& CurSrcFileName() const;

  /// The number of the line last handed out from the top file; "0" right after it was opened.
  std::string CurSrcLineNo() const;

  /// CurSrcLineNo as a number.
  std::int32_t CurSrcLineNumber() const;

  /// Whether a report can show a position: a file is open and a line was read from it.
  bool HasPosition() const;

  bool empty() const { return top_ < 0; }

  /// Whether every line of the main file has been handed out and one more was asked for.
  bool PastEndOfMainFile() const {
    return top_ == 0 && entries_[0].index >= static_cast<std::int32_t>(entries_[0].lines.size());
  }

 private:
  std::array<SourceEntry, kSlots> entries_;
  std::int16_t top_ = -1;  // slot of the file being read; -1 when empty
  std::size_t maxLinesPerFile_ = 0;
};
