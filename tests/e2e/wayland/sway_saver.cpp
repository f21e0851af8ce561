/*
 * Runs command-line clients against a private sway and turns what they print into values a test
 * can compare. SetUp fills compositor_ from the environment; start_client lays that map over each
 * process it starts, and run_tool uses start_client for swaymsg, wtype and grim. Screenshots
 * arrive as PPM bytes on standard output and go through read_ppm. The input and capture helpers
 * need SetUp to have got past its skip, because compositor_ is what points the tools at the right
 * compositor.
 */
#include "wayland/sway_saver.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <sstream>

namespace velune::e2e {

namespace {

// The first output's place where the pointer rests when a test begins.
constexpr int kRestX = 600;
constexpr int kRestY = 400;

// "P6 <width> <height> 255" and the pixels, as grim writes PPM.
Image read_ppm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();  // the one whitespace before the pixels
  Image image;
  // A tool that printed nothing leaves magic empty and ends here with a default Image. A maximum
  // of 255 means one byte per channel, which the size below relies on: 800 x 600 needs 1440000
  // bytes.
  if (magic != "P6" || maximum != 255 || width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()),
          static_cast<std::streamsize>(image.rgb.size()));
  // Truncated pixels give a default Image, not a picture whose missing end reads as black.
  if (static_cast<std::size_t>(in.gcount()) != image.rgb.size()) return Image{};
  return image;
}

}  // namespace

void SwaySaverTest::SetUp() {
  SaverTest::SetUp();
  // A skip in the base class only returns from its own SetUp, so it has to be asked for here.
  if (IsSkipped()) return;
  if (std::getenv("VELUNE_SWAY_RUNTIME_DIR") == nullptr ||
      std::getenv("VELUNE_SWAY_DISPLAY") == nullptr || std::getenv("SWAYSOCK") == nullptr) {
    GTEST_SKIP() << "no private sway: run the end-to-end tests through test.sh";
  }
  // The check above must come first: a std::string cannot be built from the null that getenv gives
  // for an unset name.
  compositor_ = {{"XDG_RUNTIME_DIR", std::getenv("VELUNE_SWAY_RUNTIME_DIR")},
                 {"WAYLAND_DISPLAY", std::getenv("VELUNE_SWAY_DISPLAY")},
                 {"SWAYSOCK", std::getenv("SWAYSOCK")},
                 // Wayland alone: no X display for the program to fall back on.
                 {"DISPLAY", ""}};
  pointer_ = start_client(ProcessSpec{VELUNE_VIRTUAL_POINTER, {}, {}});
  // "ready" comes after the compositor has taken the device, so the cursor command below finds a
  // pointer on the seat.
  ASSERT_TRUE(pointer_->wait_for_output("ready\n", kShortTimeout)) << pointer_->standard_error();
  ASSERT_TRUE(sway({"seat", "-", "cursor", "set", std::to_string(kRestX), std::to_string(kRestY)}));
}

void SwaySaverTest::TearDown() {
  // Released before the pointer, so the seat keeps its device for as long as the fixture holds the
  // program.
  velune.reset();
  pointer_.reset();
}

Process& SwaySaverTest::start_on_sway(std::vector<std::string> arguments) {
  return start(ProcessSpec{VELUNE_PROGRAM, std::move(arguments), sway_client_environment()});
}

std::unique_ptr<Process> SwaySaverTest::start_client(ProcessSpec spec) const {
  // The compositor's values win over equal names in the spec, and other names stay: a spec with
  // DISPLAY=:0 starts with DISPLAY empty.
  for (const auto& [name, value] : sway_client_environment()) spec.environment[name] = value;
  return std::make_unique<Process>(spec);
}

std::string SwaySaverTest::run_tool(const std::vector<std::string>& command) const {
  ProcessSpec spec{command.front(), {command.begin() + 1, command.end()}, {}};
  const auto tool = start_client(std::move(spec));
  const auto status = tool->wait_for_exit(kShortTimeout);
  // A bad exit is recorded without stopping the test, so callers still get the output and must
  // cope with an empty one. The command needs at least the program's path.
  EXPECT_EQ(status, exited_with(0)) << command.front() << ": " << tool->standard_error();
  return tool->standard_output();
}

bool SwaySaverTest::sway(const std::vector<std::string>& arguments) const {
  // "--": moves by negative amounts are no options.
  std::vector<std::string> command{"/usr/bin/swaymsg", "--"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_tool(command).find("\"success\": false") == std::string::npos;
}

std::vector<SwayOutput> SwaySaverTest::outputs() const {
  // swaymsg -t get_outputs -r: each output's "rect" (its place in the
  // layout) comes before its "name".
  const std::string listing = run_tool({"/usr/bin/swaymsg", "-t", "get_outputs", "-r"});
  // Place and size are groups 1 to 4, the name group 5. Coordinates may be negative for outputs
  // left of or above the origin. The lazy [\s\S]*? crosses line breaks, which a dot would not, and
  // stops at the first "name" after the rect.
  static const std::regex output(
      R"re("rect": \{\s*"x": (-?\d+),\s*"y": (-?\d+),\s*"width": (\d+),\s*"height": (\d+)\s*\}[\s\S]*?"name": "([^"]+)")re");
  std::vector<SwayOutput> found;
  for (auto match = std::sregex_iterator(listing.begin(), listing.end(), output);
       match != std::sregex_iterator(); ++match) {
    found.push_back(SwayOutput{(*match)[5], Box{std::stoi((*match)[1]), std::stoi((*match)[2]),
                                                std::stoi((*match)[3]), std::stoi((*match)[4])}});
  }
  return found;
}

std::vector<SwayOutput> SwaySaverTest::at_least_outputs(std::size_t count) const {
  std::vector<SwayOutput> now = outputs();
  while (now.size() < count) {
    const std::vector<SwayOutput> before = now;
    EXPECT_TRUE(sway({"create_output"}));
    wait_until([&] { return outputs().size() > before.size(); }, kShortTimeout);
    now = outputs();
    // The new output is known by a name that was not there before, so its position in the listing
    // does not matter.
    const auto added = std::find_if(now.begin(), now.end(), [&](const SwayOutput& output) {
      return std::none_of(before.begin(), before.end(),
                          [&](const SwayOutput& old) { return old.name == output.name; });
    });
    // Without this a compositor that adds nothing would keep the loop going for ever. The caller
    // then gets fewer outputs than it asked for.
    if (added == now.end()) break;
    // Copied because the wait below reassigns now, which invalidates the iterator added.
    const std::string name = added->name;
    sway({"output", name, "resolution", "800x600"});
    wait_until(
        [&] {
          // Refreshing now inside the wait means the loop condition and the returned list see the
          // new size, not the one from before the resolution command.
          now = outputs();
          return std::any_of(now.begin(), now.end(), [&](const SwayOutput& output) {
            return output.name == name && output.area.width == 800;
          });
        },
        kShortTimeout);
  }
  return now;
}

void SwaySaverTest::move_pointer_by(int dx, int dy) const {
  EXPECT_TRUE(sway({"seat", "-", "cursor", "move", std::to_string(dx), std::to_string(dy)}));
}

void SwaySaverTest::click() const {
  EXPECT_TRUE(sway({"seat", "-", "cursor", "press", "button1"}));
  EXPECT_TRUE(sway({"seat", "-", "cursor", "release", "button1"}));
}

void SwaySaverTest::type_key() const {
  type_keys({"x"});
}

void SwaySaverTest::type_keys(const std::vector<std::string>& wtype_arguments) const {
  // wtype's virtual keyboard loses its first keys without the pause.
  std::vector<std::string> command{"/usr/bin/wtype", "-s", "300"};
  command.insert(command.end(), wtype_arguments.begin(), wtype_arguments.end());
  run_tool(command);
}

std::string SwaySaverTest::window_tree() const {
  return run_tool({"/usr/bin/swaymsg", "-t", "get_tree"});
}

Image SwaySaverTest::output_image(const SwayOutput& output) const {
  return read_ppm(run_tool({"/usr/bin/grim", "-t", "ppm", "-o", output.name, "-"}));
}

namespace {

// A free function cannot call the private run_tool, so the members pass it in as run. Place
// 600,400 and size 1 by 1 become the region "600,400 1x1".
Image read_layout(const std::function<std::string(const std::vector<std::string>&)>& run,
                  bool with_cursor, int left, int top, int width, int height) {
  const std::string region = std::to_string(left) + "," + std::to_string(top) + " " +
                             std::to_string(width) + "x" + std::to_string(height);
  std::vector<std::string> command{"/usr/bin/grim", "-t", "ppm", "-g", region, "-"};
  if (with_cursor) command.insert(command.begin() + 1, "-c");
  return read_ppm(run(command));
}

}  // namespace

Image SwaySaverTest::read_region(int left, int top, int width, int height) const {
  return read_layout([this](const auto& command) { return run_tool(command); }, false, left, top,
                     width, height);
}

Image SwaySaverTest::read_cursor_area(int left, int top, int width, int height) const {
  return read_layout([this](const auto& command) { return run_tool(command); }, true, left, top,
                     width, height);
}

Rgb SwaySaverTest::layout_pixel(int left, int top) const {
  const Image image = read_region(left, top, 1, 1);
  // Anything but a capture one pixel wide, a failed one included, reads as 1,2,3, so that colour
  // is no proof of what is on screen.
  return image.width == 1 ? image.pixel(0, 0) : Rgb{1, 2, 3};
}

bool SwaySaverTest::wait_for_layout_pixel(int left, int top, Rgb colour,
                                          milliseconds timeout) const {
  // Each check runs grim anew, and a run that fails marks the test as failed even if a later check
  // matches.
  return wait_until([&] { return is_near(layout_pixel(left, top), colour, 2); }, timeout,
                    milliseconds{50});
}

}  // namespace velune::e2e
