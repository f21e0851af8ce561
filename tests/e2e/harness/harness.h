// The end-to-end test harness: runs the real program on the X server of
// $DISPLAY (a private Xvfb under test.sh) and looks at it as a person
// would. Xlib and XTest only; no GTK.
//
//   Process (process.h)        start a program with arguments and extra
//                              environment, in a session of its own, with
//                              private XDG folders; read its standard output
//                              and error; wait for a text or for its end
//                              (ExitStatus: exited_with(0), killed_by(9));
//                              lines_except: its lines but its helpers'.
//   list_processes and friends (process_table.h)
//                              the process table: live WebKit processes of a
//                              session, descendants of a process.
//   XSession (x11_session.h)   windows: find by title, pid (_NET_WM_PID) or
//                              WM_CLASS among all windows (unmapped and
//                              override-redirect ones too); WindowInfo with
//                              geometry (also relative to the root), map
//                              state, override-redirect, _MOTIF_WM_HINTS
//                              decorations, title, parent, _NET_WM_STATE;
//                              the stacking order; text properties (X
//                              resources); a close request (WM_DELETE_WINDOW);
//                              input through XTest: keys, clicks, pointer
//                              moves; the keyboard focus.
//   TopLevelMapWatch (x11_session.h) windows mapped at the top level since
//                              the watch began (what a window manager takes).
//   PlainWindow (x11_session.h) a window of the test's own, e.g. a preview
//                              parent of 152 x 112.
//   capture, save_png (screenshot.h)
//                              pixels of the screen from the root window;
//                              PNG files in ${CMAKE_BINARY_DIR}/screenshots.
//   wait_until (wait.h)        polling with a deadline.
//   DisplayTest (display_test.h) a GoogleTest fixture with an XSession that
//                              skips the test when there is no $DISPLAY;
//                              expect_shows_without_flash: a rectangle turns
//                              from one colour to another with nothing else
//                              between.
//
// Tests that use the screen must not run side by side: register them with
// the CTest property RUN_SERIAL (velune_e2e_test() in tests/e2e does).
#pragma once

#include "harness/process.h"
#include "harness/process_table.h"
#include "harness/screenshot.h"
#include "harness/wait.h"
#include "harness/x11_session.h"
#include "support/temp_dir.h"
