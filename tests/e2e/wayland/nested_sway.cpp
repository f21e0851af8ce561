/*
 * Runs a headless sway in a temporary runtime folder and learns its two socket names by watching
 * that folder. The constructor does the starting and the waiting; the display's name is stored
 * last, so an empty name marks a failed start. Clients then reach this compositor through the
 * environment map built from the same folder and names.
 */
#include "wayland/nested_sway.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace velune::e2e {

NestedSway::NestedSway() {
  const std::filesystem::path config =
      runtime_.write("config",
                     "xwayland disable\noutput HEADLESS-1 resolution 1280x800 position 0 0\n"
                     "default_border none\nfocus_follows_mouse no\n");
  ::chmod(runtime_.path().c_str(), 0700);
  ProcessSpec spec{"/usr/bin/sway",
                   {"--config", config.string()},
                   {{"XDG_RUNTIME_DIR", runtime_.path().string()},
                    {"HOME", runtime_.path().string()},
                    {"WLR_BACKENDS", "headless"},
                    {"WLR_RENDERER", "pixman"},
                    {"WLR_LIBINPUT_NO_DEVICES", "1"},
                    {"WAYLAND_DISPLAY", ""},
                    {"DISPLAY", ""}}};
  // sway refuses to run as root: as scripts/sway.sh does, it runs as
  // nobody then, in a runtime folder of nobody's (which root reaches too).
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    // Returning here leaves compositor_ null, so ready() is false and log() gives "(not started)".
    if (nobody == nullptr || nogroup == nullptr) return;
    // With mode 0700 only the owner can enter the folder, and sway must create its sockets there.
    for (const auto& path : {runtime_.path(), config}) {
      if (::chown(path.c_str(), nobody->pw_uid, nogroup->gr_gid) != 0) return;
    }
    // Copies spec.program before it is overwritten below, giving setpriv [options] /usr/bin/sway
    // --config [file].
    spec.arguments.insert(spec.arguments.begin(),
                          {"--reuid=nobody", "--regid=nogroup", "--clear-groups", spec.program});
    spec.program = "/usr/bin/setpriv";
  }
  compositor_ = std::make_unique<Process>(spec);
  std::string socket;
  wait_until([&] {
    for (const auto& entry : std::filesystem::directory_iterator(runtime_.path())) {
      const std::string file = entry.path().filename().string();
      // Skips the plain file wayland-N.lock, which would match the prefix too.
      if (!entry.is_socket()) continue;
      if (file.starts_with("wayland-")) socket = file;
      if (file.starts_with("sway-ipc.")) ipc_socket_ = entry.path().string();
    }
    return (!socket.empty() && !ipc_socket_.empty()) || compositor_->has_exited();
  });
  // If only the IPC socket appeared in time, socket is still empty and ready() stays false.
  if (!ipc_socket_.empty() && !compositor_->has_exited()) socket_name_ = socket;
}

void NestedSway::kill_compositor() {
  if (!compositor_) return;
  compositor_->send_signal(SIGKILL);
  compositor_->wait_for_exit();
}

std::map<std::string, std::string> NestedSway::client_environment() const {
  return {{"XDG_RUNTIME_DIR", runtime_.path().string()},
          {"WAYLAND_DISPLAY", socket_name_},
          {"SWAYSOCK", ipc_socket_},
          {"DISPLAY", ""}};
}

}  // namespace velune::e2e
