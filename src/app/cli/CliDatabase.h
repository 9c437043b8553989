#pragma once

#include <cstdio>
#include <memory>

#include "app/cli/CliOptions.h"

class DbConnector;

/// The database connector of patchloom-run; a dry run opens connections to read only and
/// executes nothing, printing each SQL text on `out` instead (nothing when `out` is null).
std::unique_ptr<DbConnector> MakeCliDbConnector(const CliOptions& options, std::FILE* out);
