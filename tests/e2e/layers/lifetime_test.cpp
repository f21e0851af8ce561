// How a program on the layers ends: a stop signal (how a screen-saver host
// stops it) ends the run cleanly, and however the program ends, no WebKit
// process is left behind.
#include <csignal>

#include "layers/probe_support.h"

namespace velune::e2e {
namespace {

using LifetimeTest = ProbeTest;

// WebKit's processes go with the program; a zombie waiting for the init
// process to reap it has ended already.
void expect_no_webkit_left(const Process& program) {
  std::vector<ProcessEntry> left;
  const bool gone = wait_until(
      [&] {
        left = live_webkit_processes_in_session(program.session());
        return left.empty();
      },
      kShortTimeout);
  EXPECT_TRUE(gone) << "still running:\n" << describe(left);
}

void expect_webkit_running(const Process& program) {
  EXPECT_TRUE(wait_until([&] {
    return !live_webkit_processes_in_session(program.session()).empty();
  })) << "no WebKit process found in the program's session";
}

TEST_F(LifetimeTest, AStopSignalEndsTheRunAndTheProgramWithStatus0) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    Process& run = start_probe({"--place=50,50,300,200"}, probe_page(kReportPainted));
    ASSERT_TRUE(wait_for_report(R"(["painted"])")) << probe_log();
    expect_webkit_running(run);

    run.send_signal(signal_number);
    EXPECT_EQ(run.wait_for_exit(), exited_with(0)) << strsignal(signal_number) << '\n'
                                                   << probe_log();
    EXPECT_NE(run.standard_output().find("run returned"), std::string::npos) << probe_log();
    expect_no_webkit_left(run);
  }
}

// A stop signal before the loop runs ends it as soon as it starts.
TEST_F(LifetimeTest, AStopSignalDuringSetUpEndsTheRunAtOnce) {
  Process& run =
      start_probe({"--place=50,50,300,200", "--pause-before-run=3000"}, probe_page(kReportPainted));
  ASSERT_TRUE(run.wait_for_output("pausing before the run\n")) << probe_log();
  run.send_signal(SIGTERM);
  EXPECT_EQ(run.wait_for_exit(), exited_with(0)) << probe_log();
  expect_no_webkit_left(run);
}

TEST_F(LifetimeTest, NoWebKitProcessOutlivesTheProgramHoweverItEnds) {
  constexpr const char* kQuitOnGate =
      "(function wait() { gate().then(function (open) {"
      " if (open) quit(); else setTimeout(wait, 50); }); })();\n";
  // Hangs once painted. A web process notices the program's end only when
  // its script returns.
  constexpr const char* kHang =
      "requestAnimationFrame(function () { requestAnimationFrame(function () {"
      " setTimeout(function () { report('hanging'); for (;;) {} }, 0); }); });\n";
  struct Case {
    const char* name;
    const char* script;
    int signal_number;  // sent once the page is up: SIGUSR2 opens the gate to quit()
    ExitStatus ending;
  };
  const Case cases[] = {
      {"quit from the page (_exit)", kQuitOnGate, SIGUSR2, exited_with(0)},
      {"killed", kQuitOnGate, SIGKILL, killed_by(SIGKILL)},
      {"stopped while its page hangs", kHang, SIGTERM, exited_with(0)},
  };
  for (const Case& item : cases) {
    Process& run = start_probe({"--place=50,50,300,200"},
                               probe_page(std::string(kReportPainted) + item.script));
    ASSERT_TRUE(wait_for_report(R"(["painted"])")) << item.name << '\n' << probe_log();
    expect_webkit_running(run);
    if (item.script == kHang) {
      ASSERT_TRUE(wait_for_report(R"(["hanging"])")) << probe_log();
    }
    run.send_signal(item.signal_number);

    EXPECT_EQ(run.wait_for_exit(), item.ending) << item.name << '\n' << probe_log();
    expect_no_webkit_left(run);
  }
}

}  // namespace
}  // namespace velune::e2e
