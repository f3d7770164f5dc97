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

// Reads a regular file whole. A directory, a device or an empty file is not
// a picture.
bool ReadWholeFile(const std::string& path, std::unique_ptr<unsigned char[]>& data, std::size_t& size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
  if (ok) {
    size = static_cast<std::size_t>(info.st_size);
    data.reset(new (std::nothrow) unsigned char[size]);
    ok = data != nullptr;
  }
  std::size_t done = 0;
  while (ok && done < size) {
    ssize_t got = ::read(fd, data.get() + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) ok = false;  // error, or the file shrank while we read it
    else done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (!ok) {
    data.reset();
    size = 0;
  }
  return ok;
}

}  // namespace

JpegFile::JpegFile() = default;

JpegFile::~JpegFile() {
  if (m_decoder != nullptr) tjDestroy(m_decoder);
}

bool JpegFile::Open(const std::string& path) {
  m_width = m_height = 0;
  if (!ReadWholeFile(path, m_data, m_size)) return false;
  return ReadHeader();
}

bool JpegFile::OpenBytes(const unsigned char* data, std::size_t size) {
  m_width = m_height = 0;
  m_data.reset(size == 0 ? nullptr : new (std::nothrow) unsigned char[size]);
  m_size = m_data == nullptr ? 0 : size;
  if (m_data == nullptr) return false;
  std::memcpy(m_data.get(), data, size);
  return ReadHeader();
}

bool JpegFile::ReadHeader() {
  if (m_decoder == nullptr) m_decoder = tjInitDecompress();
  if (m_decoder == nullptr) return false;
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(m_decoder, m_data.get(), m_size, &width, &height, &subsampling, &colourspace) != 0 ||
      width <= 0 || height <= 0) {
    m_data.reset();
    m_size = 0;
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

bool JpegFile::DecodeInto(std::uint32_t* pixels, int pitchBytes) {
  if (m_data == nullptr || m_decoder == nullptr || pixels == nullptr || pitchBytes < 4 * m_width) return false;
  // TurboJPEG reports warnings (such as data cut short) as failures too,
  // which is what we want: such a file is broken.
  return tjDecompress2(m_decoder, m_data.get(), m_size, reinterpret_cast<unsigned char*>(pixels), m_width,
                       pitchBytes, m_height, TJPF_BGRX, 0) == 0;
}

}  // namespace platform
