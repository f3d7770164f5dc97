#include <iostream>
#include <span>

#include "app/brenzil_app.h"
#include "app/command_line.h"

// The command line is answered before the window system is touched, so that
// --help and --version work without a display and create nothing.
int main(int argc, char** argv) {
  const CommandLine line = ReadCommandLine(std::span<char* const>(argv + 1, argv + argc), std::cout, std::cerr);
  if (line.exitStatus) return *line.exitStatus;
  BrenzilApp app;
  app.m_pilotAtStart = line.pilot;
  app.m_checkDisplayOnly = line.checkDisplay;
  // Every argument has been read here: none is left for the window system.
  return platform::RunApplication(app, 1, argv);
}
