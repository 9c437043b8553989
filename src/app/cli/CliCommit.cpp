#include <string>
#include <vector>

#include "app/cli/CliServices.h"
#include "app/cli/UnifiedDiff.h"
#include "interpreter/Run.h"

void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE* out) {
  run.options.writeTargetFiles = !options.dryRun;
  run.options.maxTargetFileLength = options.maxFileLength;
  if (!options.diff) return;
  run.options.onTargetFilesWritten = [out](const std::vector<WrittenTargetFile>& files) {
    for (const WrittenTargetFile& file : files) {
      const std::string diff = UnifiedDiff(file.name, file.oldContent, file.newContent);
      std::fwrite(diff.data(), 1, diff.size(), out);
    }
    std::fflush(out);
  };
}
