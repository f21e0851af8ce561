/*
 * Finds out what a session can do without going through GDK. The compositor is asked over a
 * private connection: its registry announces each global, the listener turns the two of interest
 * into flags, and one round trip makes sure the announcements have arrived. The render node is
 * looked up separately, in the file system.
 */
#include "platform/wayland_session.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace velune::platform::wayland {

namespace {

struct DisplayCloser {
  void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryCloser {
  void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  auto* offer = static_cast<SessionOffer*>(data);
  const std::string_view name(interface);
  if (name == "zwlr_layer_shell_v1") offer->layer_shell = true;
  if (name == "zwp_linux_dmabuf_v1") offer->dmabuf = true;
}

// Present though empty: libwayland aborts on an event whose listener entry is null.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{&on_global, &on_global_remove};

}  // namespace

SessionOffer ask_compositor() {
  SessionOffer offer;
  // libwayland looks for a socket named relatively in XDG_RUNTIME_DIR and
  // complains on the error stream when that is unset: then there is none.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  const bool absolute = name != nullptr && name[0] == '/';
  if (!absolute && (runtime_dir == nullptr || runtime_dir[0] == '\0')) return offer;
  const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
  if (!display) return offer;
  // Declared after the display so that it is destroyed first; the proxy must go before its
  // connection is closed.
  const std::unique_ptr<wl_registry, RegistryCloser> registry(
      wl_display_get_registry(display.get()));
  if (!registry) return offer;
  wl_registry_add_listener(registry.get(), &kRegistryListener, &offer);
  // The listener runs inside this call and writes into the local offer. On failure a fresh offer
  // is returned, dropping flags set before the connection broke.
  if (wl_display_roundtrip(display.get()) < 0) return SessionOffer{};
  offer.reachable = true;
  return offer;
}

bool has_render_node() {
  std::error_code error;
  // With the error code passed, a missing /dev/dri gives an empty loop instead of an exception,
  // and so false.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace velune::platform::wayland
