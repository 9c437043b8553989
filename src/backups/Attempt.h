#pragma once

/// Runs one step of putting things back, false when it failed. Whatever it raised (a simulated
/// crash of the tests among them) is swallowed here, and only here: the caller goes on with the
/// other files and keeps what the failure leaves (the backup, a temporary) for the recovery at
/// the next start, which takes back what stays. Each caller says why its step may fail so.
template <class Step>
bool Attempt(Step&& step) {
  try {
    step();
    return true;
  } catch (...) {
    return false;
  }
}
