// xfce4-screensaver's settings, from the XML file its settings daemon
// (xfconf) keeps the channel "xfce4-screensaver" in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velune::hosts {

struct XfceSettings {
  bool saver_enabled = true;        // /saver/enabled
  bool idle_activation = true;      // /saver/idle-activation/enabled
  int mode = 0;                     // /saver/mode: 0 blank only, 1 random, 2 single
  std::vector<std::string> themes;  // /saver/themes/list
  int idle_delay_minutes = 5;       // /saver/idle-activation/delay
};

// The settings the channel's text holds, the host's own defaults for the
// rest (and for all of it when the text is no channel file).
XfceSettings read_xfce_settings(std::string_view channel_xml);

}  // namespace velune::hosts
