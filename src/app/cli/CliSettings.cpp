#include "app/cli/CliServices.h"
#include "variables/MemorySettingsStore.h"

std::unique_ptr<SettingsStore> MakeCliSettingsStore(const CliOptions&) {
  return std::make_unique<MemorySettingsStore>();
}
