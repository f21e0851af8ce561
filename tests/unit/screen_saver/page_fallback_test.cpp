/*
 * Checks what respond_to decides when a page is slow, loses its process or fails to load. The
 * decision rests on the kind of trouble, on whether the default saver is showing and on whether it
 * has already replaced a page. Together these keep the default from being loaded over and over.
 */
#include "screen_saver/page_fallback.h"

#include <gtest/gtest.h>

namespace velune {
namespace {

TEST(RespondToPageTrouble, TheDefaultSaverReplacesAFailedPageOnce) {
  struct Case {
    const char* name;
    PageTrouble trouble;
    bool showing_default;
    bool replaced_before;
    bool load_default;
    bool end_process_first;
    const char* line;  // nullptr for none
  };
  // Only a page that is not ready in time has its process ended first, as that process may still
  // be there and hang. A selected default that loses its process is loaded once more, because
  // replaced_before is still false; after that the same trouble loads nothing.
  const Case cases[] = {
      {"a page not ready in time: its process may hang", PageTrouble::not_ready_in_time, false,
       false, true, true,
       "velune: the page was not ready within 10 s; the default screen saver takes its place"},
      {"the default saver is slow: left to load", PageTrouble::not_ready_in_time, true, false,
       false, false, nullptr},
      {"a page's process gone", PageTrouble::page_process_gone, false, false, true, false,
       "velune: the page's web process ended; the default screen saver takes its place"},
      {"the selected default's process gone: started again", PageTrouble::page_process_gone, true,
       false, true, false,
       "velune: the page's web process ended; the default screen saver takes its place"},
      {"the replacement's process gone too: no loop", PageTrouble::page_process_gone, true, true,
       false, false, "velune: the default screen saver's web process ended as well"},
      {"a page that could not be loaded", PageTrouble::load_failed, false, false, true, false,
       "velune: the page could not be loaded; the default screen saver takes its place"},
      {"the default failed to load too: no loop", PageTrouble::load_failed, true, true, false,
       false, nullptr},
      {"the selected default failed to load: left as it is", PageTrouble::load_failed, true, false,
       false, false, nullptr},
  };
  for (const Case& item : cases) {
    const TroubleResponse response =
        respond_to(item.trouble, item.showing_default, item.replaced_before);
    EXPECT_EQ(response.load_default, item.load_default) << item.name;
    EXPECT_EQ(response.end_process_first, item.end_process_first) << item.name;
    // A null line is compared as empty text, so the row also fails if a message appears where none
    // is due.
    EXPECT_EQ(response.line, item.line != nullptr ? item.line : "") << item.name;
  }
}

}  // namespace
}  // namespace velune
