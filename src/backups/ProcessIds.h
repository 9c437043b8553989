#pragma once

#include <cstdint>

/// The user and group this program runs as: what the commit compares a file's owner with and
/// gives the backups. Windows has no such numbers (a file's owner is a SID in its ACL, which
/// every replacement here keeps): there both are 0, as are the owners in its file stamps.
std::uint32_t EffectiveUserId();
std::uint32_t EffectiveGroupId();

/// Whether this program's user is in the group: its own group or one of the others it has.
bool IsInGroup(std::uint32_t group);
