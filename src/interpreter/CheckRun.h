#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class Run;
struct CheckRemarkKind;

/// One thing a check found: an error in the words and at the place a run reports it, or a
/// remark a run would make there (a question of a command, a note).
struct CheckFinding {
  enum class Kind {
    kError,   // a run would stop here with this failure
    kRemark,  // a command's question would come up here (a block already present, say)
    kNote,    // a run would note this and go on
  };
  Kind kind = Kind::kError;
  const CheckRemarkKind* remark = nullptr;  // of a kRemark: its kind, as the command declares it
  std::string source;       // of an error: "Scan", "File", "Gen", "Cmd", "DB", ...; "" for a remark
  std::string description;  // as the run's report or note words it
  std::string commandFile;  // the file of the line last read; "" when no line had been read
  int lineNumber = 0;       // that line's number; 0 when no line had been read
  std::string lineText;     // that line as the command file holds it
};

/// The findings of one check, in the order found. The check's interaction adds the remarks as
/// a run makes them; the check gives each finding the place where the run was.
class CheckLog {
 public:
  /// The most findings a check lists: a command file that includes itself under ever new
  /// names fails once in a run, but at every depth again in a check that goes on.
  static constexpr std::size_t kMaxFindings = 500;
  /// The most findings a check makes, repeats included: parts that include each other twice
  /// over repeat the same few findings at every depth, a number of times that doubles with each.
  static constexpr std::size_t kMaxFindingsMade = 10000;

  void Add(CheckFinding::Kind kind, std::string source, std::string description);
  /// Adds a remark of the kind a command declares for its question.
  void AddRemark(const CheckRemarkKind& remark, std::string description);

  /// Gives every finding added since the last call the run's current place, and drops each one
  /// that repeats an earlier finding at the same place (a part included several times).
  void Place(const Run& run);

  bool Full() const { return findings_.size() >= kMaxFindings || made_ >= kMaxFindingsMade; }

  /// How many findings were made, repeats included.
  std::size_t made() const { return made_; }

  /// Forgets the findings from `index` on.
  void DropFrom(std::size_t index);

  const std::vector<CheckFinding>& findings() const { return findings_; }

 private:
  std::vector<CheckFinding> findings_;
  std::size_t placed_ = 0;  // findings before this one have their place
  std::size_t made_ = 0;    // every finding added, repeats and dropped ones included
  std::unordered_set<std::string> placedKeys_;  // what and where each placed finding is
};

/// Reads the command file and its includes as a run does and reports every error it can find
/// into `log` instead of stopping at the first: a statement that fails is reported and skipped,
/// and the check goes on from the next line (after the block of a statement that takes one).
/// Statements are carried out through the run's services, which the caller makes harmless (an
/// interaction that answers from the command file, no service that reaches beyond the files,
/// nothing stored, and the run's
/// commit is never reached). With a root path every command runs as in a run, so that missing
/// target files, anchors found nowhere and Config.inc are found; without one (or with one that
/// is no folder) a command whose row has checkWithoutRoot runs only that. Raises nothing.
void CheckCmdFile(Run& run, const std::string& cmdFilePath,
                  const std::optional<std::string>& rootPath, CheckLog& log);
