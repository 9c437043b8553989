#pragma once

#include <string>

class Run;

/// What the success report tells of the target files: "No file was changed.", or the files
/// changed (or that would change, in a dry run) with the blocks inserted into and removed from
/// each, the first few by name.
std::string TargetFilesSuccessDetail(const Run& run);
