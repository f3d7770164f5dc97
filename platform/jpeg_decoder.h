// JPEG files into 32-bit pixels, through TurboJPEG.
//
// Pictures are decoded at their own size straight into the texture layout:
// one 32-bit word a pixel, blue in the low byte, then green, red and a top
// byte of 0xFF (TJPF_BGRX). Colour, greyscale and progressive files decode;
// a missing, unreadable, truncated or corrupt file fails without leaving
// anything allocated. Only regular files are opened, and a picture is
// refused by the size its header declares before any pixel is allocated, so
// neither a FIFO nor a decompression bomb can stall the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What Open found at a path.
enum class JpegOpenResult {
  Opened,      // a JPEG picture whose size is known
  Missing,     // nothing at the path (or a link to nothing)
  Folder,      // a folder of the picture's name: a common slip when pictures
               // are copied into place
  Unreadable,  // something is there, but not a regular file that can be read:
               // a FIFO, a device, no permission, a loop of links
  NotJpeg,     // an empty file, or one that does not start like a JPEG picture
  Cmyk,        // a CMYK or YCCK picture: TurboJPEG decodes those only into
               // CMYK pixels, and without the print profile there is no
               // faithful way from them to screen colours
  TooLarge,    // a side over kMaxSide pixels (the declared size is known), or
               // a file over kMaxFileBytes (nothing was read, no size known)
};

class JpegFile {
 public:
  // The largest width or height decoded: four times the 1280 × 1024 canvas
  // pictures are shown on at most. A larger size in a header is more likely a
  // decompression bomb than a picture; it is refused before anything is
  // allocated, which keeps a picture's pixels under 64 MB.
  static constexpr int kMaxSide = 4096;
  // The largest file read: well above any JPEG of kMaxSide × kMaxSide.
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

  JpegFile();
  ~JpegFile();
  JpegFile(const JpegFile&) = delete;
  JpegFile& operator=(const JpegFile&) = delete;

  // Reads the whole file and its header. `path` is a file name as bytes,
  // passed to the system unchanged. Never blocks on a FIFO, never throws.
  JpegOpenResult Open(const std::string& path);
  // The same for a picture\'s bytes already in memory (they are copied).
  JpegOpenResult OpenBytes(const unsigned char* data, std::size_t size);

  // The picture's size as its header declares it, once Open has read the
  // header (always when it returned Opened); 0 when it has not.
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // Decodes the opened picture into Height() rows of Width() BGRX words,
  // `pitchBytes` (at least 4 × Width()) from one row start to the next.
  // False when the data is corrupt or cut short (a picture that would show
  // partly grey is not a picture), when a progressive file has an
  // unreasonable number of scans, or when nothing was opened.
  bool DecodeInto(std::uint32_t* pixels, int pitchBytes);

 private:
  JpegOpenResult ReadHeader();
  void Forget();

  std::unique_ptr<unsigned char[]> m_data;
  std::size_t m_size = 0;
  void* m_decoder = nullptr;  // tjhandle
  int m_width = 0;
  int m_height = 0;
};

}  // namespace platform
