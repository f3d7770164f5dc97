/*
 * Compresses a canvas of 32-bit BGRX pixels to a JPEG in memory, then writes it to a file in one
 * go, reporting success only when both steps worked.
 */
#include "platform/jpeg_encoder.h"

#include <turbojpeg.h>

#include <cstdio>

namespace platform {
namespace {

bool WriteWholeFile(const std::string& path, const unsigned char* data, unsigned long size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  // Buffered bytes may be written out only here, so a failed close counts as a failed write;
  // fclose stands left of && so that it runs even after a short write.
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace

bool WriteJpegFile(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitchBytes,
                   int quality) {
  tjhandle encoder = tjInitCompress();
  if (encoder == nullptr) return false;
  unsigned char* jpeg = nullptr;  // allocated by TurboJPEG
  unsigned long jpegSize = 0;
  bool ok = tjCompress2(encoder, reinterpret_cast<const unsigned char*>(pixels), width, pitchBytes, height, TJPF_BGRX,
                        &jpeg, &jpegSize, TJSAMP_420, quality, 0) == 0 &&
            WriteWholeFile(path, jpeg, jpegSize);
  tjFree(jpeg);
  tjDestroy(encoder);
  return ok;
}

}  // namespace platform
