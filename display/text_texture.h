// Symbols drawn as text into a texture: only the text's lit pixels are
// written, opaque; every other pixel keeps its value.
#pragma once

#include <string>

#include "display/texture_table.h"
#include "platform/geometry.h"
#include "platform/text_layout.h"
#include "platform/text_raster.h"

// Draws `text` (UTF-8) placed as `format` says (platform::text flags) into `rect` of
// entry `index` (the entry's own pixel coordinates; null: the whole entry) in
// `style`. Pixels that the text lights are written as their colour with the
// top byte 0xFF; unlit ones (colour 0) are skipped, so the text's background
// shows only where its colour is not black. Whatever falls outside the entry
// is dropped. A rectangle with no width or height draws nothing, and so does
// one wider or taller than TextureTable::kMaxTextureSize × 256 pixels.
void DrawTextToTexture(TextureTable& table, int index, const std::string& text, const platform::Rect* rect,
                       platform::TextLayout format, const platform::TextStyle& style);
