/*
 * Reads xscreensaver's settings from the texts of two files and merges them. Each text goes
 * through read_resources, which joins continued lines, takes the escapes and splits name from
 * value; read_file then interprets the names it knows. What a file does not set stays an empty
 * optional, so read_xscreensaver_settings can fall back from the user's file to the system's and
 * then to a built-in value.
 */
#include "hosts/xscreensaver_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velune::hosts {
namespace {

bool is_space(char letter) {
  return letter == ' ' || letter == '\t' || letter == '\r' || letter == '\n';
}

std::string_view stripped(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// One logical line with its escapes taken: "\n", "\r" and "\t" for their
// characters, a backslash before any other character for that character.
std::string unescaped(std::string_view line) {
  std::string out;
  for (std::size_t index = 0; index < line.size(); ++index) {
    if (line[index] != '\\' || index + 1 == line.size()) {
      out += line[index];
      continue;
    }
    const char next = line[++index];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

std::optional<unsigned> number_at(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Takes digits only, up to the end of the text: a sign, a trailing letter, an empty text or a
  // number too large gives nothing.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The name the daemon matches entries by: the quoted one, else the
// program's own name (its command's first word, without the folders).
std::string_view matched_name(const XscreensaverProgram& program) {
  if (!program.name.empty()) return program.name;
  // "/usr/bin/velune /s" gives "velune", as a view into the program's own string.
  std::string_view first = program.command;
  first = first.substr(0, first.find_first_of(" \t"));
  const std::size_t slash = first.rfind('/');
  return slash == std::string_view::npos ? first : first.substr(slash + 1);
}

// One entry of the list: "-" for a disabled one, a visual ("GL:"), a
// quoted name, then the command.
XscreensaverProgram read_program(std::string_view line) {
  XscreensaverProgram program;
  line = stripped(line);
  if (line.starts_with('-')) {
    program.enabled = false;
    line = stripped(line.substr(1));
  }
  // The first colon, quote or blank decides: in GL: "Velune" velune /s the colon comes first and
  // the visual is dropped, while a colon deeper in the command is left alone.
  const std::size_t word_end = line.find_first_of(":\" \t");
  if (word_end != std::string_view::npos && line[word_end] == ':') {
    line = stripped(line.substr(word_end + 1));
  }
  if (line.starts_with('"')) {
    // In "Velune" velune /s the closing quote is at 7, so the name is 6 letters long. Without a
    // closing quote the rest of the line is the name and the command stays empty.
    const std::size_t close = line.find('"', 1);
    program.name =
        std::string(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
    line = close == std::string_view::npos ? std::string_view{} : stripped(line.substr(close + 1));
  }
  program.command = std::string(line);
  return program;
}

std::vector<XscreensaverProgram> read_programs(std::string_view value) {
  std::vector<XscreensaverProgram> programs;
  while (!value.empty()) {
    // Entries are parted by the newlines that unescaping made, so this needs the value after
    // read_resources.
    const std::size_t end = value.find('\n');
    const std::string_view line = value.substr(0, end);
    value.remove_prefix(end == std::string_view::npos ? value.size() : end + 1);
    if (!stripped(line).empty()) programs.push_back(read_program(line));
  }
  return programs;
}

std::optional<XscreensaverMode> read_mode(std::string_view value) {
  if (same_name(value, "one")) return XscreensaverMode::one;
  if (same_name(value, "blank")) return XscreensaverMode::blank;
  if (same_name(value, "off")) return XscreensaverMode::off;
  if (same_name(value, "random-same")) return XscreensaverMode::random_same;
  // Any other word counts as random, so a mode line with an unknown word still overrides the
  // defaults' mode.
  return XscreensaverMode::random;
}

// What one file sets; the programs only when it has a list.
struct FileSettings {
  std::optional<XscreensaverMode> mode;
  std::optional<int> selected;
  std::optional<int> timeout_seconds;
  std::optional<std::vector<XscreensaverProgram>> programs;
};

FileSettings read_file(const std::optional<std::string>& text) {
  FileSettings settings;
  if (!text) return settings;
  for (const Resource& resource : read_resources(*text)) {
    if (resource.name == "mode") {
      settings.mode = read_mode(resource.value);
    } else if (resource.name == "selected") {
      const auto number = number_at(resource.value);
      // A text that is no number means none selected, "-1" included, since number_at takes no
      // sign. It is still set, and so wins over the defaults' choice.
      settings.selected = number ? static_cast<int>(*number) : -1;
    } else if (resource.name == "timeout") {
      // An unreadable time is passed over, leaving an earlier line's or the other file's to apply.
      if (const auto seconds = read_xscreensaver_time(resource.value)) {
        settings.timeout_seconds = seconds;
      }
    } else if (resource.name == "programs") {
      settings.programs = read_programs(resource.value);
    }
  }
  return settings;
}

}  // namespace

std::vector<Resource> read_resources(std::string_view text) {
  std::vector<Resource> resources;
  while (!text.empty()) {
    // A backslash at the end of a line joins the next one to it.
    std::string joined;
    while (true) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      // A backslash on the very last line, with no newline after it, joins nothing and is kept.
      const bool continued = line.ends_with('\\') && end != std::string_view::npos;
      if (continued) line.remove_suffix(1);
      joined += line;
      if (!continued || text.empty()) break;
    }
    const std::string line = unescaped(joined);
    const std::string_view key = stripped(line);
    // Tested on the joined line, so a comment that ends in a backslash takes the next line with
    // it.
    if (key.empty() || key.front() == '#' || key.front() == '!' || key.front() == ';') continue;
    const std::size_t colon = key.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = stripped(key.substr(0, colon));
    if (name.starts_with('*')) name.remove_prefix(1);
    resources.push_back(Resource{std::string(name), std::string(stripped(key.substr(colon + 1)))});
  }
  return resources;
}

std::optional<int> read_xscreensaver_time(std::string_view text) {
  text = stripped(text);
  std::vector<unsigned> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    const std::string_view part = stripped(text.substr(start, colon - start));
    // ":SS" and ":MM:SS" begin with an empty part, which counts as 0.
    if (part.empty() && colon != std::string_view::npos && parts.empty()) {
      parts.push_back(0);
    } else {
      const auto number = number_at(part);
      // An empty part later on, as in "1:" or "::30", is no number and fails here.
      if (!number) return std::nullopt;
      parts.push_back(*number);
    }
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  // Minutes alone, "M:SS", or "H:MM:SS"; seconds and minutes under 60
  // where a larger unit stands before them.
  unsigned hours = 0, minutes = 0, seconds = 0;
  if (parts.size() == 1) {
    minutes = parts[0];
  } else if (parts.size() == 2) {
    minutes = parts[0];
    seconds = parts[1];
  } else if (parts.size() == 3) {
    hours = parts[0];
    minutes = parts[1];
    seconds = parts[2];
  } else {
    return std::nullopt;
  }
  // "1:90" and "1:75:00" are refused, while "0:90" is 90 seconds and "90:00" is 90 minutes, as no
  // larger unit above zero stands before them.
  if ((parts.size() > 1 && seconds >= 60 && (hours != 0 || minutes != 0)) ||
      (minutes >= 60 && hours > 0)) {
    return std::nullopt;
  }
  // "1:30:00" gives 3600 + 1800 = 5400. The sum is made in 64 bits, and the limit of 366 days,
  // 31622400 seconds, keeps the cast to int in range.
  const unsigned long long total = hours * 3600ull + minutes * 60ull + seconds;
  if (total > 366ull * 24 * 3600) return std::nullopt;
  return static_cast<int>(total);
}

XscreensaverSettings read_xscreensaver_settings(const std::optional<std::string>& user_file,
                                                const std::optional<std::string>& defaults) {
  const FileSettings system = read_file(defaults);
  const FileSettings user = read_file(user_file);
  XscreensaverSettings settings;
  settings.mode = user.mode.value_or(system.mode.value_or(XscreensaverMode::random));
  settings.selected = user.selected.value_or(system.selected.value_or(-1));
  settings.timeout_seconds =
      std::max(15, user.timeout_seconds.value_or(system.timeout_seconds.value_or(600)));
  settings.programs = user.programs.value_or(std::vector<XscreensaverProgram>{});
  // Counted before the list grows: defaults are compared with the user's entries only, not with
  // each other.
  const std::size_t own = settings.programs.size();
  for (const XscreensaverProgram& program :
       system.programs.value_or(std::vector<XscreensaverProgram>{})) {
    // A disabled entry of the user's counts as listed too, so a program turned off there is not
    // added again from the defaults.
    const bool listed = std::any_of(settings.programs.begin(),
                                    settings.programs.begin() + static_cast<std::ptrdiff_t>(own),
                                    [&](const XscreensaverProgram& mine) {
                                      return same_name(matched_name(mine), matched_name(program));
                                    });
    if (!listed) settings.programs.push_back(program);
  }
  // Checked against the merged list, since the index may point at an added default: with 2 own and
  // 1 added, 2 stands and 3 becomes -1.
  if (settings.selected >= static_cast<int>(settings.programs.size())) settings.selected = -1;
  return settings;
}

}  // namespace velune::hosts
