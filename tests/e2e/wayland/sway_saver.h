// Running the real program as a client of the private headless sway that
// test.sh starts (scripts/sway.sh), and meeting it as a user would: a
// virtual pointer held for the whole test and moved and pressed through
// swaymsg, keys typed by wtype, the outputs read back with grim.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screen_saver/support.h"

namespace velune::e2e {

// An output of the compositor, as swaymsg lists it.
struct SwayOutput {
  std::string name;
  Box area;  // in the compositor's layout
};

class SwaySaverTest : public SaverTest {
 protected:
  // Skips the test when no private sway runs; otherwise holds a virtual
  // pointer and parks it at 600,400 on the first output.
  void SetUp() override;
  void TearDown() override;

  // The environment of a client of the private sway without an X display.
  std::map<std::string, std::string> sway_client_environment() const { return compositor_; }
  // From now on the program and every tool speak to that compositor instead
  // (a NestedSway's client_environment()).
  void use_compositor(std::map<std::string, std::string> client_environment) {
    compositor_ = std::move(client_environment);
  }

  // velune with the arguments, as a Wayland client alone.
  Process& start_on_sway(std::vector<std::string> arguments);
  // Another program as a client of the same compositor.
  std::unique_ptr<Process> start_client(ProcessSpec spec) const;

  // swaymsg with the arguments; false when it reports a failure.
  bool sway(const std::vector<std::string>& arguments) const;
  std::vector<SwayOutput> outputs() const;
  // Adds outputs of 800 x 600 until there are at least that many.
  std::vector<SwayOutput> at_least_outputs(std::size_t count) const;

  void move_pointer_by(int dx, int dy) const;
  void click() const;
  void type_key() const;
  // wtype with the arguments (keys, text, pauses).
  void type_keys(const std::vector<std::string>& wtype_arguments) const;
  // swaymsg -t get_tree: every window the compositor has, as JSON.
  std::string window_tree() const;

  // What the compositor shows: an output whole, or one pixel of the layout.
  Image output_image(const SwayOutput& output) const;
  Rgb layout_pixel(int left, int top) const;
  // A rectangle of the layout; with the cursor drawn in, as the user sees it.
  Image read_region(int left, int top, int width, int height) const;
  Image read_cursor_area(int left, int top, int width, int height) const;
  bool wait_for_layout_pixel(int left, int top, Rgb colour,
                             milliseconds timeout = kStartupTimeout) const;

 private:
  std::string run_tool(const std::vector<std::string>& command) const;
  std::map<std::string, std::string> compositor_;
  std::unique_ptr<Process> pointer_;
};

}  // namespace velune::e2e
