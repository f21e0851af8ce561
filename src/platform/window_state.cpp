#include "platform/window_state.h"

namespace velune::platform {

bool is_decorated(std::uint64_t style) {
  return (style & (kStyleBorder | kStyleDialogFrame | kStyleThickFrame)) != 0;
}

bool is_top_level_popup(std::uint64_t style) {
  return (style & kStylePopup) != 0 && (style & kStyleChild) == 0;
}

bool is_hidden_by_alpha(const WindowState& state) {
  return (state.ex_style & kExStyleLayered) != 0 && state.alpha == 0;
}

Presence presence(const WindowState& state, const Desktop& desktop) {
  if (!state.show_requested || !state.has_area) return Presence::unmapped;
  if (!is_hidden_by_alpha(state)) return Presence::visible;
  if (desktop.embedded || !desktop.window_manager || desktop.compositing) {
    return Presence::invisible;
  }
  return Presence::unmapped;
}

double opacity(const WindowState& state) {
  if ((state.ex_style & kExStyleLayered) == 0) return 1.0;
  return static_cast<double>(state.alpha) / 255.0;
}

std::uint64_t reported_style(const WindowState& state) {
  return state.show_requested ? state.style | kStyleVisible : state.style;
}

}  // namespace velune::platform
