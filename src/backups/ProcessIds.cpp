#include "backups/ProcessIds.h"

#include <unistd.h>

std::uint32_t EffectiveUserId() { return static_cast<std::uint32_t>(::geteuid()); }
std::uint32_t EffectiveGroupId() { return static_cast<std::uint32_t>(::getegid()); }
