/*
 * Makes every connection attempt throw PlatformError, so runs reach no database.
 */
#include "support/RunHarness.h"

#include "interpreter/ScriptError.h"

std::unique_ptr<DbConnection> UnavailableDbConnector::CreateConnection() {
  throw PlatformError("Test", "no database in this test", -1);
}
