#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

/// One value of each type that is asked for, made (default-constructed) at the first request:
/// how the run keeps the state and options that command folders declare, without knowing
/// their types.
class TypeBag {
 public:
  /// The value of type T, made at the first request.
  template <typename T>
  T& Get() {
    std::unique_ptr<Slot>& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>&>(*slot).value;
  }

  /// The value of type T, or null when none was asked for.
  template <typename T>
  const T* Find() const {
    const auto it = slots_.find(std::type_index(typeid(T)));
    return it == slots_.end() ? nullptr : &static_cast<const Holder<T>&>(*it->second).value;
  }

  /// The value of type T, or one of a new T when none was asked for (as Get would make it).
  template <typename T>
  const T& GetOrEmpty() const {
    static const T empty{};
    const T* found = Find<T>();
    return found != nullptr ? *found : empty;
  }

  /// Drops every value.
  void Clear() { slots_.clear(); }

  /// Calls RunEnded() on every value whose type has one.
  void EndRun() {
    for (auto& [type, slot] : slots_) slot->EndRun();
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
    virtual void EndRun() {}
  };
  template <typename T>
  struct Holder : Slot {
    T value{};
    void EndRun() override {
      if constexpr (requires { value.RunEnded(); }) value.RunEnded();
    }
  };

  std::unordered_map<std::type_index, std::unique_ptr<Slot>> slots_;
};
