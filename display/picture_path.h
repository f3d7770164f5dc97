// Where a picture of the catalogue lies: the file named after it, with
// ".jpg", in the folder "stim" of the current directory.
#pragma once

#include <string>

// The path of the picture named `name` (code page 932). Pictures named on
// Linux carry the name in UTF-8; pictures copied from a Windows machine may
// carry its raw code page 932 bytes. The UTF-8 file is taken when it exists,
// else the raw one when that exists, else the UTF-8 path (which then names
// the missing file in messages). The name is used whole: a byte 0x5C inside a
// double-byte character is part of the character, not a folder separator.
std::string PicturePath(const std::string& name);
