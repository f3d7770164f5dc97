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
// place without the promise that it is on the disk.
bool ReplaceFileDurably(const std::string& path, std::string_view bytes);

// Overwrites the existing file's bytes at `offset` with `bytes` and syncs
// its data (fdatasync): the file keeps its size, blocks and name, so one
// flush of the disk suffices. Not atomic: a crash can leave the range half
// written, so a caller keeps another copy elsewhere. False when the file is
// missing, the range reaches past its end, or a step fails.
bool OverwriteDurably(const std::string& path, std::uint64_t offset, std::string_view bytes);

// Removes the file and syncs its folder. True when nothing is at the path
// afterwards.
bool RemoveFileDurably(const std::string& path);

// Renames `from` to `to`, which must not exist yet, and syncs the folder.
// False when `to` exists or the rename fails.
bool RenameFileDurably(const std::string& from, const std::string& to);

}  // namespace platform
