#include "app/cli/CliServices.h"
#include "database/Database.h"
#include "interpreter/ScriptError.h"

namespace {
class NoDatabase : public DbConnector {
 public:
  std::unique_ptr<DbConnection> CreateConnection() override {
    throw PlatformError("Database", "no database layer", -1);
  }
};
}  // namespace

std::unique_ptr<DbConnector> MakeCliDbConnector(const CliOptions&, std::FILE*) {
  return std::make_unique<NoDatabase>();
}
