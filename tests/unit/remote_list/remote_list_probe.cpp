// One process of the user showing the remote list: takes the list at the
// address (every 5 minutes, state in the folder), prints the page text of
// the first list it has (kept, taken, or another process's), and ends; 20
// seconds without one ends it with status 1.
//
//   remote_list_probe <url> <state folder> <certificate authority to trust>
#include <glib.h>

#include <iostream>

#include "remote_list/remote_list.h"
#include "settings/rotation_json.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::optional<velune::Rotation> shown;
  velune::RemoteListOptions options;
  options.state_folder = argv[2];
  options.host_name = "probe";
  options.trusted_certificates_file = argv[3];
  auto remote = velune::start_remote_list({argv[1], 5}, options, [&](const velune::Rotation& list) {
    shown = list;
    g_main_loop_quit(loop);
  });
  if (remote->list()) shown = remote->list();
  if (!shown) {
    g_timeout_add_seconds(
        20,
        [](gpointer data) {
          g_main_loop_quit(static_cast<GMainLoop*>(data));
          return G_SOURCE_REMOVE;
        },
        loop);
    g_main_loop_run(loop);
  }
  g_main_loop_unref(loop);
  if (!shown) return 1;
  std::cout << velune::rotation_page_text(*shown) << std::endl;
  return 0;
}
