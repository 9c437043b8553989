/*
 * Counts and logs each step, then crashes or fails at the chosen one; after a crash every step
 * throws uncounted, after a failure the next ones proceed.
 */
#include "support/FaultyFileSystem.h"

#include <cerrno>
#include <cstring>

#include "interpreter/ScriptError.h"

void FaultyFileSystem::Step(const std::string& operation, const std::string& name, StepKind) {
  if (crashed) throw SimulatedCrash{};
  ++steps;
  log.push_back(operation + " " + name);
  // Tested before failAt, so a crash wins on the same step.
  if (steps == crashAt) {
    crashed = true;
    throw SimulatedCrash{};
  }
  if (steps == failAt) {
    throw PlatformError("FileSystem",
                        operation + " failed (" + name + "): " + std::strerror(failErrno),
                        failErrno);
  }
}
