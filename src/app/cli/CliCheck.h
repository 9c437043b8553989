#pragma once

#include <cstdio>

#include "app/cli/CliOptions.h"

class RunFileSystem;

/// patchloom-run --check: reads the command file and its includes, and with a root path the
/// files its statements name, and prints every error and remark it finds (or, with
/// --report=json, one JSON object listing them) on `out`. Opens no variable list and no
/// database and writes nothing. Returns the exit status: 0 when nothing was found, else 1.
int RunCheck(const CliOptions& options, RunFileSystem& fs, std::FILE* out);
