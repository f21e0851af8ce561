/*
 * Takes a snapshot of the screen-saver hosts from the process table, their settings files and the
 * search path. places_from_environment turns the environment into a HostPlaces, and
 * gather_host_facts reads through that alone, so other folders can stand in for the real ones. A
 * process counts when it belongs to the user, has a known program name and serves this display;
 * swayidle also gets the text of its configuration. What cannot be read is treated as absent and
 * not reported.
 */
#include "hosts/gather_host_facts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "hosts/swayidle_timeouts.h"
#include "hosts/velune_command.h"
#include "settings/file_io.h"

namespace velune::hosts {
namespace {

namespace fs = std::filesystem;

// Names looked for among running processes. "xsecurelock" is only in the list below, so it can be
// reported as installed but not as running.
constexpr std::array<std::string_view, 6> kHostPrograms{
    "xscreensaver", "mate-screensaver", "xfce4-screensaver", "xss-lock", "xautolock", "swayidle"};
constexpr std::array<const char*, 7> kInstallable{
    "xscreensaver", "mate-screensaver", "xfce4-screensaver", "xss-lock",
    "xsecurelock",  "xautolock",        "swayidle"};

// A host's files are small; a larger one is no settings file.
constexpr std::size_t kSettingsFileLimit = std::size_t{1} << 20;

// A missing, unreadable or oversized file gives the same answer: nothing.
std::optional<std::string> file_text(const fs::path& path) {
  StoredFileRead read = read_stored_file(path, kSettingsFileLimit);
  if (read.status != StoredFileStatus::read) return std::nullopt;
  return std::move(read.contents);
}

// The NUL-separated words of /proc/<pid>/cmdline or environ.
std::vector<std::string> words_of(const fs::path& file) {
  std::vector<std::string> words;
  const auto text = file_text(file);
  if (!text) return words;
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\0');
    words.emplace_back(rest.substr(0, end));
    // Steps past the NUL, or to the end when none is left. "swayidle\0-w\0" gives two words: the
    // last NUL adds no empty one, while an empty argument between two NULs is kept.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return words;
}

// Treats a variable set to nothing like one that is not set, so callers test only for null.
const char* value_of(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Follows symbolic links. The regular-file test is needed because folders carry execute permission
// too.
bool is_program(const fs::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(file.c_str(), X_OK) == 0;
}

std::optional<fs::path> on_path(std::string_view search_path, std::string_view name) {
  while (true) {
    const std::size_t colon = search_path.find(':');
    const std::string_view folder = search_path.substr(0, colon);
    // Empty entries are skipped rather than taken as the current folder; the first match wins.
    if (!folder.empty() && is_program(fs::path(folder) / name)) return fs::path(folder) / name;
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

// "~/..." for a file in the home folder, as the user knows it.
std::string as_known(const fs::path& file, const fs::path& home) {
  const std::string text = file.string();
  // The closing slash keeps "/home/user2/x" from passing as a file in "/home/user".
  const std::string prefix = home.string() + "/";
  if (!home.empty() && text.starts_with(prefix)) return "~/" + text.substr(prefix.size());
  return text;
}

// Whether the host serves a display of this session: one of another (a
// second X server, another seat's compositor) does not start Velune here.
// A session that names no display (an admin over ssh) counts every host
// of the user's.
bool on_this_display(std::string_view host, const std::vector<std::string>& environment,
                     const HostPlaces& places) {
  if (!places.display && !places.wayland_display) return true;
  if (host == "swayidle") {
    // Without the variable a Wayland client takes "wayland-0".
    return places.wayland_display &&
           variable_in(environment, "WAYLAND_DISPLAY").value_or("wayland-0") ==
               *places.wayland_display;
  }
  if (!places.display) return false;
  // One started with its display on its command line has none here.
  const auto display = variable_in(environment, "DISPLAY");
  // A host whose DISPLAY is unknown is counted. Screens are ignored, so ":0.0" matches ":0".
  return !display || display_without_screen(*display) == display_without_screen(*places.display);
}

// The file swayidle read: -C's (from its own folder), else the first of
// its search places that is there, by its own environment.
void find_swayidle_config(RunningProgram& program, const fs::path& process,
                          const std::optional<std::string>& option, const HostPlaces& places) {
  std::vector<fs::path> candidates;
  // A file named by the option is the only candidate: when it cannot be read, the usual places are
  // not tried and the program keeps no configuration.
  if (option) {
    const fs::path named(*option);
    // The process's "cwd" link leads to its working folder, against which it would resolve a
    // relative name; ours may differ.
    candidates.push_back(named.is_absolute() ? named : process / "cwd" / named);
  } else {
    const auto home = variable_in(program.environment, "HOME").value_or(places.home.string());
    const auto config_home = variable_in(program.environment, "XDG_CONFIG_HOME");
    candidates.push_back(config_home && !config_home->empty()
                             ? fs::path(*config_home) / "swayidle/config"
                             : fs::path(home) / ".config/swayidle/config");
    candidates.push_back(fs::path(home) / ".swayidle/config");
    candidates.push_back(places.swayidle_system_config);
  }
  for (const fs::path& candidate : candidates) {
    if (auto text = file_text(candidate)) {
      // The option is reported as it was typed, a found file in its "~/" form.
      program.config_path = option ? *option : as_known(candidate, places.home);
      program.config_text = std::move(text);
      return;
    }
  }
}

std::vector<RunningProgram> host_programs(const HostPlaces& places) {
  // In the order they started (by process number, mostly), so a host's
  // own program comes before what it started.
  std::vector<unsigned long> numbers;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty pass instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(places.proc, error)) {
    const std::string name = entry.path().filename().string();
    // Keeps only process folders, not entries such as "self". At most nine digits keeps the value
    // below 1,000,000,000, so stoul cannot overflow.
    if (name.empty() || name.size() > 9 ||
        name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    numbers.push_back(std::stoul(name));
  }
  // Sorted as numbers, so 900 comes before 1000; as text it would not.
  std::sort(numbers.begin(), numbers.end());
  std::vector<RunningProgram> programs;
  for (const unsigned long number : numbers) {
    const fs::path folder = places.proc / std::to_string(number);
    struct stat status {};
    // The folder's owner tells whose process it is. One that ended since the pass over the folder
    // fails here and is skipped.
    if (::stat(folder.c_str(), &status) != 0 || status.st_uid != places.user) continue;
    std::vector<std::string> arguments = words_of(folder / "cmdline");
    // Kernel threads and ended processes not yet reaped have an empty command line; front() below
    // needs at least one word.
    if (arguments.empty()) continue;
    const std::string_view program_name = base_name(arguments.front());
    if (std::find(kHostPrograms.begin(), kHostPrograms.end(), program_name) ==
        kHostPrograms.end()) {
      continue;
    }
    // program_name is still used after this move: moving the vector leaves its strings where they
    // are, so a view into the first one stays valid.
    RunningProgram program{std::move(arguments), words_of(folder / "environ"), {}, {}};
    if (!on_this_display(program_name, program.environment, places)) continue;
    if (program_name == "swayidle") {
      find_swayidle_config(program, folder,
                           read_swayidle_arguments(program.arguments).config_option, places);
    }
    programs.push_back(std::move(program));
  }
  return programs;
}

// The xfconf channel file: the user's, else the system's along the XDG
// configuration folders.
std::optional<std::string> xfce_channel(const HostPlaces& places) {
  const fs::path relative = "xfce4/xfconf/xfce-perchannel-xml/xfce4-screensaver.xml";
  std::vector<fs::path> folders{places.xdg_config_home.value_or(places.home / ".config")};
  folders.insert(folders.end(), places.xdg_config_dirs.begin(), places.xdg_config_dirs.end());
  // The first file that can be read is taken whole; settings from later folders are not merged in.
  for (const fs::path& folder : folders) {
    if (auto text = file_text(folder / relative)) return text;
  }
  return std::nullopt;
}

}  // namespace

std::string display_without_screen(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  // Searching from the last colon spares dots in a host name: "box.lan:1.0" becomes "box.lan:1".
  // Without a dot after it, the text is returned whole.
  const std::size_t dot = display.find('.', colon == std::string_view::npos ? 0 : colon);
  return std::string(display.substr(0, dot));
}

HostPlaces places_from_environment() {
  HostPlaces places;
  places.user = ::getuid();
  if (const char* home = value_of("HOME")) places.home = home;
  // A relative folder is ignored, as the XDG rules ask, and ".config" in the home folder serves
  // instead.
  if (const char* config = value_of("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    places.xdg_config_home = config;
  }
  std::string_view dirs = value_of("XDG_CONFIG_DIRS") ? value_of("XDG_CONFIG_DIRS") : "/etc/xdg";
  // Keeps the order of the list, which is the search order, and drops entries that are not
  // absolute: "/etc/xdg:local:/opt/xdg" leaves two folders.
  while (!dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    if (const auto folder = dirs.substr(0, colon); folder.starts_with('/')) {
      places.xdg_config_dirs.emplace_back(folder);
    }
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  places.path = value_of("PATH") ? value_of("PATH") : "/usr/local/bin:/usr/bin:/bin";
  if (const char* display = value_of("DISPLAY")) places.display = display;
  if (const char* wayland = value_of("WAYLAND_DISPLAY")) places.wayland_display = wayland;
  if (const char* type = value_of("XDG_SESSION_TYPE")) places.session_type = type;
  if (const char* desktop = value_of("XDG_CURRENT_DESKTOP")) places.desktop = desktop;
  std::error_code error;
  // Empty when the link cannot be read.
  places.program = fs::read_symlink(places.proc / "self/exe", error);
  return places;
}

HostFacts gather_host_facts(const HostPlaces& places) {
  HostFacts facts;
  facts.programs = host_programs(places);
  facts.xscreensaver_file = file_text(places.home / ".xscreensaver");
  facts.xscreensaver_defaults = file_text(places.xscreensaver_defaults);
  facts.xfce_channel = xfce_channel(places);
  for (const char* name : kInstallable) {
    if (on_path(places.path, name)) facts.installed.insert(name);
  }
  // Either sign is enough: a session type of "wayland" counts even when no Wayland display is
  // named.
  facts.wayland_session = places.wayland_display.has_value() || places.session_type == "wayland";
  facts.desktop = places.desktop;
  // The short name is used when the search path finds a program called that; otherwise the full
  // path of this program's own file.
  facts.velune_command = on_path(places.path, "velune") ? "velune" : places.program.string();
  // The link counts only when it leads to an executable file; a dangling one falls back to this
  // program's own path.
  facts.xscreensaver_velune = is_program(places.xscreensaver_link)
                                  ? places.xscreensaver_link.string()
                                  : places.program.string();
  return facts;
}

}  // namespace velune::hosts
