#pragma once

#include <map>
#include <string>
#include <utility>

#include "interpreter/SettingsStore.h"

/// A settings store held in memory, for tests and for runs that must store nothing.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& section, const std::string& key,
                   const std::string& defaultValue) override {
    const auto it = values_.find({section, key});
    return it == values_.end() ? defaultValue : it->second;
  }
  void Write(const std::string& section, const std::string& key,
             const std::string& value) override {
    values_[{section, key}] = value;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};
