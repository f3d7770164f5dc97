// Text-mode files as the program's home system has them: a line ends in a
// single LF in memory and in CR LF on disk. Paths are used as given (bytes),
// so a bare name means the current working directory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

class TextFile {
 public:
  enum class Mode {
    Read,       // "r": the file must exist
    Write,      // "w": created, or emptied if it exists
    Append,     // "a": created if missing; every write goes to the end
    CreateNew,  // "wx": created; fails if anything is already at the path
  };

  TextFile() = default;
  ~TextFile();  // closes the file, ignoring errors: call Close to see them
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return m_pFile != nullptr; }

  // Like fgets: reads at most size - 1 bytes into buffer, stopping after a
  // line feed, and ends them with a zero byte. CR LF on disk arrives as one
  // LF. False at the end of the file (nothing read) or on a read error.
  bool GetLine(char* buffer, std::size_t size);

  // Writes text, every LF as CR LF. A failure is remembered for Close.
  void Write(std::string_view text);

  // Pushes what was written through to the disk itself (fsync), so that a
  // power cut right afterwards cannot lose it. False on an error.
  bool SyncToDisk();

  // Closes the file. False if it was not open or if any write, the sync or
  // the final flush failed (a full disk shows up here).
  bool Close();

 private:
  std::FILE* m_pFile = nullptr;
  bool m_bWriteFailed = false;
};

// True if anything (file, folder, ...) is at the path.
bool PathExists(const std::string& path);

// Replaces the file at path as a whole with the text in text mode, through
// a synced temporary file renamed over the old one (ReplaceFileDurably):
// either the complete new file is there afterwards or, when any step fails,
// the old file stays exactly as it was (and no temporary is left behind).
// False on failure.
bool ReplaceTextFile(const std::string& path, std::string_view text);

}  // namespace platform
