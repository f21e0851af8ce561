// The preview's decisions apart from any window: what the page's calls about
// the pane and the full-screen preview carry, the zoom that lays a page out
// at the monitor's size inside the small pane, the rotation as the pane
// plays it, and the words for why the pane shows the default saver.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen_saver/page_fallback.h"
#include "settings/rotation.h"
#include "settings/show_choice.h"

namespace velune {

// Where the page has its pane, in the page's pixels; empty when it has
// none on show (a dialog over it, another tab).
struct PaneArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PaneArea&) const = default;
};

// placePreview(x, y, width, height): four whole numbers, the sizes not
// negative; nothing otherwise.
std::optional<PaneArea> requested_pane_area(std::string_view request);

// previewPage(uri, zoom): a text and a zoom within the rotation's bounds.
struct PanePage {
  std::string uri;  // empty: the default saver
  int zoom = kRotationZoomDefault;
  bool operator==(const PanePage&) const = default;
};
std::optional<PanePage> requested_pane_page(std::string_view request);

// previewRotation(rotation text): the rotation, by its file's rules.
std::optional<Rotation> requested_pane_rotation(std::string_view request);

// preview(uri, rotation text): the unsaved choice for the full-screen run.
std::optional<ShowChoice> requested_show_choice(std::string_view request);

// The zoom factor that shows a page laid out for the monitor's width, at
// its own zoom (percent), in a pane of the given width: the pane's view of
// pane_width pixels then holds monitor_width / (zoom / 100) of the page's.
double pane_zoom_factor(int pane_width, int monitor_width, int zoom_percent);

// How long each page stays when the pane plays a rotation, whatever its own
// time (a page that stays too): enough to see it, short enough that a
// rotation is seen through without waiting it out.
inline constexpr int kPanePlaySeconds = 3;

// The rotation as the pane plays it: on, every time cut to kPanePlaySeconds.
Rotation played_in_pane(Rotation rotation);

// The page's word for why the default saver shows in a page's place.
std::string_view pane_notice(PageTrouble trouble);

}  // namespace velune
