// The face a practice trial shows after its answer, before the blank: a
// green smiling face for an answer on the probe's side, a grey face with a
// straight mouth for the other side. A child of five reads both without
// words; the grey face says "not this time" without the red cross or the
// frown that would tell a young child off, and the two differ in their
// mouths as well as their colours, for children who do not tell green
// from grey well.
#pragma once

#include <cstdint>

#include "display/texture_table.h"

enum class Face { Smiling, Neutral };

// Whether a trial shows a face after its answer: practice trials do, the
// experiment's own never.
enum class AnswerFeedback { None, Face };

// How long the face stays up before the blank screen, in ticks of the
// trial's clock: long enough to be seen, short enough to keep the pace.
inline constexpr std::int32_t kFaceMs = 500;

// Side of the face's square texture, in canvas pixels: as large as a
// child sees at a glance from the screen's centre, where the next fixation
// cross comes.
inline constexpr std::int32_t kFaceSize = 200;

// The colour of each face (0x00RRGGBB, the texture's words without their
// top byte); eyes and mouth are black, the corners around the disc too.
inline constexpr std::uint32_t kSmilingFaceColour = 0x22B14C;
inline constexpr std::uint32_t kNeutralFaceColour = 0xA0A0A0;

// Appends a kFaceSize square texture holding `face` and returns its index,
// or -1 when the texture cannot be made (the table unchanged).
int CreateFaceTexture(TextureTable& textures, Face face);
