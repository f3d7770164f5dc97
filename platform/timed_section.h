// A timed section: the stretch of a run whose input has to be taken in and
// stamped without delay (the trials of an experiment). While it lasts:
//   - every key and mouse button is stamped the moment the X server hands it
//     out, by a listener thread of the platform's own (input_arrival.h), so
//     that MSG::receivedNs does not wait for the GUI thread's turn on a core;
//   - Qt's event reader thread, which takes the display server's events in
//     for the GUI thread, runs at real-time priority, so that a press reaches
//     the queue at once even when every core is busy.
// Both threads sleep until input comes, so they cannot starve the X server or
// anything else; at ordinary priority, on a busy machine, the listener was
// itself late by up to 14 ms. The GUI thread keeps its priority: it polls
// without pause during a trial, and raised (to real-time, or to nice -10)
// it took a core from the X server and delayed presses by tens of
// milliseconds on a busy machine.
//
// Without an X11 display, or where the system refuses real-time priority,
// the section goes on quietly without what it could not get: input is then
// stamped when the GUI thread takes it in.
#pragma once

// Begins the section; a second call before EndTimedSection does nothing.
void BeginTimedSection();
// Ends it: the listener stops and the reader thread is scheduled as before.
void EndTimedSection();
