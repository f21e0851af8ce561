/*
 * Copies a rectangle of the X root window into an Image, writes images as PNG files and finds
 * coloured shapes in them. An Image holds three bytes per pixel, row after row from the top, and
 * the offsets, counts and PNG rows here all rely on that layout. Searches that take an area first
 * clip it to the image, so the area may stick out. Box edges are inclusive: right() and bottom()
 * are the last column and row inside.
 */
#include "harness/screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <stdexcept>

#ifndef VELUNE_SCREENSHOT_DIR
#define VELUNE_SCREENSHOT_DIR "screenshots"
#endif

namespace velune::e2e {

namespace {

// The channel of a pixel value under an X visual's mask, as 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  // A zero mask has no lowest set bit to shift by, and `top` would be a zero divisor.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long top = mask >> shift;
  // Stretches narrow channels to the full range: mask 0xF800 gives shift 11 and top 31, so a value
  // of 16 becomes 16 * 255 / 31 = 131.
  return static_cast<std::uint8_t>(value * 255 / top);
}

// PNG numbers have the highest byte first: 640 is written as 00 00 02 80.
void put_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFU);
  }
}

// The length counts the data alone, while the checksum covers type and data. `type` must have four
// characters.
void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

std::string png_bytes(const Image& image) {
  // Each row starts with filter type 0 (none).
  std::string raw;
  const auto row_bytes = static_cast<std::size_t>(image.width) * 3;
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';
    const auto* row = image.rgb.data() + static_cast<std::size_t>(y) * row_bytes;
    raw.append(reinterpret_cast<const char*>(row), row_bytes);
  }
  // compress2 needs room for the worst case and then sets packed_size to the bytes it used; the
  // resize below cuts off the rest.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK) {
    throw std::runtime_error("PNG compression failed");
  }
  packed.resize(packed_size);

  std::string header;
  put_u32(header, static_cast<std::uint32_t>(image.width));
  put_u32(header, static_cast<std::uint32_t>(image.height));
  // The explicit length 5 keeps the zero bytes, at the first of which a plain C string would end.
  header +=
      std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1A\n";
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", "");
  return png;
}

}  // namespace

// x and y must lie inside the image. In one 640 pixels wide, (2, 1) starts at byte (640 + 2) * 3 =
// 1926.
Rgb Image::pixel(int x, int y) const {
  const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)) *
                  3;
  return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
}

// The tolerance holds for each channel by itself and includes its limit: with 2, (10, 10, 10) is
// near (12, 12, 12) but not (13, 10, 10).
bool is_near(Rgb a, Rgb b, int tolerance) {
  const auto close = [tolerance](std::uint8_t p, std::uint8_t q) {
    return std::abs(static_cast<int>(p) - static_cast<int>(q)) <= tolerance;
  };
  return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

std::size_t Image::count(Rgb colour, int tolerance) const {
  std::size_t found = 0;
  for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
    if (is_near(Rgb{rgb[at], rgb[at + 1], rgb[at + 2]}, colour, tolerance)) ++found;
  }
  return found;
}

double Image::share(Rgb colour, int tolerance) const {
  const std::size_t all = rgb.size() / 3;
  // An image without pixels has a share of 0 rather than a division by zero.
  return all == 0 ? 0.0 : static_cast<double>(count(colour, tolerance)) / static_cast<double>(all);
}

Image capture(const XSession& session, int x, int y, int width, int height) {
  Display* display = session.display();
  // The rectangle must lie within the screen, or the X server answers with a BadMatch error.
  XImage* shot = XGetImage(display, session.root(), x, y, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (shot == nullptr) throw std::runtime_error("XGetImage failed");
  Image image{width, height, {}};
  image.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long value = XGetPixel(shot, column, row);
      image.rgb.push_back(channel(value, shot->red_mask));
      image.rgb.push_back(channel(value, shot->green_mask));
      image.rgb.push_back(channel(value, shot->blue_mask));
    }
  }
  XDestroyImage(shot);
  return image;
}

Image capture_screen(const XSession& session) {
  return capture(session, 0, 0, session.screen_width(), session.screen_height());
}

// The environment variable wins over the folder built in; an empty one counts as not set.
std::filesystem::path screenshot_dir() {
  const char* configured = std::getenv("VELUNE_SCREENSHOT_DIR");
  return configured != nullptr && *configured != '\0' ? configured : VELUNE_SCREENSHOT_DIR;
}

// A second image of the same name replaces the first, so names must differ between pictures that
// are to be kept.
std::filesystem::path save_png(const Image& image, const std::string& name) {
  const std::filesystem::path dir = screenshot_dir();
  std::filesystem::create_directories(dir);
  const std::filesystem::path path = dir / (name + ".png");
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  const std::string bytes = png_bytes(image);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string describe(Rgb colour) {
  return "rgb(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
         std::to_string(colour.blue) + ")";
}

namespace {

// An area from x = -5, 20 wide, becomes x = 0, 15 wide. One wholly outside gets a width or height
// of 0, and the loops over it do not run.
Box clipped(const Image& image, const Box& area) {
  const int left = std::max(area.x, 0);
  const int top = std::max(area.y, 0);
  const int right = std::min(area.right(), image.width - 1);
  const int bottom = std::min(area.bottom(), image.height - 1);
  return Box{left, top, std::max(right - left + 1, 0), std::max(bottom - top + 1, 0)};
}

}  // namespace

// Finds the connected patch with the most pixels, not the one with the largest box. Of two equal
// patches the one met first, from the top and then from the left, stays. Nothing is returned when
// no pixel matches.
std::optional<Box> largest_patch(const Image& image, Rgb colour, int tolerance, const Box& area) {
  const Box inside = clipped(image, area);
  std::vector<bool> seen(static_cast<std::size_t>(image.width * image.height), false);
  const auto index = [&](int x, int y) { return static_cast<std::size_t>(y * image.width + x); };
  std::optional<Box> best;
  std::size_t best_size = 0;
  for (int y = inside.y; y <= inside.bottom(); ++y) {
    for (int x = inside.x; x <= inside.right(); ++x) {
      if (seen[index(x, y)] || !is_near(image.pixel(x, y), colour, tolerance)) continue;
      // Flood fill from here.
      int left = x, top = y, right = x, bottom = y;
      std::size_t size = 0;
      std::deque<std::pair<int, int>> todo{{x, y}};
      // Marked when queued rather than when taken out, so a pixel reached from several neighbours
      // is queued and counted once.
      seen[index(x, y)] = true;
      while (!todo.empty()) {
        const auto [px, py] = todo.front();
        todo.pop_front();
        ++size;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
        // Only the four direct neighbours join a patch; pixels that touch at a corner stay apart.
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          const int nx = px + dx;
          const int ny = py + dy;
          if (nx < inside.x || nx > inside.right() || ny < inside.y || ny > inside.bottom())
            continue;
          if (seen[index(nx, ny)] || !is_near(image.pixel(nx, ny), colour, tolerance)) continue;
          seen[index(nx, ny)] = true;
          todo.emplace_back(nx, ny);
        }
      }
      if (size > best_size) {
        best_size = size;
        best = Box{left, top, right - left + 1, bottom - top + 1};
      }
    }
  }
  return best;
}

// Gives the stretches of the row that differ from the background, left to right and one pixel
// high. In a row of 6 with background at columns 0 and 3, they are columns 1 to 2 and 4 to 5. A
// row outside the image has none.
std::vector<Box> runs_in_row(const Image& image, int y, Rgb background, int tolerance) {
  std::vector<Box> runs;
  if (y < 0 || y >= image.height) return runs;
  for (int x = 0; x < image.width; ++x) {
    if (is_near(image.pixel(x, y), background, tolerance)) continue;
    if (!runs.empty() && runs.back().right() == x - 1) {
      ++runs.back().width;
    } else {
      runs.push_back(Box{x, y, 1, 1});
    }
  }
  return runs;
}

// An area wholly outside the image counts 0, just like one filled with the colour.
std::size_t pixels_unlike(const Image& image, const Box& area, Rgb colour, int tolerance) {
  const Box inside = clipped(image, area);
  std::size_t count = 0;
  for (int y = inside.y; y <= inside.bottom(); ++y) {
    for (int x = inside.x; x <= inside.right(); ++x) {
      if (!is_near(image.pixel(x, y), colour, tolerance)) ++count;
    }
  }
  return count;
}

std::optional<Box> box_unlike(const Image& image, const Box& area, Rgb colour, int tolerance) {
  const Box inside = clipped(image, area);
  std::optional<Box> found;
  for (int y = inside.y; y <= inside.bottom(); ++y) {
    for (int x = inside.x; x <= inside.right(); ++x) {
      if (is_near(image.pixel(x, y), colour, tolerance)) continue;
      if (!found) {
        found = Box{x, y, 1, 1};
        continue;
      }
      const int left = std::min(found->x, x);
      const int right = std::max(found->right(), x);
      // Rows are scanned downwards, so the first hit fixes the top and the current row is the
      // bottom; only the sides need comparing. Hits at (5, 2) and (3, 4) give x 3, y 2, width 3
      // and height 3.
      found = Box{left, found->y, right - left + 1, y - found->y + 1};
    }
  }
  return found;
}

}  // namespace velune::e2e
