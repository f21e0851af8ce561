// Pixels as the X server shows them, read from the root window (so what is
// on screen, whichever window draws it), and saved as PNG files to look at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "harness/x11_session.h"

namespace velune::e2e {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Within `tolerance` of each other in every channel.
bool is_near(Rgb a, Rgb b, int tolerance);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel

  Rgb pixel(int x, int y) const;
  // Pixels equal to the colour, or within `tolerance` in every channel.
  std::size_t count(Rgb colour, int tolerance = 0) const;
  double share(Rgb colour, int tolerance = 0) const;  // count / all pixels
  bool operator==(const Image&) const = default;
};

// "rgb(r, g, b)", for failure messages.
std::string describe(Rgb colour);

// A rectangle, in the coordinates of the image it was found in.
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int right() const { return x + width - 1; }
  int bottom() const { return y + height - 1; }
  int center_x() const { return x + width / 2; }
  int center_y() const { return y + height / 2; }
  bool operator==(const Box&) const = default;
};

// The largest 4-connected patch of pixels within `tolerance` of the colour,
// inside the area.
std::optional<Box> largest_patch(const Image& image, Rgb colour, int tolerance, const Box& area);

// Runs of pixels unlike the background along row y, left to right.
std::vector<Box> runs_in_row(const Image& image, int y, Rgb background, int tolerance);

// Pixels in the area that differ from `colour` by more than `tolerance` in
// some channel.
std::size_t pixels_unlike(const Image& image, const Box& area, Rgb colour, int tolerance);

// The smallest box around those pixels: what is drawn on a plain background
// (a text's ink), if anything is.
std::optional<Box> box_unlike(const Image& image, const Box& area, Rgb colour, int tolerance);

// The rectangle of the screen (root coordinates); the whole screen without
// a rectangle.
Image capture(const XSession& session, int x, int y, int width, int height);
Image capture_screen(const XSession& session);

// Where screenshots go: ${CMAKE_BINARY_DIR}/screenshots, or
// $VELUNE_SCREENSHOT_DIR when set.
std::filesystem::path screenshot_dir();

// Writes <screenshot_dir>/<name>.png and gives its path.
std::filesystem::path save_png(const Image& image, const std::string& name);

}  // namespace velune::e2e
