// Seams of the texture table (display/texture_table.h), defined in
// display/texture_table.cpp: wider rows, and a lock that fails.
#pragma once

#include <cstdint>

class TextureTable;

// Entries created from now on get rows `bytes` (rounded up to whole pixels)
// wider than 4 × width.
void SetTexturePitchPadding(TextureTable& table, std::int32_t bytes);
// Locks of entry `index` fail while it is set; -1 lets every lock succeed again.
void SetFailingTextureLock(TextureTable& table, int index);
