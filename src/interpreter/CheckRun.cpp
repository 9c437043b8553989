#include "interpreter/CheckRun.h"

#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/CommandTable.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/RunDriver.h"
#include "interpreter/ScopeExit.h"
#include "interpreter/ScriptError.h"
#include "interpreter/StatementExecution.h"
#include "interpreter/StatementParser.h"

namespace {

// The place where the run is, as a finding shows it.
void PlaceAt(const Run& run, CheckFinding& finding) {
  if (!run.srcStack.HasPosition()) return;
  finding.commandFile = ShownPath(run.srcStack.CurSrcFileName());
  finding.lineNumber = run.srcStack.CurSrcLineNumber();
  finding.lineText = run.scanner.CurLine();
}

// Runs `step`; a failure goes into the log, as the run driver would have reported it. Returns
// the failure, placed, or nothing when the step succeeded.
template <typename Step>
std::optional<CheckFinding> FailureOf(Run& run, CheckLog& log, Step step) {
  CheckFinding failure;
  try {
    step();
    log.Place(run);
    return std::nullopt;
  } catch (const IndexOverflowStop&) {
    // The interaction has noted what did not fit. A run stops there; the check goes on without
    // the limit, so that it says so once.
    run.maxPlaceholders = 0;
    log.Place(run);
    return std::nullopt;
  } catch (const RunFailure& caught) {
    failure.source = caught.source();
    failure.description = caught.description();
  } catch (const std::bad_alloc&) {
    failure.description = "Out of memory";
  } catch (const std::exception& caught) {
    failure.description = caught.what();
  }
  log.Add(CheckFinding::Kind::kError, failure.source, failure.description);
  log.Place(run);
  PlaceAt(run, failure);
  return failure;
}

// An empty end text is found in every line except an empty one, as the parser finds it.
bool HoldsEndText(const std::string& line, const std::string& endText) {
  return endText.empty() ? !line.empty() : line.find(endText) != std::string::npos;
}

// The words of a line that did not parse, as far as it can be scanned: its first word and the
// arguments after it up to the ")" that closes their list.
std::vector<std::string> ScannedWords(const std::string& line) {
  Scanner scanner;
  scanner.LoadLine(line);
  std::vector<std::string> words;
  try {
    scanner.ReadChar();
    for (scanner.ScanToken(); scanner.CurTokenKind() != tkEOL && scanner.CurTokenKind() != tkRParen;
         scanner.ScanToken()) {
      const TokenKind kind = scanner.CurTokenKind();
      if (kind == tkIdent || kind == tkString || kind == tkPlaceholder) {
        words.push_back(scanner.CurTokenText());
      }
    }
  } catch (const RunFailure&) {
    // the line is scanned as far as it goes
  }
  return words;
}

// The end text a statement of an unknown command meant: its last argument (or the name itself
// when it has none), so that the lines of its block are not read as statements.
std::string GuessedEndText(const std::string& line) {
  const std::vector<std::string> words = ScannedWords(line);
  return words.size() > 1 ? words.back() : "";
}

// The end text of a command that takes a block, from a line that did not parse or whose
// arguments are wrong: known only when the line holds as many arguments as the command takes,
// the last of them the end text.
std::optional<std::string> KnownEndText(const std::string& line, const CommandDef& command) {
  const std::vector<std::string> words = ScannedWords(line);
  if (words.empty() || words.size() - 1 != command.args.count) return std::nullopt;
  return words.back();
}

// Whether a line that did not parse starts with the name of a command: then it is one of the
// statements, though a wrong one, and not a line of a block.
bool StartsWithCommand(const Run& run, const std::string& line) {
  Scanner scanner;
  scanner.LoadLine(line);
  try {
    scanner.ReadChar();
    scanner.ScanToken();
  } catch (const RunFailure&) {
    return false;
  }
  return scanner.CurTokenKind() == tkIdent && run.commands().Find(scanner.CurTokenText()) != nullptr;
}

// Passes over the lines of a block up to its end line, the line being read first when
// `fromCurrent`. Raises as the parser does when the main file ends first.
void SkipToEndLine(Run& run, const std::string& endText, bool fromCurrent) {
  if (fromCurrent && HoldsEndText(run.scanner.CurLine(), endText)) return;
  do {
    run.srcStack.ReadNextLine(run.scanner, false);
  } while (!HoldsEndText(run.scanner.CurLine(), endText));
}

// Passes over the block of a statement that failed; when the main file ends first, says which
// block was open, as the parser does.
void SkipToEndLine(Run& run, const Statement& failed, const std::string& endText) {
  try {
    SkipToEndLine(run, endText, false);
  } catch (const RunFailure&) {
    if (!run.srcStack.PastEndOfMainFile()) throw;
    RaiseScriptError("Gen", UnendedBlockText(failed, endText, run.srcStack.CurSrcFileName()));
  }
}

bool IsUnknownCommand(const CheckFinding& failure) {
  return failure.source == "Scan" && failure.description.rfind("Unknown command( '", 0) == 0;
}

void CheckStatement(Run& run, const Statement& stmt, bool haveRoot) {
  const CommandDef* command = stmt.command;
  if (stmt.form == StatementForm::kCommand && !haveRoot && command->checkWithoutRoot != nullptr) {
    CheckArguments(stmt);
    command->checkWithoutRoot(run, stmt);
    return;
  }
  ExecStatement(run, stmt);
}

// What a finding is and where, to tell a repeated one.
std::string KeyOf(const CheckFinding& finding) {
  return std::to_string(static_cast<int>(finding.kind)) + '\n' + finding.source + '\n' +
         finding.description + '\n' + finding.commandFile + '\n' +
         std::to_string(finding.lineNumber);
}

}  // namespace

void CheckLog::Add(CheckFinding::Kind kind, std::string source, std::string description) {
  ++made_;
  CheckFinding& finding = findings_.emplace_back();
  finding.kind = kind;
  finding.source = std::move(source);
  finding.description = std::move(description);
}

void CheckLog::AddRemark(const CheckRemarkKind& remark, std::string description) {
  Add(CheckFinding::Kind::kRemark, "", std::move(description));
  findings_.back().remark = &remark;
}

void CheckLog::DropFrom(std::size_t index) {
  for (std::size_t i = index; i < placed_ && i < findings_.size(); ++i) {
    placedKeys_.erase(KeyOf(findings_[i]));
  }
  if (index < findings_.size()) findings_.resize(index);
  if (placed_ > findings_.size()) placed_ = findings_.size();
}

void CheckLog::Place(const Run& run) {
  std::size_t kept = placed_;
  for (std::size_t i = placed_; i < findings_.size(); ++i) {
    CheckFinding finding = std::move(findings_[i]);
    PlaceAt(run, finding);
    if (!placedKeys_.insert(KeyOf(finding)).second) continue;
    findings_[kept++] = std::move(finding);
  }
  findings_.resize(kept);
  placed_ = kept;
}

void CheckCmdFile(Run& run, const std::string& cmdFilePath,
                  const std::optional<std::string>& rootPath, CheckLog& log) {
  run.stats.Reset();
  run.progress = RunProgress{};
  run.srcStack.ResetSrcStack(run.scanner);
  run.rootPath = rootPath.value_or("");
  run.cmdFilePath = cmdFilePath;
  run.lastBackupName.clear();
  run.ClearCommandState();
  run.procName.clear();
  run.placeholders.Clear();
  run.placeholders.SetPlaceholder("%SelfPath%", cmdFilePath);
  // An anchor found nowhere is what a check is for: it is reported as --require-anchors fails.
  run.options.checking = true;
  run.options.writeTargetFiles = false;
  run.maxTargetFileLength = 0;
  run.maxPlaceholders = run.options.maxPlaceholders.value_or(0);
  run.maxTargetFiles = run.options.maxTargetFiles.value_or(0);
  run.maxFileSize = run.options.maxFileSize.value_or(kMaxTextFileBytes);
  run.srcStack.SetMaxLinesPerFile(run.options.maxCommandLines.value_or(0));
  // What the commands held open is closed.
  const ScopeExit endOfCheck([&] { run.EndCommandState(); });

  if (FailureOf(run, log, [&] { run.srcStack.PushSrcFile(run.fs(), cmdFilePath); })) return;
  bool haveRoot = rootPath.has_value();
  if (haveRoot) {
    haveRoot = !FailureOf(run, log, [&] { CheckRootPath(run.fs(), *rootPath); });
  }

  std::string lastFailure;  // a failure that leaves the reading where it was ends the check
  // After an unknown command (a misspelt Insert, say) the end text its block would have, if it
  // takes one: when the next line is no statement either, it is taken for the block's first.
  std::optional<std::string> unknownEndText;
  // After a command whose block's end text cannot be known (an Insert without its end text):
  // the lines after it belong to that block for as long as they are no statements.
  bool inUnknownBlock = false;
  StatementParser parser(run);
  for (bool first = true;; first = false) {
    if (log.Full()) {
      const std::size_t count = log.findings().size() >= CheckLog::kMaxFindings
                                    ? CheckLog::kMaxFindings
                                    : log.made();
      log.Add(CheckFinding::Kind::kNote, "",
              "The check stopped here after " + std::to_string(count) + " findings");
      log.Place(run);
      return;
    }
    const std::size_t before = log.findings().size();
    if (const std::optional<CheckFinding> failure =
            FailureOf(run, log, [&] { parser.ParseLine(); })) {
      if (run.srcStack.PastEndOfMainFile()) return;
      if (inUnknownBlock && !StartsWithCommand(run, run.scanner.CurLine())) {
        log.DropFrom(before);
        continue;
      }
      inUnknownBlock = false;
      if (unknownEndText) {
        log.DropFrom(before);
        const std::string endText = *std::exchange(unknownEndText, std::nullopt);
        // A guess that runs off the end of the file proves nothing: no error of it is shown.
        try {
          SkipToEndLine(run, endText, true);
        } catch (const RunFailure&) {
          return;
        }
        continue;
      }
      const std::string key = KeyOf(*failure);
      if (key == lastFailure) return;
      lastFailure = key;
      const CommandDef* command = parser.statement().command;
      if (IsUnknownCommand(*failure)) {
        unknownEndText = GuessedEndText(run.scanner.CurLine());
      } else if (command != nullptr && command->capturesBlock) {
        // The statement failed before its block was read: the block's lines are no statements.
        const Statement failed = parser.statement();
        if (const std::optional<std::string> endText =
                KnownEndText(run.scanner.CurLine(), *command)) {
          FailureOf(run, log, [&] { SkipToEndLine(run, failed, *endText); });
          if (run.srcStack.PastEndOfMainFile()) return;
        } else {
          inUnknownBlock = true;
        }
      }
      continue;
    }
    const Statement& stmt = parser.statement();
    if (inUnknownBlock && stmt.form == StatementForm::kNone) continue;
    inUnknownBlock = false;
    unknownEndText.reset();
    if (parser.NeedsBlock()) {
      // Arguments that cannot be read are reported at the statement's own line; without them
      // the end text of its block is not known, and the lines after it are read as they come.
      if (FailureOf(run, log, [&] { CheckArguments(stmt); })) {
        inUnknownBlock = true;
        continue;
      }
      if (FailureOf(run, log, [&] { parser.CaptureBlock(); })) {
        if (run.srcStack.PastEndOfMainFile()) return;
        continue;
      }
    }
    if (first && stmt.form != StatementForm::kProc) {
      log.Add(CheckFinding::Kind::kError, "File", "'Proc' statement Expected");
      log.Place(run);
      continue;
    }
    FailureOf(run, log, [&] { CheckStatement(run, stmt, haveRoot); });
    if (stmt.form == StatementForm::kEnd) return;
  }
}
