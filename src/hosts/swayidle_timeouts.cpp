#include "hosts/swayidle_timeouts.h"

#include <charconv>

#include "hosts/velune_command.h"

namespace velune::hosts {
namespace {

// The number of words each command takes after its name; "timeout" may
// take "resume <command>" too.
std::size_t words_after(std::string_view command) {
  if (command == "timeout") return 2;
  if (command == "before-sleep" || command == "after-resume" || command == "lock" ||
      command == "unlock" || command == "idlehint") {
    return 1;
  }
  return 0;
}

std::optional<int> seconds_of(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Reads the commands from the words, from `start` on; stops at a word
// that is no command, as swayidle does.
void read_commands(const std::vector<std::string>& words, std::size_t start,
                   std::vector<SwayidleTimeout>& timeouts) {
  std::size_t index = start;
  while (index < words.size()) {
    const std::string& command = words[index];
    const std::size_t count = words_after(command);
    if (count == 0 || index + count >= words.size()) return;
    if (command == "timeout") {
      // A timeout of 0 seconds or less never fires.
      const auto seconds = seconds_of(words[index + 1]);
      if (seconds && *seconds > 0) timeouts.push_back({*seconds, words[index + 2]});
    }
    index += count + 1;
    if (command == "timeout" && index + 1 < words.size() && words[index] == "resume") index += 2;
  }
}

}  // namespace

SwayidleCommands read_swayidle_arguments(const std::vector<std::string>& arguments) {
  SwayidleCommands commands;
  commands.arguments = arguments;
  // Its options come first (getopt's "C:hdwS:"), flags joinable ("-dw").
  std::size_t index = 1;
  while (index < arguments.size() && arguments[index].size() > 1 && arguments[index][0] == '-') {
    const std::string& option = arguments[index++];
    if (option == "--") break;
    for (std::size_t letter = 1; letter < option.size(); ++letter) {
      if (option[letter] != 'C' && option[letter] != 'S') continue;
      // The rest of the word, or the next word, is the option's value.
      std::string value = option.substr(letter + 1);
      if (value.empty() && index < arguments.size()) value = arguments[index++];
      if (option[letter] == 'C') commands.config_option = value;
      break;
    }
  }
  read_commands(arguments, index, commands.timeouts);
  return commands;
}

std::vector<SwayidleTimeout> read_swayidle_config(std::string_view text) {
  std::vector<SwayidleTimeout> timeouts;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (const auto words = shell_words(line)) read_commands(*words, 0, timeouts);
  }
  return timeouts;
}

}  // namespace velune::hosts
