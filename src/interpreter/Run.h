#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "interpreter/PlaceholderTable.h"
#include "interpreter/RunStatistics.h"
#include "interpreter/Scanner.h"
#include "interpreter/SourceStack.h"
#include "interpreter/TextFile.h"
#include "interpreter/TypeBag.h"
#include "interpreter/UserInteraction.h"

class CommandTable;
class CommitService;
class RunFileSystem;
class SettingsStore;

/// What a run talks to. The front end owns these and keeps them between runs; the services
/// that only some commands use it gives the run by Provide.
struct RunServices {
  UserInteraction& ui;           // message boxes and questions
  RunFileSystem& fs;             // command files, target files, Config.inc (read only)
  SettingsStore& settings;       // remembered variable values
  CommitService& commit;         // replaces the changed target files and keeps their backup
  const CommandTable& commands;  // the commands the parser accepts and how each one runs
};

/// How a run treats its effects; set by the front end.
struct RunOptions {
  bool writeTargetFiles = true;  // false: the run goes to its end but the commit writes nothing
  // The longest target file the commit writes and the most placeholders the table may hold (0:
  // no limit); when empty, the run reads each from the settings store (RunLimits.h).
  std::optional<std::size_t> maxTargetFileLength;
  std::optional<std::size_t> maxPlaceholders;
  // The most target files a run may hold and the most lines a command file may have (0: no
  // limit); when empty, the run reads each from the settings store (RunLimits.h).
  std::optional<std::size_t> maxTargetFiles;
  std::optional<std::size_t> maxCommandLines;
  // The largest target file a run reads, in bytes; when empty, the run reads it from the
  // settings store, else 1 GiB (RunLimits.h).
  std::optional<std::uint64_t> maxFileSize;
  // The run is a check (CheckRun.h): what a run would only note of a command's work that a
  // check is for (an anchor found nowhere, for instance), the command reports as an error.
  bool checking = false;

  /// The options a command's folder declares, as the front end set them; kept from run to run.
  template <typename T>
  T& For() {
    return byCommand_.Get<T>();
  }
  template <typename T>
  const T& For() const {
    return byCommand_.GetOrEmpty<T>();
  }

 private:
  TypeBag byCommand_;
};

/// The run-wide state. It exists once in the front end, lives from one run to the next and is
/// reset at the start of each run (ExecCmdFile), never at its end.
class Run {
 public:
  explicit Run(RunServices services) : services_(services) {}

  UserInteraction& ui() const { return services_.ui; }
  RunFileSystem& fs() const { return services_.fs; }
  SettingsStore& settings() const { return services_.settings; }
  CommitService& commit() const { return services_.commit; }
  const CommandTable& commands() const { return services_.commands; }

  /// The state a command's folder keeps for one run, by its type (the files it changes, what
  /// it did): made at the first request, dropped when the next run starts, kept after the run's
  /// end for the front end's report.
  template <typename T>
  T& Get() {
    return state_.Get<T>();
  }
  /// The state of type T, or an empty one when the run made none.
  template <typename T>
  const T& Get() const {
    return state_.GetOrEmpty<T>();
  }
  /// Drops the state of every command's folder; the start of each run does so.
  void ClearCommandState() { state_.Clear(); }
  /// Tells the state of every command's folder that the run is over, success or not (a type's
  /// RunEnded()): what it holds open on the system it gives back, what it knows stays.
  void EndCommandState() { state_.EndRun(); }

  /// Gives the run a service that some command asks for by its type. The front end owns it and
  /// keeps it for as long as the run may use it.
  template <typename T>
  void Provide(T& service) {
    provided_[std::type_index(typeid(T))] = &service;
  }
  /// The service of type T. Raises "Gen" when the front end provided none.
  template <typename T>
  T& Service() const {
    const auto it = provided_.find(std::type_index(typeid(T)));
    if (it == provided_.end()) RaiseMissingService(typeid(T).name());
    return *static_cast<T*>(it->second);
  }

  /// The root path of the run, or, when it is exactly "?", the value of "%RootPath%" (which no
  /// statement can set, so the lookup adds it empty).
  std::string GetRootPath();

  RunOptions options;              // set by the front end before ProcessCmdFile

  std::string procName;            // name of the last Proc statement executed; success report
  std::string rootPath;            // exactly as passed to the run
  std::string cmdFilePath;         // exactly as passed to the run
  std::string lastBackupName;      // the backup the commit made; "" when it made none
  std::vector<std::string> commitNotes;  // what the commit had to tell beyond its success
  std::size_t maxTargetFileLength = 0;  // the commit's limit; 0 for none
  std::size_t maxPlaceholders = 0;      // the placeholder table's limit; 0 for none
  std::size_t maxTargetFiles = 0;       // the target file table's limit; 0 for none
  std::uint64_t maxFileSize = kMaxTextFileBytes;  // the largest target file read
  Scanner scanner;                 // current line, column, character and token
  SourceStack srcStack;            // open command files and the reading position
  RunProgress progress;            // how far the run has come, for the front ends
  PlaceholderTable placeholders;   // placeholder values of this run
  RunStatistics stats;             // how the run ended, for the front ends' reports

 private:
  [[noreturn]] static void RaiseMissingService(const char* typeName);

  RunServices services_;
  TypeBag state_;
  std::unordered_map<std::type_index, void*> provided_;
};
