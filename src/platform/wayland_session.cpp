/*
 * Finds out what the session offers without the toolkit, over a short-lived connection of its own.
 * ask_compositor listens to the registry, sends a sync and lets wait_for_answer dispatch events
 * until the sync is answered, the time bound passes or the connection fails. The listeners write
 * straight into ask_compositor's locals, so nothing is dispatched after it returns.
 * has_render_node is independent and looks only at the device folder.
 */
#include "platform/wayland_session.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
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
struct CallbackCloser {
  void operator()(wl_callback* callback) const { wl_callback_destroy(callback); }
};

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  auto* offer = static_cast<SessionOffer*>(data);
  const std::string_view name(interface);
  if (name == "zwlr_layer_shell_v1") offer->layer_shell = true;
  if (name == "zwp_linux_dmabuf_v1") offer->dmabuf = true;
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{&on_global, &on_global_remove};

void on_synced(void* data, wl_callback*, std::uint32_t) {
  *static_cast<bool*>(data) = true;
}

constexpr wl_callback_listener kSyncListener{&on_synced};

// Silent means the connection held but the sync was not answered within the bound; gone means that
// the connection or the wait on it failed.
enum class Answer { answered, silent, gone };

// libwayland's own round trip waits for ever: this one reads the
// compositor's events only while the bound lasts.
Answer wait_for_answer(wl_display* display, const bool& answered) {
  // Fixed once, outside the loop, so that neither a stream of other events nor an interrupted poll
  // lengthens the wait.
  const auto deadline = std::chrono::steady_clock::now() + kAnswerBound;
  while (true) {
    if (wl_display_dispatch_pending(display) < 0) return Answer::gone;
    if (answered) return Answer::answered;
    // Once this succeeds, the read must be either done or cancelled on every path out of the turn,
    // as libwayland requires.
    if (wl_display_prepare_read(display) != 0) continue;  // more to dispatch first
    // EAGAIN only means that the socket takes no more at the moment; the wait goes on.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return Answer::gone;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd socket{wl_display_get_fd(display), POLLIN, 0};
    // Poll is skipped when no whole millisecond is left (0.4 ms counts as 0), which also keeps a
    // negative timeout, an endless wait, from reaching it.
    const int ready = left.count() > 0 ? ::poll(&socket, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return ready == 0 ? Answer::silent : Answer::gone;
    }
    // This only queues the events; the dispatch at the top of the next turn runs the listeners and
    // may set answered.
    if (wl_display_read_events(display) < 0) return Answer::gone;
  }
}

}  // namespace

SessionOffer ask_compositor() {
  SessionOffer offer;
  // libwayland looks for a socket named relatively in XDG_RUNTIME_DIR and
  // complains on the error stream when that is unset: then there is none.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  const bool absolute = name != nullptr && name[0] == '/';
  if (!absolute && (runtime_dir == nullptr || runtime_dir[0] == '\0')) return offer;
  // Declared before the registry and the sync callback, so it is destroyed after them: both must
  // go before the display disconnects.
  const std::unique_ptr<wl_display, DisplayCloser> display(wl_display_connect(nullptr));
  if (!display) return offer;
  const std::unique_ptr<wl_registry, RegistryCloser> registry(
      wl_display_get_registry(display.get()));
  if (!registry) return offer;
  wl_registry_add_listener(registry.get(), &kRegistryListener, &offer);
  // Every global is announced before the compositor answers the sync.
  bool answered = false;
  const std::unique_ptr<wl_callback, CallbackCloser> sync(wl_display_sync(display.get()));
  if (!sync) return offer;
  wl_callback_add_listener(sync.get(), &kSyncListener, &answered);
  // Only an answered sync passes on what on_global gathered. The other outcomes return a fresh
  // SessionOffer, so a half-announced list is not taken for a full one.
  switch (wait_for_answer(display.get(), answered)) {
    case Answer::answered:
      offer.reachable = true;
      return offer;
    case Answer::silent:
      return SessionOffer{false, true, false, false};
    case Answer::gone:
      break;
  }
  return SessionOffer{};
}

bool has_render_node() {
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields no entries instead of
  // throwing, and the answer is false. A name such as renderD128 counts, card0 does not.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace velune::platform::wayland
