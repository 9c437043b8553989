#pragma once

#include <any>
#include <map>
#include <typeindex>
#include <typeinfo>

/// One value of each of a few types, copied with what holds it: what each command tells of one
/// thing (the blocks Insert put into a file, say), reached by the command's own type, so that
/// the holder and whoever passes it on name no command.
class PartBag {
 public:
  /// The value of type T, made (default-constructed) at the first request.
  template <typename T>
  T& Get() {
    std::any& slot = parts_[std::type_index(typeid(T))];
    if (!slot.has_value()) slot = T{};
    return *std::any_cast<T>(&slot);
  }

  /// The value of type T, or null when none was put in.
  template <typename T>
  const T* Find() const {
    const auto it = parts_.find(std::type_index(typeid(T)));
    return it == parts_.end() ? nullptr : std::any_cast<T>(&it->second);
  }

  /// The value of type T, or one of a new T when none was put in.
  template <typename T>
  const T& GetOrEmpty() const {
    static const T empty{};
    const T* found = Find<T>();
    return found != nullptr ? *found : empty;
  }

 private:
  std::map<std::type_index, std::any> parts_;
};
