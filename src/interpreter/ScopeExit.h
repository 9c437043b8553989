#pragma once

#include <utility>

/// Runs a function when the scope that holds it ends, however it ends: the one way this program
/// gives something back (a lock, a root) on every path out. Dismiss() keeps it from running. The
/// function must not raise.
template <class Function>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Function function) : function_(std::move(function)) {}
  ~ScopeExit() {
    if (armed_) function_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

  void Dismiss() noexcept { armed_ = false; }

 private:
  Function function_;
  bool armed_ = true;
};
