#include "search/TextRoom.h"

// Windows gives large pages only to programs granted the right to lock memory: the room is
// reserved and nothing more.
void ReserveTextRoom(std::string& text, std::size_t size) { text.reserve(size); }
