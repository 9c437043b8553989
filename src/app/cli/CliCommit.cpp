#include "app/cli/CliServices.h"
#include "interpreter/Run.h"

void ConfigureCliCommit(Run& run, const CliOptions& options, std::FILE*) {
  run.options.writeTargetFiles = !options.dryRun;
}
