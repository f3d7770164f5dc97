/*
 * Remembers how a file stood before an append and undoes an unfinished one later. NoteBeforeAppend
 * reads the whole file into a note; TakeBackToNote reads it again and cuts or removes it only when
 * the bytes agree with both the note and the text being appended. The test observer is one
 * function shared by the whole program, without a lock.
 */
#include "experiment/files/append_note.h"

#include <functional>
#include <utility>

#include "experiment/files/append_seams.h"
#include "experiment/files/crc32.h"
#include "platform/durable_file.h"
#include "platform/text_file.h"

namespace {

AppendObserver& Observer() {
  static AppendObserver observer;
  return observer;
}

// True when the file's bytes are the noted ones followed by a beginning of
// the append.
bool OnlyTheAppendFollowsTheNote(std::string_view bytes, const AppendNote& note, std::string_view appended) {
  if (bytes.size() < note.Length) return false;
  const std::string_view before = bytes.substr(0, static_cast<std::size_t>(note.Length));
  // With 100 bytes noted and 130 in the file, the first 100 must give the noted CRC and the other
  // 30 must be the first 30 of the append. A file noted as missing has Length 0 and Crc 0, the
  // CRC-32 of no bytes, so its whole content is compared.
  return Crc32(before) == note.Crc && appended.starts_with(bytes.substr(before.size()));
}

}  // namespace

void SetAppendObserverForTesting(AppendObserver observer) { Observer() = std::move(observer); }

void AppendCheckpoint(AppendStep step, const std::string& path, std::string_view bytes) {
  // Calling an empty std::function throws, hence the check.
  if (Observer()) Observer()(step, path, bytes);
}

AppendNote NoteBeforeAppend(const std::string& path) {
  AppendNote note;
  note.Started = true;
  std::string bytes;
  if (platform::ReadFileBytes(path, bytes) != platform::ReadStatus::Read) return note;
  note.Existed = true;
  note.Length = bytes.size();
  note.Crc = Crc32(bytes);
  return note;
}

TakenBack TakeBackToNote(const std::string& path, const AppendNote& note, std::string_view appended,
                         std::string& failure) {
  if (!note.Started) return TakenBack::AsNoted;
  std::string bytes;
  switch (platform::ReadFileBytes(path, bytes)) {
    case platform::ReadStatus::Missing: return note.Existed ? TakenBack::Changed : TakenBack::AsNoted;
    case platform::ReadStatus::Unreadable: return TakenBack::Changed;
    case platform::ReadStatus::Read: break;
  }
  if (!OnlyTheAppendFollowsTheNote(bytes, note, appended)) return TakenBack::Changed;
  if (bytes.size() == note.Length && note.Existed) return TakenBack::AsNoted;
  // A file the append made goes whole: cut to nothing it would be taken for
  // an existing file and get no header.
  const bool taken = note.Existed ? platform::TruncateDurably(path, note.Length, failure)
                                  : platform::RemoveFileDurably(path, &failure);
  return taken ? TakenBack::AsNoted : TakenBack::Failed;
}
