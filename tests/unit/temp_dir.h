// A fresh, empty working folder for one test or benchmark: the program opens
// its files by bare relative names, so each test runs inside its own folder
// and leaves nothing behind.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

// A new, empty folder in `parent`, named `prefix` and six random characters.
// Throws when it cannot be made (no space, no permission), so that no test or
// benchmark goes on in a folder that is not there.
inline std::filesystem::path MakeTempFolder(
    const std::filesystem::path& parent = std::filesystem::temp_directory_path(),
    const std::string& prefix = "brenzil-test-") {
  std::string pattern = (parent / (prefix + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make the folder " + pattern);
  }
  return pattern;
}

// A fresh folder made the current one for as long as it lives; then the
// previous one is current again and the folder is removed with all in it.
class TempWorkingDir {
 public:
  explicit TempWorkingDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path(),
                          const std::string& prefix = "brenzil-test-")
      : m_previous(std::filesystem::current_path()), m_path(MakeTempFolder(parent, prefix)) {
    std::filesystem::current_path(m_path);
  }
  ~TempWorkingDir() {
    std::filesystem::current_path(m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempWorkingDir(const TempWorkingDir&) = delete;
  TempWorkingDir& operator=(const TempWorkingDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_path;
};

// A file's bytes, exactly as on disk; empty if it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
