#include "platform/jpeg_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace platform {
namespace {

// The reasons open(2) gives when nothing is at the path.
bool NothingThere(int error) { return error == ENOENT || error == ENOTDIR; }

// Reads the open file whole, if it is a regular file of a size worth
// reading.
JpegOpenResult ReadOpenFile(int fd, std::unique_ptr<unsigned char[]>& data, std::size_t& size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return JpegOpenResult::Unreadable;
  if (S_ISDIR(info.st_mode)) return JpegOpenResult::Folder;
  if (!S_ISREG(info.st_mode)) return JpegOpenResult::Unreadable;
  if (info.st_size == 0) return JpegOpenResult::NotJpeg;
  if (static_cast<std::uintmax_t>(info.st_size) > JpegFile::kMaxFileBytes) return JpegOpenResult::TooLarge;
  size = static_cast<std::size_t>(info.st_size);
  data.reset(new (std::nothrow) unsigned char[size]);
  if (data == nullptr) return JpegOpenResult::Unreadable;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, data.get() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return JpegOpenResult::Unreadable;  // an error, or the file shrank while we read it
    done += static_cast<std::size_t>(got);
  }
  return JpegOpenResult::Opened;
}

// Opened without blocking: a FIFO in a picture's place would otherwise wait
// for a writer forever. What is not a regular file is refused once it is
// open, before anything is read from it.
JpegOpenResult ReadWholeFile(const std::string& path, std::unique_ptr<unsigned char[]>& data, std::size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return NothingThere(errno) ? JpegOpenResult::Missing : JpegOpenResult::Unreadable;
  const JpegOpenResult result = ReadOpenFile(fd, data, size);
  ::close(fd);
  return result;
}

}  // namespace

JpegFile::JpegFile() = default;

JpegFile::~JpegFile() {
  if (m_decoder != nullptr) tjDestroy(m_decoder);
}

JpegOpenResult JpegFile::Open(const std::string& path) {
  Forget();
  m_width = m_height = 0;
  JpegOpenResult result = ReadWholeFile(path, m_data, m_size);
  if (result == JpegOpenResult::Opened) result = ReadHeader();
  if (result != JpegOpenResult::Opened) Forget();
  return result;
}

JpegOpenResult JpegFile::OpenBytes(const unsigned char* data, std::size_t size) {
  Forget();
  m_width = m_height = 0;
  m_data.reset(size == 0 ? nullptr : new (std::nothrow) unsigned char[size]);
  if (m_data == nullptr) return JpegOpenResult::NotJpeg;
  m_size = size;
  std::memcpy(m_data.get(), data, size);
  const JpegOpenResult result = ReadHeader();
  if (result != JpegOpenResult::Opened) Forget();
  return result;
}

JpegOpenResult JpegFile::ReadHeader() {
  if (m_decoder == nullptr) m_decoder = tjInitDecompress();
  if (m_decoder == nullptr) return JpegOpenResult::Unreadable;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(m_decoder, m_data.get(), m_size, &width, &height, &subsampling, &colourspace) != 0 ||
      width <= 0 || height <= 0)
    return JpegOpenResult::NotJpeg;
  m_width = width;
  m_height = height;
  if (width > kMaxSide || height > kMaxSide) return JpegOpenResult::TooLarge;
  if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) return JpegOpenResult::Cmyk;
  return JpegOpenResult::Opened;
}

void JpegFile::Forget() {
  m_data.reset();
  m_size = 0;
}

bool JpegFile::DecodeInto(std::uint32_t* pixels, int pitchBytes) {
  if (m_data == nullptr || m_decoder == nullptr || pixels == nullptr || pitchBytes < 4 * m_width) return false;
  // TurboJPEG reports warnings (such as data cut short) as failures too,
  // which is what we want: such a file is broken. A progressive file of
  // thousands of scans would take minutes to decode: it is refused.
  return tjDecompress2(m_decoder, m_data.get(), m_size, reinterpret_cast<unsigned char*>(pixels), m_width, pitchBytes,
                       m_height, TJPF_BGRX, TJFLAG_LIMITSCANS) == 0;
}

}  // namespace platform
