/*
 * Defines the one g_values object that start-up fills and exit saves from.
 */
#include "app/program_values.h"

ProgramValues g_values;
