/*
 * Defines the one instance of the values the program shares.
 */
#include "experiment/design/program_values.h"

ProgramValues g_values;
