// Files that must survive a crash or a power cut: whole-file replacement
// that leaves either the old or the new file, never a mix, and removal and
// renaming that are on the disk before the call returns. Bytes are written
// as given (no line-end translation); a bare name means the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file at path with `bytes`: they go into a fresh temporary
// file beside it, which is synced (fsync), renamed over the old file, and
// the folder is synced so that the rename itself is on the disk. A crash at
// any instant leaves the complete old file or the complete new one. False
// on failure: the old file stays as it was and no temporary is left, unless
// only the final sync of the folder failed, which leaves the new file in
// place without the promise that it is on the disk. When `failure` is given,
// the system's words for why go there.
bool ReplaceFileDurably(const std::string& path, std::string_view bytes, std::string* failure = nullptr);

// Overwrites the existing file's bytes at `offset` with `bytes` and syncs
// its data (fdatasync): the file keeps its size, blocks and name, so one
// flush of the disk suffices. Not atomic: a crash can leave the range half
// written, so a caller keeps another copy elsewhere. False when the file is
// missing, the range reaches past its end, or a step fails.
bool OverwriteDurably(const std::string& path, std::uint64_t offset, std::string_view bytes);

// Removes the file and syncs its folder. True when nothing is at the path
// afterwards; otherwise the system's words for why go into `failure` when
// it is given.
bool RemoveFileDurably(const std::string& path, std::string* failure = nullptr);

// Renames `from` to `to`, which must not exist yet, and syncs the folder.
// False when `to` exists or the rename fails.
bool RenameFileDurably(const std::string& from, const std::string& to);

// The calls below say why they failed in `failure`: the system's own words
// (strerror), for the message that tells the experimenter.

// Appends `bytes` to the end of the file at path and syncs it (fsync). With
// `createNew` the file is made and must not be there yet (O_EXCL: a link at
// the path counts as there); otherwise it must exist. On failure the file is
// taken back: cut to its length before, or removed when this call made it.
// Only a crash in the middle can leave part of the bytes appended.
bool AppendDurably(const std::string& path, std::string_view bytes, bool createNew, std::string& failure);

// Cuts the file at path to its first `length` bytes and syncs it.
bool TruncateDurably(const std::string& path, std::uint64_t length, std::string& failure);

// Makes a new file at path holding `bytes`, whole or not at all: a synced
// temporary file beside it is renamed to path only if nothing is there yet,
// and the folder is synced. A crash at any instant leaves no file at path
// or the complete one. False when something is at path or a step fails.
bool CreateFileDurably(const std::string& path, std::string_view bytes, std::string& failure);

}  // namespace platform
