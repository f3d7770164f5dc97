// 32-bit pixels into a JPEG file, through TurboJPEG. Used by the tool that
// makes the sample pictures and by tests that need picture files.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Writes `height` rows of `width` BGRX words (rows `pitchBytes` apart) as a
// baseline colour JPEG file at `path` (bytes, passed to the system
// unchanged), quality 1..100. False when the picture cannot be compressed or
// the file cannot be written whole; a partly written file is removed.
bool WriteJpegFile(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitchBytes,
                   int quality);

}  // namespace platform
