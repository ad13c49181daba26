#pragma once
// SIGINT and SIGTERM (Ctrl-C in the terminal, a logout, a service stop) end
// the game on every screen, also on those where the window's close is
// dropped: each screen's loop asks as it takes its events, and the screen
// it returns to asks again, down to the game's own loop.

// Takes SIGINT and SIGTERM from here on, unless they are ignored (as for a
// program started in the background), which stays so.
void catchQuitSignals();

// Whether one of them came.
bool quitSignalled();

// Runs a call that may wait for long (for a lock another game holds) so that
// a quit signal ends the wait: the call's result, or -1 with errno EINTR
// once a signal came. Other calls go on through a signal.
int untilQuitSignalled(int (*call)(int), int fd);
