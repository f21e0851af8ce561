/*
 * Turns a HostReport into JSON for the configuration page and into plain lines for the command
 * line. Both take their sentences from finding_line and setup_words, while state_key and setup_key
 * supply fixed names that do not depend on the language. The JSON is appended piece by piece to
 * one string, with text values passed through append_json_string, so the order of the appends is
 * the order of the output.
 */
#include "hosts/host_report_text.h"

#include "text/escape.h"

namespace velune::hosts {
namespace {

// {"en":...,"zh-cn":...}: the page's language codes.
template <typename Say>
void append_in_each_language(std::string& out, const Say& say) {
  out += "{\"en\":";
  append_json_string(out, say(Language::english));
  out += ",\"zh-cn\":";
  append_json_string(out, say(Language::chinese));
  out += '}';
}

// Writes members without the surrounding braces, so that host_report_page_text can add "line",
// "setup" and "running" to the same object. choices is not a member of its own; it reaches the
// page only inside the sentence.
void append_finding(std::string& out, const HostFinding& finding) {
  out += "\"host\":";
  append_json_string(out, host_program(finding.host));
  out += ",\"state\":";
  append_json_string(out, state_key(finding.state));
  out += ",\"seconds\":" + std::to_string(finding.seconds);
}

void append_setup(std::string& out, const SetupStep& step) {
  out += "{\"host\":";
  append_json_string(out, host_program(step.host));
  out += ",\"how\":";
  append_json_string(out, setup_key(step.how));
  out += ",\"file\":";
  append_json_string(out, step.file);
  out += ",\"words\":";
  append_in_each_language(out, [&](Language language) { return setup_words(step, language); });
  out += ",\"copy\":";
  append_json_string(out, step.copy);
  out += '}';
}

}  // namespace

std::string_view state_key(HostState state) {
  switch (state) {
    case HostState::starts_velune:
      return "starts_velune";
    case HostState::starts_velune_at_random:
      return "starts_velune_at_random";
    case HostState::shows_another:
      return "shows_another";
    case HostState::velune_not_listed:
      return "velune_not_listed";
    case HostState::blank_only:
      return "blank_only";
    case HostState::never_when_idle:
      return "never_when_idle";
    case HostState::none_running:
      break;
  }
  return "none_running";
}

std::string_view setup_key(SetupHow how) {
  switch (how) {
    case SetupHow::xscreensaver_add_program:
      return "xscreensaver_add_program";
    case SetupHow::xscreensaver_make_file:
      return "xscreensaver_make_file";
    case SetupHow::xscreensaver_choose:
      return "xscreensaver_choose";
    case SetupHow::start_host:
      return "start_host";
    case SetupHow::run_commands:
      return "run_commands";
    case SetupHow::restart_host:
      return "restart_host";
    case SetupHow::swayidle_add_line:
      return "swayidle_add_line";
    case SetupHow::install_host:
      break;
  }
  return "install_host";
}

std::string host_report_page_text(const HostReport& report) {
  std::string out = "{";
  append_finding(out, report.finding);
  out += ",\"line\":";
  append_in_each_language(
      out, [&](Language language) { return finding_line(report.finding, language); });
  out += ",\"setup\":";
  if (report.setup) {
    append_setup(out, *report.setup);
  } else {
    out += "null";
  }
  out += ",\"running\":[";
  for (std::size_t index = 0; index < report.running.size(); ++index) {
    // The comma goes before each item but the first, so an empty list gives [].
    if (index > 0) out += ',';
    out += '{';
    append_finding(out, report.running[index]);
    out += '}';
  }
  out += "]}";
  return out;
}

std::string host_report_lines(const HostReport& report, Language language) {
  std::string out = finding_line(report.finding, language) + "\n";
  if (!report.setup) return out;
  out += language == Language::chinese ? "设置方法：" : "How to set it up: ";
  out += setup_words(*report.setup, language) + "\n";
  std::string_view copy = report.setup->copy;
  // Takes one line per pass: "a\nb" gives "    a" and then "    b". At the last line end is npos,
  // substr takes the rest and the view is emptied, which ends the loop. A line feed at the very
  // end of copy adds no blank line.
  while (!copy.empty()) {
    const std::size_t end = copy.find('\n');
    out += "    ";
    out += copy.substr(0, end);
    out += '\n';
    copy.remove_prefix(end == std::string_view::npos ? copy.size() : end + 1);
  }
  return out;
}

}  // namespace velune::hosts
