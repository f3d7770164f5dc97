// Every seam that tests and benchmarks use, in one place: a headless
// application, stand-ins for the person at the keyboard when a modal message
// box or dialog opens, and the knobs that make a fault or a time happen on
// demand. Each service declares its own seams in a header of its own here
// (testing/*_seams.h), which the source that defines them includes, so that
// a declaration and its definition cannot drift apart. No program file
// includes this header (the include check sees to it), and programs never
// call the seams.
#pragma once

#include "testing/app_seams.h"
#include "testing/append_seams.h"
#include "testing/calendar_seams.h"
#include "testing/clock_seams.h"
#include "testing/gfx_seams.h"
#include "testing/pump_seams.h"
#include "testing/queue_seams.h"
#include "testing/session_end_seams.h"
#include "testing/text_seams.h"
#include "testing/texture_seams.h"
#include "testing/touch_seams.h"
