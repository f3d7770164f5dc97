// Every seam that tests and benchmarks use, in one place: a headless
// application, stand-ins for the person at the keyboard when a modal message
// box or dialog opens, and the knobs that make a fault or a time happen on
// demand. Each service declares its own seams in a header of its own beside
// it (its folder's *_seams.h), which the source that defines them includes,
// so that a declaration and its definition cannot drift apart. No program file
// includes this header (the include check sees to it), and programs never
// call the seams.
#pragma once

#include "display/texture_seams.h"
#include "experiment/files/append_seams.h"
#include "experiment/trial/pump_seams.h"
#include "platform/events/queue_seams.h"
#include "platform/events/session_end_seams.h"
#include "platform/events/touch_seams.h"
#include "platform/gfx/gfx_seams.h"
#include "platform/gfx/text_seams.h"
#include "platform/time/calendar_seams.h"
#include "platform/window/app_seams.h"
#include "platform/window/input_seams.h"
#include "time/clock_seams.h"
