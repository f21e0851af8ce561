// What the window is told of the list from a server: the address as
// fetched, the times and error of that address only, and the kept list.
#include <gtest/gtest.h>

#include "config_window/remote_list_view.h"

namespace velune {
namespace {

TEST(RemoteListPageText, TheKeptStateOfThisAddressOnly) {
  const RemoteRotation remote{"https://signage.example/{hostname}.json", 10, std::nullopt};
  RemoteListState state;
  state.url = "https://signage.example/wall-7.json";
  state.checked_url = state.url;
  state.list = R"({"enabled": true, "pages": [{"uri": "https://menu.example/", "seconds": 0}]})";
  state.last_check = 1798887600;
  state.last_change = 1798884000;
  state.last_error = "HTTP status 503";
  EXPECT_EQ(remote_list_page_text(remote, "wall-7", state),
            R"({"url":"https://signage.example/wall-7.json","minutes":10,)"
            R"("last_check":1798887600,"last_change":1798884000,"last_error":"HTTP status 503",)"
            R"("list":{"enabled":true,"order":"listed","monitors":"same","pages":[)"
            R"({"uri":"https://menu.example/","seconds":0,"zoom":100}]}})");
  // Another host's name: what is kept is of another address, so nothing
  // of it is shown.
  EXPECT_EQ(remote_list_page_text(remote, "wall-8", state),
            R"({"url":"https://signage.example/wall-8.json","minutes":10,)"
            R"("last_check":0,"last_change":0,"last_error":"","list":null})");
  EXPECT_EQ(remote_list_page_text(remote, "wall-7", RemoteListState{}),
            R"({"url":"https://signage.example/wall-7.json","minutes":10,)"
            R"("last_check":0,"last_change":0,"last_error":"","list":null})");
}

}  // namespace
}  // namespace velune
