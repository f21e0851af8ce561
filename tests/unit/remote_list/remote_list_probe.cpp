// One process of the user showing the remote list: takes the list at the
// address (every 5 minutes, state in the folder), prints the page text of
// the first list it has (kept, taken, or another process's), and ends. A
// check that fails or refuses the list ends it with status 1, and so do 20
// seconds without a list.
//
//   remote_list_probe <url> <state folder> <certificate authority to trust, or "">
#include <glib.h>

#include <filesystem>
#include <iostream>

#include "remote_list/remote_list.h"
#include "settings/remote_state.h"
#include "settings/rotation_json.h"

namespace {

struct Probe {
  GMainLoop* loop = nullptr;
  std::filesystem::path folder;
  std::optional<velune::Rotation> shown;
};

gboolean give_up(gpointer data) {
  g_main_loop_quit(static_cast<Probe*>(data)->loop);
  return G_SOURCE_REMOVE;
}

// A check kept with an error brings no list: nothing to wait for.
gboolean look_at_state(gpointer data) {
  auto* probe = static_cast<Probe*>(data);
  const velune::RemoteListState state = velune::load_remote_state(probe->folder);
  if (state.last_check == 0 || state.last_error.empty()) return G_SOURCE_CONTINUE;
  g_main_loop_quit(probe->loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  Probe probe{g_main_loop_new(nullptr, FALSE), argv[2], std::nullopt};
  velune::RemoteListOptions options;
  options.state_folder = probe.folder;
  options.host_name = "probe";
  options.trusted_certificates_file = argv[3];
  auto remote = velune::start_remote_list({argv[1], 5}, options, [&](const velune::Rotation& list) {
    probe.shown = list;
    g_main_loop_quit(probe.loop);
  });
  if (remote->list()) probe.shown = remote->list();
  if (!probe.shown) {
    g_timeout_add_seconds(20, &give_up, &probe);
    g_timeout_add(100, &look_at_state, &probe);
    g_main_loop_run(probe.loop);
  }
  g_main_loop_unref(probe.loop);
  if (!probe.shown) return 1;
  std::cout << velune::rotation_page_text(*probe.shown) << std::endl;
  return 0;
}
