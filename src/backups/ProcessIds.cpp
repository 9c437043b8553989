/*
 * Answers from the process's effective ids and its supplementary groups.
 */
#include "backups/ProcessIds.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

std::uint32_t EffectiveUserId() { return static_cast<std::uint32_t>(::geteuid()); }
std::uint32_t EffectiveGroupId() { return static_cast<std::uint32_t>(::getegid()); }

bool IsInGroup(std::uint32_t group) {
  // Checked apart because getgroups need not list the effective group.
  if (group == EffectiveGroupId()) return true;
  // Size 0 asks only for the count; a failure (-1) becomes 0 groups.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < n; ++i) {
    if (static_cast<std::uint32_t>(groups[static_cast<std::size_t>(i)]) == group) return true;
  }
  return false;
}
