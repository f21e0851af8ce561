#include "config_window/remote_list_view.h"

#include "remote_list/remote_list.h"
#include "settings/rotation_json.h"
#include "text/escape.h"

namespace velune {

std::string remote_list_page_text(const RemoteRotation& remote, const std::string& host_name,
                                  const RemoteListState& state) {
  const std::string url = shown_address(remote, host_name);
  const bool checked = state.checked_url == url;
  const auto kept = kept_list(state, url);
  std::string out = "{\"url\":" + json_string(url);
  out += ",\"minutes\":" + std::to_string(remote.minutes);
  out += ",\"last_check\":" + std::to_string(checked ? state.last_check : 0);
  out += ",\"last_change\":" + std::to_string(kept ? state.last_change : 0);
  out += ",\"last_error\":" + json_string(checked ? state.last_error : std::string());
  out += ",\"list\":" + (kept ? rotation_page_text(*kept) : std::string("null"));
  out += '}';
  return out;
}

}  // namespace velune
