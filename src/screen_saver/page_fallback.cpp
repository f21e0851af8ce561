#include "screen_saver/page_fallback.h"

namespace velune {

TroubleResponse respond_to(PageTrouble trouble, bool showing_default, bool replaced_before) {
  switch (trouble) {
    case PageTrouble::not_ready_in_time:
      if (showing_default || replaced_before) return {};
      return {true, true,
              "velune: the page was not ready within " + std::to_string(kReadyBound.count()) +
                  " s; the default screen saver takes its place"};
    case PageTrouble::load_failed:
      // The engine's error page would fill the screen; a default saver that
      // failed to load as well is left as it is.
      if (showing_default || replaced_before) return {};
      return {true, false,
              "velune: the page could not be loaded; the default screen saver takes its place"};
    case PageTrouble::page_process_gone:
    case PageTrouble::memory_exceeded:  // its process was ended, as by a crash
      if (replaced_before) {
        return {false, false, "velune: the default screen saver's web process ended as well"};
      }
      return {true, false,
              "velune: the page's web process ended; the default screen saver takes its place"};
  }
  return {};
}

}  // namespace velune
