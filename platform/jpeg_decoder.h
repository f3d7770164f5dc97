// JPEG files into 32-bit pixels, through TurboJPEG.
//
// Pictures are decoded at their own size straight into the texture layout:
// one 32-bit word a pixel, blue in the low byte, then green, red and a top
// byte of 0xFF (TJPF_BGRX). Colour, greyscale and progressive files decode;
// a missing, unreadable, truncated or corrupt file fails without leaving
// anything allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class JpegFile {
 public:
  JpegFile();
  ~JpegFile();
  JpegFile(const JpegFile&) = delete;
  JpegFile& operator=(const JpegFile&) = delete;

  // Reads the whole file and its header. `path` is a file name as bytes,
  // passed to the system unchanged. False when the file cannot be read or
  // does not start like a JPEG picture.
  bool Open(const std::string& path);
  // The same for a picture's bytes already in memory (they are copied).
  bool OpenBytes(const unsigned char* data, std::size_t size);

  // The picture's size, known once Open succeeded.
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Decodes the opened picture into Height() rows of Width() BGRX words,
  // `pitchBytes` (at least 4 × Width()) from one row start to the next.
  // False when the data is corrupt or cut short (a picture that would show
  // partly grey is not a picture), or nothing was opened.
  bool DecodeInto(std::uint32_t* pixels, int pitchBytes);

 private:
  // Reads the header of the bytes in m_data; false (and no data kept) when
  // they do not start like a JPEG picture.
  bool ReadHeader();

  std::unique_ptr<unsigned char[]> m_data;
  std::size_t m_size = 0;
  void* m_decoder = nullptr;  // tjhandle
  int m_width = 0;
  int m_height = 0;
};

}  // namespace platform
