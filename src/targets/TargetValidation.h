#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/FileValidator.h"

class Run;
class SettingsStore;
struct TargetFileEntry;

/// The validators of a run, set by the front end: run.options.For<ValidationOptions>(). The
/// settings Validate/EXT hold the others.
struct ValidationOptions {
  // Validators by extension (lower case, no dot) that take the place of the settings' (the
  // command line's --validate); an empty command turns that extension's validator off.
  std::map<std::string, std::string> commands;
  // How long each validator may run; when empty, the setting Validate/TimeoutSeconds, else 30.
  std::optional<double> timeoutSeconds;
  // Where the settings Validate/... are read; null for the run's own store.
  SettingsStore* settings = nullptr;
};

/// The check of one file that the run was about to write.
struct FileValidation {
  std::string name;     // as the statement that first named the file gave it
  std::string path;     // as messages show it: the root path and the name, with "/" (ShownPath)
  std::string command;  // the validator, as configured
  double timeoutSeconds = 0;
  ValidationResult result;  // its output names `path` where it named the copy
};

/// The checks of the last run, in the order of the target file table: run.Get<
/// ValidationReport>(). Empty when no file the run changed had a validator.
struct ValidationReport {
  std::vector<FileValidation> files;
};

/// The extension that chooses a file's validator: the text after the last "." of its own name,
/// in lower case; "" for none (a name whose only "." comes first, such as .htaccess, has none).
std::string ValidatorExtension(std::string_view fileName);

/// Checks the text of each entry whose extension has a validator, through the run's
/// FileValidator, and records each check in run.Get<ValidationReport>(). Returns the failure's
/// description, one paragraph for each file that failed ("Validation failed (FILE): COMMAND
/// exited N" and the validator's first lines of output), or "" when none did. Reads no setting
/// and starts nothing when no entry is changed. Raises "Validate" for a time limit in the
/// settings that is no number of seconds.
std::string ValidateTargetFiles(Run& run, const std::vector<const TargetFileEntry*>& changed);

/// ValidateTargetFiles for every entry of the run's target file table that it changed or
/// created (a check's, whose commit never comes).
std::string ValidateRunTargetFiles(Run& run);

/// The paragraph of one check that did not pass.
std::string ValidationFailureText(const FileValidation& check);
