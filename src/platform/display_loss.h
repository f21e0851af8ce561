// What both display systems do when the display goes away (its server or
// compositor ends, a logout, a broken connection): the program ends at once
// with one line of its own and the run's status, whatever it is doing, and
// the processes it started end with it. Each backend tells this file its
// connection and calls end_now where its toolkit would end the program its
// own way.
#pragma once

namespace velune::platform::display_loss {

// Sets the status to end with and the line "velune: the display <name>
// went away; ending", before anything watches the connection.
void prepare(int lost_status, const char* display_name);

// The socket of the connection to watch (-1: none yet).
void watch_socket(int socket);

// The display's end has closed the connection, or does within wait_ms: a
// hang-up, even with replies still unread. False while no socket is known.
bool connection_broken(int wait_ms = 0);

// Kills the processes this one started (WebKit's web and network
// processes: a page whose script hangs never notices that the program has
// gone), writes the line and ends with the status. Only system calls, so a
// signal handler may call it.
[[noreturn]] void end_now();

// Kills every process under this one, as end_now does, and goes on: for a
// program whose pages' processes may still be starting as it ends, which
// destroying their views cannot yet reach.
void end_processes_below();

// From now on a crash (SIGSEGV, SIGBUS, SIGABRT) while the connection is
// broken, or breaks within a moment, is the display's loss; any other crash
// stays a crash. A driver that speaks to the display on the same socket may
// crash on the missing replies before the toolkit notices the loss.
void take_crashes_while_broken();

}  // namespace velune::platform::display_loss
