/*
 * Feeds the scanner the lines of a command file and of the files it includes as one stream. A push
 * loads a whole file into the next slot; reading goes on in the top slot and, when that runs out,
 * drops back to the including file just after the line it had reached. A run resets the stack
 * before its first push, and needs a push before any read.
 */
#include "interpreter/SourceStack.h"

#include "interpreter/FileFailures.h"
#include "interpreter/PathNames.h"
#include "interpreter/RunFileSystem.h"
#include "interpreter/Scanner.h"
#include "interpreter/ScriptError.h"
#include "interpreter/TextFile.h"
#include "interpreter/TextLines.h"

void SourceStack::ResetSrcStack(Scanner& scanner) {
  top_ = -1;
  scanner.Clear();
}

void SourceStack::PushSrcFile(RunFileSystem& fs, const std::string& name) {
  // An included name is relative to the folder of the file that includes it.
  const std::string path =
      empty() ? name
              : JoinCommandPath(FolderOfPath(entries_[top_].path, kIncludeSeparators).value_or("."),
                                name);
  // Only the files still open are compared, by path text, so a file that was read to its end may
  // be included again.
  for (int i = 0; i <= top_; ++i) {
    if (entries_[i].path == path) {
      RaiseScriptError("Gen", "Circular reference in #include (" + ShownPath(path) + ")");
    }
  }
  const FileKind kind = fs.KindOf(path);
  if (kind == FileKind::kMissing) {
    RaiseScriptError("Gen", "File does not exist (" + ShownPath(path) + ")");
  }
  if (kind == FileKind::kOther) RaiseNotRegularFile(path, FileRefusedBy::kCommandFile);
  if (top_ == kSlots - 1) RaiseScriptError("Gen", "Too complex nested include statements");

  const std::string content = ReadTextFile(fs, path);
  std::vector<std::string> lines;
  std::vector<std::string_view> lineEnds;
  LineSplitter splitter(content);
  for (TextLine line; splitter.Next(line);) {
    lines.emplace_back(line.text);
    lineEnds.push_back(line.end);  // one of the constants, so it outlives the content
  }
  // The slot is taken only after the read succeeded, so a failed include is still reported at the
  // including file's line.
  ++top_;
  SourceEntry& entry = entries_[top_];
  entry.path = path;
  entry.lines = std::move(lines);
  entry.lineEnds = std::move(lineEnds);
  // No line read yet: HasPosition stays false until NextSrcLine moves this to 0.
  entry.index = -1;
}

std::string SourceStack::NextSrcLine() {
  for (;;) {
    SourceEntry& entry = entries_[top_];
    const std::size_t next = static_cast<std::size_t>(entry.index + 1);
    if (next < entry.lines.size()) {
      if (maxLinesPerFile_ != 0 && next >= maxLinesPerFile_) {
        RaiseScriptError("Gen", "Command file too long: more than " +
                                    std::to_string(maxLinesPerFile_) + " lines (" +
                                    ShownPath(entry.path) + ")");
      }
      ++entry.index;
      return entry.lines[next];
    }
    ++entry.index;
    if (top_ == 0) RaiseScriptError("Gen", "Unexpected end Of file");
    --top_;
  }
}

std::string_view SourceStack::CurSrcLineEnd() const {
  const SourceEntry& entry = entries_[top_];
  return entry.lineEnds[static_cast<std::size_t>(entry.index)];
}

void SourceStack::ReadNextLine(Scanner& scanner, bool scanFirst) {
  scanner.LoadLine(NextSrcLine());
  if (scanFirst) {
    scanner.ReadChar();
    scanner.ScanToken();
  }
}

const std::string& SourceStack::CurSrcFileName() const { return entries_[top_].path; }

std::string SourceStack::CurSrcLineNo() const { return std::to_string(CurSrcLineNumber()); }

std::int32_t SourceStack::CurSrcLineNumber() const { return entries_[top_].index + 1; }

bool SourceStack::HasPosition() const { return top_ >= 0 && entries_[top_].index >= 0; }
