#include "backups/ProcessIds.h"

std::uint32_t EffectiveUserId() { return 0; }
std::uint32_t EffectiveGroupId() { return 0; }
