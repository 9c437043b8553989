/*
 * With both ids 0, only group 0 counts as the program's.
 */
#include "backups/ProcessIds.h"

std::uint32_t EffectiveUserId() { return 0; }
std::uint32_t EffectiveGroupId() { return 0; }
bool IsInGroup(std::uint32_t group) { return group == 0; }
