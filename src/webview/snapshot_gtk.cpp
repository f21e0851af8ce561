/*
 * Turns the visible part of a web view's page into PNG bytes of a wanted size, without blocking
 * the loop. The size and the callback travel through the engine as one heap-allocated request,
 * which the completion handler takes back and frees once the callback has returned. A failure on
 * the way, from the snapshot to the encoding, reaches the callback as an empty optional.
 */
#include <cairo.h>

#include <memory>

#include "webview/snapshot.h"

namespace velune::webview {
namespace {

struct Request {
  int width = 0;
  int height = 0;
  std::function<void(std::optional<std::string>)> done;
};

struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// Cairo hands the PNG over in pieces, so each call appends to the string behind closure.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The picture drawn into one of the wanted size. Cairo's "good" filter
// averages the pixels each one stands for when scaling down, so a page's
// text becomes grey rather than sparkling noise.
std::optional<std::string> scaled_png(cairo_surface_t* picture, int width, int height) {
  const int from_width = cairo_image_surface_get_width(picture);
  const int from_height = cairo_image_surface_get_height(picture);
  // Guards the divisions below; cairo also reports 0 for a surface that is not an image.
  if (from_width <= 0 || from_height <= 0) return std::nullopt;
  const Surface scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cairo = cairo_create(scaled.get());
  // Each axis has its own factor: 1600x900 into 400x300 gives 0.25 and 0.333, so another aspect
  // ratio stretches the picture. The scale must come before the source is set, which ties the
  // source to the transformation of that moment.
  cairo_scale(cairo, static_cast<double>(width) / from_width,
              static_cast<double>(height) / from_height);
  cairo_set_source_surface(cairo, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
  // Without this, pixels at the edges would blend with the transparency outside the picture.
  cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
  cairo_paint(cairo);
  // A cairo context keeps its first error, so one check covers its creation and the drawing above.
  const bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cairo);
  if (!drawn) return std::nullopt;
  std::string png;
  if (cairo_surface_write_to_png_stream(scaled.get(), &append_bytes, &png) !=
      CAIRO_STATUS_SUCCESS) {
    return std::nullopt;
  }
  return png;
}

void on_snapshot(GObject* source, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Request> request(static_cast<Request*>(data));
  const Surface picture(
      webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
  request->done(picture ? scaled_png(picture.get(), request->width, request->height)
                        : std::nullopt);
}

}  // namespace

void take_snapshot(WebKitWebView* view, int width, int height,
                   std::function<void(std::optional<std::string> png)> done) {
  auto* request = new Request{width, height, std::move(done)};
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
                               nullptr, &on_snapshot, request);
}

}  // namespace velune::webview
