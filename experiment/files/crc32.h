// CRC-32 as zlib computes it (the reflected polynomial 0xEDB88320): the
// journal's checksum of each copy, and its record of what a file held
// before an experiment's lines were appended to it.
#pragma once

#include <cstdint>
#include <string_view>

std::uint32_t Crc32(std::string_view bytes);
