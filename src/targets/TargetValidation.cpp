/*
 * Runs the configured validator commands over the texts of changed target files and turns the
 * results into a report and a failure text. Changed table entries are collected first, then each
 * is matched to a command by its extension, and the matches go to the run's FileValidator as one
 * batch. The jobs and the report's files are filled in step, so a result finds its file by index
 * alone. The report lives in the run and is rebuilt by each call, while the returned text covers
 * just the checks that did not pass.
 */
#include "targets/TargetValidation.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "interpreter/Blanks.h"
#include "interpreter/PathNames.h"
#include "interpreter/Run.h"
#include "interpreter/ScriptError.h"
#include "interpreter/SettingsKeys.h"
#include "targets/TargetFileTable.h"

namespace {

constexpr double kDefaultTimeoutSeconds = 30;
// 86400 seconds; a setting of exactly that is still accepted.
constexpr double kMostTimeoutSeconds = 24 * 60 * 60;

// How many lines of a validator's output the report shows.
constexpr std::size_t kShownLines = 10;

// Cuts after the last separator of either kind, so "src\a/b.txt" gives "b.txt".
std::string OwnName(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

double ReadTimeoutSeconds(const ValidationOptions& options, SettingsStore& settings) {
  if (options.timeoutSeconds) return *options.timeoutSeconds;
  const std::string stored = ReadSetting(settings, kValidateTimeoutSetting, "");
  const std::string text(TrimSpaces(stored));
  if (text.empty()) return kDefaultTimeoutSeconds;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so "30s" leaves end on the "s" and is
  // refused. Writing the test as !(seconds > 0) also refuses NaN, which a plain seconds <= 0 would
  // let through.
  if (*end != '\0' || !(seconds > 0) || seconds > kMostTimeoutSeconds) {
    RaiseScriptError("Validate", "The setting " + std::string(kValidateTimeoutSetting.key) +
                                     " in the section " + kValidateTimeoutSetting.section +
                                     " ( " + stored + " ) is not a number of seconds");
  }
  return seconds;
}

std::string SecondsText(double seconds) {
  if (seconds == std::floor(seconds)) return std::to_string(static_cast<long long>(seconds));
  // to_string writes six decimals: 2.5 becomes "2.500000", which the loop cuts to "2.5".
  std::string text = std::to_string(seconds);
  while (text.back() == '0') text.pop_back();
  return text;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // An empty search text matches at every position, so the loop below would not end.
  if (from.empty()) return;
  // The search resumes behind the inserted text, so a replacement that contains the search text is
  // not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The first lines of the output that hold more than blanks, CR LF between them.
std::string FirstLines(const std::string& output) {
  std::string shown;
  std::size_t count = 0;
  for (std::size_t start = 0; start < output.size() && count < kShownLines;) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string_view line(output.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!TrimSpaces(line).empty()) {
      // The break comes before each line, the first included, so the result can be appended
      // straight to a heading, and blank output adds nothing.
      shown += "\r\n";
      shown += line;
      ++count;
    }
    start = end + 1;
  }
  return shown;
}

}  // namespace

std::string ValidatorExtension(std::string_view fileName) {
  // The folders go first, or the dot in "a.b/Makefile" would count as the start of an extension.
  const std::string own = OwnName(fileName);
  const std::size_t dot = own.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  std::string extension = own.substr(dot + 1);
  for (char& c : extension) {
    // Changes ASCII letters only, whatever the locale: "Main.CPP" gives "cpp".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

std::string ValidationFailureText(const FileValidation& check) {
  std::string text = "Validation failed (" + check.path + "): " + check.command;
  const ValidationResult& result = check.result;
  switch (result.status) {
    case ValidationResult::Status::kPassed: return "";
    case ValidationResult::Status::kFailed:
      text += " exited " + std::to_string(result.exitCode);
      break;
    case ValidationResult::Status::kCrashed: text += " was ended by a signal"; break;
    case ValidationResult::Status::kTimedOut:
      text += " did not finish within " + SecondsText(check.timeoutSeconds) + " seconds";
      break;
    case ValidationResult::Status::kNotStarted:
      text += " could not be started (" + result.reason + ")";
      break;
  }
  return text + FirstLines(result.output);
}

std::string ValidateTargetFiles(Run& run, const std::vector<const TargetFileEntry*>& changed) {
  ValidationReport& report = run.Get<ValidationReport>();
  // Cleared before the early returns, so that checks of an earlier call do not linger.
  report.files.clear();
  if (changed.empty()) return "";
  const ValidationOptions& options = run.options.For<ValidationOptions>();
  SettingsStore& settings = options.settings ? *options.settings : run.settings();

  // Each extension's validator is looked up once, however many files have it.
  std::unordered_map<std::string, std::string> byExtension;
  std::vector<ValidationJob> jobs;
  for (const TargetFileEntry* entry : changed) {
    const std::string extension = ValidatorExtension(entry->name);
    if (extension.empty()) continue;
    auto known = byExtension.find(extension);
    if (known == byExtension.end()) {
      // A command from the options wins even when it is empty; the entry is then skipped below
      // without asking the settings.
      const auto given = options.commands.find(extension);
      std::string command = given != options.commands.end()
                                ? given->second
                                : settings.Read(kValidateSection, extension, "");
      known = byExtension.emplace(extension, std::string(TrimSpaces(command))).first;
    }
    if (known->second.empty()) continue;
    // Added only together with a job, which keeps both lists in the same order. The reference
    // holds until the next emplace_back.
    FileValidation& check = report.files.emplace_back();
    check.name = entry->name;
    check.path = ShownPath(JoinCommandPath(run.GetRootPath(), entry->name));
    check.command = known->second;
    jobs.push_back(ValidationJob{OwnName(entry->name), entry->content, known->second});
  }
  // Leaving here means a bad time limit in the settings raises an error only when there is
  // something to validate.
  if (jobs.empty()) return "";

  const double seconds = ReadTimeoutSeconds(options, settings);
  // Whole milliseconds, the fraction dropped: 2.5 seconds gives 2500.
  const auto limit = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  std::vector<ValidationResult> results = run.Service<FileValidator>().Validate(jobs, limit);
  std::string failure;
  for (std::size_t i = 0; i < report.files.size() && i < results.size(); ++i) {
    FileValidation& check = report.files[i];
    check.timeoutSeconds = seconds;
    check.result = std::move(results[i]);
    // The validator saw a copy; its messages are about the project's file.
    ReplaceAll(check.result.output, check.result.copyPath, check.path);
    if (check.result.status == ValidationResult::Status::kPassed) continue;
    failure += (failure.empty() ? "" : "\r\n") + ValidationFailureText(check);
  }
  return failure;
}

std::string ValidateRunTargetFiles(Run& run) {
  const TargetFileTable& table = run.Get<TargetFileTable>();
  std::vector<const TargetFileEntry*> changed;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TargetFileEntry& entry = table[static_cast<std::int16_t>(i)];
    // Pointers into the table, so it must not change until the validation returns.
    if (entry.modCount > 0) changed.push_back(&entry);
  }
  return ValidateTargetFiles(run, changed);
}
