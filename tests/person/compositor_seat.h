// The scripted compositor's seat (compositor_seat.cpp): a pointer and a
// keyboard whose presses a test writes, one command a line, into a FIFO;
// keyboard and pointer focus on the newest toplevel still there, as a
// desktop gives it to the window it has just mapped; and a log on stdout of
// what the test waits for: the toplevels by title as focus moves, each
// press with the CLOCK_MONOTONIC moment it was sent, and each shown buffer
// with whether the regions the test watches are lit. With no --input the
// compositor offers the empty seat of scripted_compositor.cpp.
//
//   --input FIFO          the commands' FIFO (made by the test):
//                           key CODE down|up    an evdev key code (57 space, 28 Return, 1 Esc)
//                           button left|right down|up
//                           move X Y            the pointer, in the focused window's pixels
//   --watch NAME=X,Y,W,H  a region of the shown buffers (repeatable)
#pragma once

#include <wayland-server.h>

#include <cstdint>
#include <string>

// Takes the seat's arguments; false for any other.
bool SeatArgument(const std::string& arg, const char* value);
// True when --input was given.
bool ScriptedInput();
// The wl_seat global's bind.
void BindScriptedSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id);
// Starts reading the FIFO on the compositor's loop.
void StartScriptedInput(wl_display* display);

// What the shell tells the seat.
void ToplevelCreated(wl_resource* toplevel, wl_resource* surface);
void ToplevelTitled(wl_resource* toplevel, const char* title);
void ToplevelDestroyed(wl_resource* toplevel);
// A buffer the blank at `whenNs` latched and shows.
void BufferShown(wl_resource* buffer, std::int64_t whenNs);
