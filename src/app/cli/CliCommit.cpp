/*
 * Fits a run to the command line: a dry run leaves target files unwritten, and a callback records
 * the written files and, with --diff, prints their diffs or keeps them for the JSON report.
 */
#include "app/cli/CliCommit.h"

#include <string>
#include <vector>

#include "app/cli/CliOutput.h"
#include "app/cli/TerminalText.h"
#include "targets/UnifiedDiff.h"
#include "interpreter/Run.h"
#include "targets/TargetFileOptions.h"

void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE* out,
                        CliCommitRecord& record) {
  run.options.writeTargetFiles = !options.dryRun;
  run.options.maxTargetFileLength = options.maxFileLength;
  // The callback keeps references to `options` and `record`, so both must outlive every call of
  // it.
  run.options.For<TargetFileOptions>().onTargetFilesWritten =
      [&options, out, &record](const std::vector<WrittenTargetFile>& files) {
        record.reached = true;
        for (const WrittenTargetFile& file : files) {
          record.files.emplace_back(file.name);
          if (!options.diff) continue;
          std::string diff =
              UnifiedDiff(file.name, file.oldContent, file.newContent, file.created);
          if (options.jsonReport) {
            record.diffs.emplace(std::string(file.name), std::move(diff));
          } else {
            PrintText(out, ForStream(out, diff));
          }
        }
      };
}
