// Where a picture of the catalogue lies: the file named after it, with
// ".jpg", in the folder "stim" of the current directory. Looking never
// throws: a path that cannot be examined (a loop of links, a folder without
// search permission) counts as no file there.
#pragma once

#include <string>

// The folder the pictures lie in, in the current directory.
inline constexpr char kPictureFolder[] = "stim";

// The path of the picture named `name` (UTF-8). Pictures named on Linux
// carry the name in UTF-8; pictures copied from a Windows machine may carry
// its raw code page 932 bytes. The UTF-8 file is taken when it exists, else
// the raw one when that exists, else the UTF-8 path (which then names the
// missing file in messages). The raw name is used whole: a byte 0x5C inside a
// double-byte character is part of the character, not a folder separator.
std::string PicturePath(const std::string& name);

// How the picture named `name` (UTF-8) is named to the experimenter:
// "stim/<name>.jpg" in UTF-8, as a Linux folder shows it, whichever of the
// two spellings the file lies under.
std::string PictureDisplayPath(const std::string& name);
