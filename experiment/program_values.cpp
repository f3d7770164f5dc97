/*
 * Defines g_values once, so that including files share one object.
 */
#include "experiment/program_values.h"

ProgramValues g_values;
