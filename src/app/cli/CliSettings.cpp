#include "app/cli/CliSettings.h"

#include "variables/MemorySettingsStore.h"
#include "variables/QtSettingsStore.h"

namespace {

// A dry run sees what earlier runs remembered, but what it stores stays in memory and is gone
// when the program ends.
class DryRunSettingsStore : public SettingsStore {
 public:
  explicit DryRunSettingsStore(std::function<void(const std::string&)> onNotice) {
    stored_.SetNoticeHandler(std::move(onNotice));
  }
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& defaultValue) override {
    return written_.Read(section, key, stored_.Read(section, key, defaultValue));
  }
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override {
    written_.Write(section, key, value);
  }

 private:
  QtSettingsStore stored_{QtSettingsStore::Mode::kReadOnly};
  MemorySettingsStore written_;
};

}  // namespace

std::unique_ptr<SettingsStore> MakeCliSettingsStore(
    const CliOptions& options, std::function<void(const std::string&)> onNotice) {
  if (options.dryRun) return std::make_unique<DryRunSettingsStore>(std::move(onNotice));
  auto store = std::make_unique<QtSettingsStore>();
  store->SetNoticeHandler(std::move(onNotice));
  return store;
}
