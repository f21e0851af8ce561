// A display of several monitors for the show mode's tests: a nested X
// server, Xephyr with one X screen per head joined by Xinerama, inside the
// test's own. That is what Xorg makes of two monitors on two screens, and
// what a desktop shows as two monitors.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace velune::e2e {

struct Head {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// 1920 x 1080 with 1280 x 1024 to its right.
inline const std::vector<Head> kTwoHeads{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

class NestedDisplay {
 public:
  // The heads are side by side from the left, in order.
  explicit NestedDisplay(const std::vector<Head>& heads);
  // Another X server of the test's own (e.g. "/usr/bin/Xvfb"), with its
  // arguments after the display number; one the test may end at will.
  NestedDisplay(const std::filesystem::path& server, std::vector<std::string> arguments);
  // Ends the server as a user's would end (SIGTERM), so that it takes its
  // socket and lock file with it.
  ~NestedDisplay();
  NestedDisplay(const NestedDisplay&) = delete;
  NestedDisplay& operator=(const NestedDisplay&) = delete;

  // A mapped window of 320 x 240 that outlives the connection that made it,
  // so the test need hold no connection of its own when the server goes.
  WindowId lasting_window(unsigned long background_rgb) const;

  // Ends the server at once (SIGKILL), as a crash would; the session x()
  // is closed first.
  void kill_server();

  bool ready() const { return session_ != nullptr; }
  const std::string& name() const { return name_; }  // for DISPLAY
  const XSession& x() const { return *session_; }
  std::string log() const { return server_ ? server_->standard_error() : "(not started)"; }

 private:
  std::unique_ptr<Process> server_;
  std::unique_ptr<XSession> session_;
  std::string name_;
};

}  // namespace velune::e2e
