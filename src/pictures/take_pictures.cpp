/*
 * Pictures pages one after another, each in an off-screen view of its own. For each address
 * run_picture_taker either reports a fresh file or calls take, which sets up handlers around one
 * shared Taking and then waits in the view's run loop. A ready call or the time bound leads to
 * snap, and finish stops the loop so that the result can be saved and reported. Results go to the
 * standard output as JSON lines, reasons for putting the work off to the standard error. The
 * folder lock is taken before the first file is looked at.
 */
#include "pictures/take_pictures.h"

#include <iostream>
#include <iterator>
#include <memory>

#include "host/web_view_handle.h"
#include "pictures/picture_rules.h"
#include "platform/window_services.h"
#include "screen_saver/source_loading.h"
#include "settings/file_io.h"
#include "settings/file_lock.h"
#include "settings/full_screen_runs.h"

namespace velune {
namespace {

namespace fs = std::filesystem;

// A taker waits this long for another to finish: a few pages of ten
// seconds at most each.
constexpr std::chrono::minutes kOtherTakerWait{5};

// What became of one page's picture.
struct Taking {
  WebView view;
  PictureSize size;
  // Set by the page's first ready call; the bound reads it to leave the picture to after_ready.
  bool ready = false;
  bool snapping = false;
  bool finished = false;
  bool put_off = false;  // a full-screen run went live meanwhile
  std::optional<std::string> png;
  std::string failure;
  platform::Subscription after_ready;
  platform::Subscription bound;
};

void finish(Taking& taking) {
  taking.finished = true;
  taking.after_ready = {};
  taking.bound = {};
  stop_running(taking.view);
}

void fail(Taking& taking, std::string reason) {
  // The first outcome stands: a later failure must not replace its reason.
  if (taking.finished) return;
  taking.failure = std::move(reason);
  finish(taking);
}

void snap(Taking& taking) {
  // A page that says it is ready just after the bound began the snapshot would bring a second call
  // here.
  if (taking.snapping || taking.finished) return;
  taking.snapping = true;
  // Asked again, since a run may have started while the page was loading.
  if (full_screen_run_live()) {
    taking.put_off = true;
    finish(taking);
    return;
  }
  take_snapshot(taking.view, taking.size.width, taking.size.height,
                [&taking](std::optional<std::string> png) {
                  if (!png) {
                    fail(taking, "no picture of the page could be taken");
                    return;
                  }
                  taking.png = std::move(png);
                  finish(taking);
                });
}

std::string failure_words(PageFailure failure, const WebView& view) {
  switch (failure) {
    case PageFailure::load_failed:
      return "the page could not be loaded: " + last_load_failure(view);
    case PageFailure::memory_exceeded:
      return "the page's web process outgrew its memory ceiling";
    case PageFailure::page_process_gone:
      break;
  }
  return "the page's web process ended";
}

// Loads the page off screen and waits for its picture (or why there is
// none). False when a stop signal ended the wait: nothing more is taken.
bool take(Taking& taking, const std::string& address, const platform::Area& monitor) {
  // The view has the monitor's size, so the page lays itself out as on the screen; the small size
  // matters only to the snapshot.
  taking.view = create_offscreen_web_view(monitor.width, monitor.height);
  // As the saver shows it: kept inside its window, and silent here.
  confine_page(taking.view);
  set_muted(taking.view, true);
  bind_notice(taking.view, "ready", [&taking](const BindingCall&) {
    // A repeated ready call would otherwise replace the timer and put the picture off again.
    if (taking.ready) return;
    taking.ready = true;
    taking.after_ready = platform::call_after(
        kPictureAfterReady, [&taking] { run_as_handler([&taking] { snap(taking); }); });
  });
  // Bound to nothing, so a page that calls quit does not end its own taking.
  bind_notice(taking.view, "quit", [](const BindingCall&) {});
  on_page_failure(taking.view, [&taking](PageFailure failure) {
    fail(taking, failure_words(failure, taking.view));
  });
  add_input_guard(taking.view);
  taking.bound = platform::call_after(kPictureBound, [&taking] {
    run_as_handler([&taking] {
      // A page ready at 9 seconds is left alone by the bound at 10 and pictured at 11.
      if (!taking.ready) snap(taking);
    });
  });
  const SaverPages pages = choose_saver_pages(address);
  if (!pages.selected) {
    // The loop has not started yet. Returning true lets the caller report this failure and go on
    // to the next address.
    fail(taking, "the address cannot be loaded");
    return true;
  }
  navigate(taking.view, *pages.selected);
  run(taking.view);
  return taking.finished;
}

}  // namespace

int run_picture_taker(std::istream& input, bool again) {
  const std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
  const std::vector<std::string> addresses = addresses_to_picture(text);
  const auto folder = pictures_folder();
  if (!folder) return kPicturesNoFolder;
  // Held while files are checked and written, so a taker that had to wait finds the other's new
  // pictures fresh.
  const auto turn = FileLock::take(*folder / ".taking.lock", kOtherTakerWait);
  if (!turn) {
    std::cerr << "velune: another taking of pictures did not end; none are taken now\n";
    return kPicturesPutOff;
  }
  prepare_saver_views();
  const platform::Area monitor = platform::primary_monitor();
  const PictureSize size = picture_size(monitor.width, monitor.height);

  for (const std::string& address : addresses) {
    const fs::path file = *folder / picture_file_name(address);
    std::error_code error;
    const auto written = fs::last_write_time(file, error);
    // A missing file sets the error, and so counts as not fresh.
    if (!again && !error && picture_is_fresh(written, fs::file_time_type::clock::now())) {
      // The flush in std::endl hands each result over at once, not when the whole list is done.
      std::cout << picture_taken_line(address, file, true) << std::endl;
      continue;
    }
    // Comes after the fresh check, so pictures already on disk are reported even during a live
    // run, up to the first page that needs taking.
    if (full_screen_run_live()) {
      std::cerr << "velune: a full-screen run of Velune is live; pictures are taken later\n";
      return kPicturesPutOff;
    }
    // A new Taking for each address, so no flag or timer carries over from the page before.
    auto taking = std::make_unique<Taking>();
    taking->size = size;
    if (!take(*taking, address, monitor)) return kPicturesTaken;  // stopped, as asked
    if (taking->put_off) {
      std::cerr << "velune: a full-screen run of Velune is live; pictures are taken later\n";
      return kPicturesPutOff;
    }
    if (taking->png &&
        save_stored_file(file, *taking->png, [](std::string_view) { return true; })) {
      std::cout << picture_taken_line(address, file, false) << std::endl;
    } else {
      // With no picture, failure holds the reason; with one, it was the saving that did not work.
      std::cout << picture_failed_line(
                       address, taking->png ? "the picture could not be saved" : taking->failure)
                << std::endl;
    }
  }
  // Pages that failed do not change the status, as each has had its own line.
  return kPicturesTaken;
}

}  // namespace velune
