// Text-mode files as the program's home system has them: a line ends in a
// single LF in memory and in CR LF on disk. Paths are used as given (bytes),
// so a bare name means the current working directory.
#pragma once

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
  bool IsOpen() const { return m_file != nullptr; }

  // Writes text, every LF as CR LF. A failure is remembered for Close.
  void Write(std::string_view text);

  // Closes the file. False if it was not open or if any write or the final
  // flush failed (a full disk shows up here).
  bool Close();

 private:
  std::FILE* m_file = nullptr;
  bool m_writeFailed = false;
};

// Text mode in memory and on disk: every LF as CR LF, and every CR LF as LF.
// A lone CR stays as it is either way.
std::string TextToDisk(std::string_view text);
std::string TextFromDisk(std::string_view bytes);

// What reading a whole file found at a path.
enum class ReadStatus {
  Read,        // the bytes are there
  Missing,     // nothing is at the path (or a link there leads nowhere)
  Unreadable,  // something is there but could not be read: no permission,
               // not a regular file (a folder, a pipe, a device), a read error
};
// Reads the regular file at path whole, its bytes exactly as on disk. Never
// waits for a writer: a pipe at the path is Unreadable at once. When it is
// not Read and `failure` is given, the system's words for why go there.
ReadStatus ReadFileBytes(const std::string& path, std::string& bytes, std::string* failure = nullptr);

// True if anything (file, folder, ...) is at the path.
bool PathExists(const std::string& path);

// The path made absolute from the current folder, for messages that tell the
// experimenter where a file is; the path as given if that fails.
std::string FullPath(const std::string& path);

// Replaces the file at path as a whole: the text goes in text mode into a
// fresh temporary file beside it, which is synced and then renamed over the
// old file, and the folder is synced (ReplaceFileDurably). Either the
// complete new file is there afterwards or, when any step fails, the old
// file stays exactly as it was (and no temporary is left behind). A
// symbolic link at path stays: the file it leads to is replaced, with the
// temporary in that file's folder. False on failure, with the system's words
// for why in `failure` when it is given.
bool ReplaceTextFile(const std::string& path, std::string_view text, std::string* failure = nullptr);

}  // namespace platform
