#include "screen_saver/screen_rotation.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "host/web_view_handle.h"
#include "schedule/page_schedule.h"
#include "screen_saver/source_loading.h"

namespace velune {

namespace {

void load_entry(ScreenRotation& rotation);
void change_now(ScreenRotation& rotation);
void arm_schedule_edge(ScreenRotation& rotation);

// What "blank" shows: black, so that the screens' power saving can turn
// them off.
constexpr std::string_view kBlankPage =
    "data:text/html,<html style='background:black'><body></body></html>";

// A line about the rotation's page at that index (or none), on the error
// stream and in the journal.
void tell(const ScreenRotation& rotation, const RotationPlan& plan, std::optional<std::size_t> page,
          const std::string& line) {
  report_page_trouble(*rotation.screen,
                      page ? std::string_view(plan.rotation.pages[*page].uri) : std::string_view(),
                      line);
}

// About the page the cursor is at, or the page on screen.
void tell_next(const ScreenRotation& rotation, std::optional<std::size_t> page,
               const std::string& line) {
  tell(rotation, *rotation.plan, page, line);
}
void tell_shown(const ScreenRotation& rotation, const std::string& line) {
  tell(rotation, *rotation.shown, rotation.showing, line);
}

Instant instant_now() {
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

ScreenName screen_name(const ScreenRotation& rotation) {
  return {rotation.screen->monitor.connector, rotation.screen->monitor.primary};
}

// The pages of the plan due on the screen now.
std::vector<std::size_t> due_now(const ScreenRotation& rotation, const RotationPlan& plan) {
  return due_pages(plan.rotation, instant_now(), plan.zone, screen_name(rotation));
}

// The next page (the cursor's) loads ahead of the shown page's time (after
// it, once every other page has failed in turn) and takes over when that
// is up; a page that stays has no turn.
void schedule_turn(ScreenRotation& rotation, bool after_failed_round = false) {
  rotation.due = false;
  rotation.load_timer = {};
  rotation.change_timer = {};
  if (!rotation.showing) return;
  const int seconds = rotation.shown->rotation.pages[*rotation.showing].seconds;
  const auto turn = after_failed_round ? page_turn_after_failed_round(seconds) : page_turn(seconds);
  if (!turn) return;
  rotation.load_timer = platform::call_after(turn->load_next_after, [&rotation] {
    run_as_handler([&rotation] { load_entry(rotation); });
  });
  rotation.change_timer = platform::call_after(turn->change_after, [&rotation] {
    run_as_handler([&rotation] {
      rotation.due = true;
      if (rotation.next_ready) change_now(rotation);
    });
  });
}

// The default saver shows until a page of the rotation is ready, which then
// takes over at once.
void stand_in(ScreenRotation& rotation) {
  rotation.due = true;
  if (rotation.standing_in) return;
  rotation.standing_in = true;
  rotation.showing.reset();
  show_default_saver(*rotation.screen);
}

// After a round in which every page failed, with nothing of the rotation
// on screen: every page is tried again a while later.
void try_again_later(ScreenRotation& rotation) {
  rotation.load_timer = platform::call_after(
      kRoundAgainAfter, [&rotation] { run_as_handler([&rotation] { load_entry(rotation); }); });
}

void on_shown(ScreenRotation& rotation) {
  rotation.changing = false;
  rotation.standing_in = false;
  rotation.otherwise = false;
  rotation.start_bound = {};
  rotation.shown = rotation.plan;
  rotation.showing = page_at(rotation.cursor);
  advance(rotation.cursor, rotation.plan->rotation, rotation.random);
  schedule_turn(rotation);
  arm_schedule_edge(rotation);
}

void on_ready(ScreenRotation& rotation) {
  rotation.failures_in_a_row = 0;
  rotation.next_ready = true;
  // With nothing of the rotation on screen it takes over at once.
  if (rotation.due || !rotation.showing) change_now(rotation);
}

// The page loading, waiting or fading in off screen failed: it is skipped,
// and the next one loads; once every page has failed in turn, the page on
// screen stays for another turn, or the default saver stands in.
void on_failed(ScreenRotation& rotation, PageTrouble trouble) {
  rotation.next_ready = false;
  // A change that failed was due: the page that comes next takes over at
  // once.
  if (rotation.changing) rotation.due = true;
  rotation.changing = false;
  tell_next(rotation, page_at(rotation.cursor), skipped_line(trouble));
  const std::size_t count = std::max<std::size_t>(rotation.due_count, 1);
  switch (after_failure(++rotation.failures_in_a_row, count, rotation.showing.has_value())) {
    case AfterFailure::try_next:
      advance(rotation.cursor, rotation.plan->rotation, rotation.random);
      // What a failed change leaves on screen may be a page that failed
      // itself: the default saver covers it meanwhile.
      if (!rotation.showing && rotation.screen->shown) stand_in(rotation);
      load_entry(rotation);
      return;
    case AfterFailure::wait_for_turn:
      rotation.failures_in_a_row = 0;
      advance(rotation.cursor, rotation.plan->rotation, rotation.random);
      schedule_turn(rotation, true);
      return;
    case AfterFailure::default_saver:
      rotation.failures_in_a_row = 0;
      advance(rotation.cursor, rotation.plan->rotation, rotation.random);
      if (!rotation.standing_in) {
        tell_next(rotation, std::nullopt,
                  "velune: no page of the rotation could be shown; the default screen saver takes "
                  "their place");
        stand_in(rotation);
      }
      try_again_later(rotation);
      return;
  }
}

IncomingEvents incoming_events(ScreenRotation& rotation) {
  return IncomingEvents{[&rotation] { on_ready(rotation); },
                        [&rotation](PageTrouble trouble) { on_failed(rotation, trouble); },
                        [&rotation] { on_shown(rotation); }};
}

void change_now(ScreenRotation& rotation) {
  // Nothing changes on a screen nobody sees; it changes once seen again.
  if (!rotation.screen->seen && rotation.screen->shown) return;
  rotation.due = false;
  rotation.next_ready = false;
  rotation.changing = true;
  show_next_page(*rotation.screen);
}

// No page is due on the screen: the rotation's `otherwise` takes it, the
// default saver (also when what it names cannot be shown), black, or an
// address, until the schedule's next edge.
void show_otherwise(ScreenRotation& rotation) {
  const Otherwise& otherwise = rotation.plan->rotation.otherwise;
  rotation.load_timer = {};
  rotation.change_timer = {};
  rotation.next_ready = false;
  rotation.changing = false;
  arm_schedule_edge(rotation);
  if (rotation.otherwise) return;  // it shows already
  std::optional<std::string> address;
  if (otherwise.kind == OtherwiseKind::blank) address = std::string(kBlankPage);
  if (otherwise.kind == OtherwiseKind::address) address = saver_page_address(otherwise.address);
  const auto stand_in_for_good = [&rotation] {
    stand_in(rotation);
    rotation.otherwise = true;
  };
  if (!address) {
    stand_in_for_good();
    return;
  }
  load_next_page(
      *rotation.screen,
      PageRequest{*address, kRotationZoomDefault,
                  otherwise.kind == OtherwiseKind::address ? otherwise.address : std::string()},
      IncomingEvents{[&rotation] {
                       rotation.next_ready = true;
                       rotation.due = true;
                       change_now(rotation);
                     },
                     [&rotation, stand_in_for_good](PageTrouble trouble) {
                       rotation.next_ready = false;
                       rotation.changing = false;
                       tell_next(rotation, std::nullopt, skipped_line(trouble));
                       stand_in_for_good();
                     },
                     [&rotation] {
                       rotation.changing = false;
                       rotation.standing_in = false;
                       rotation.due = false;
                       rotation.start_bound = {};
                       rotation.showing.reset();
                       rotation.otherwise = true;
                     }});
}

// The cursor goes to the next page due on the screen; false when none is.
bool find_due_page(ScreenRotation& rotation) {
  const std::vector<std::size_t> due = due_now(rotation, *rotation.plan);
  rotation.due_count = due.size();
  if (due.empty()) return false;
  // Shuffled, a cycle may end before a due page comes: two cycles hold
  // every page.
  for (std::size_t step = 0; step <= 2 * rotation.plan->rotation.pages.size(); ++step) {
    if (std::ranges::find(due, page_at(rotation.cursor)) != due.end()) return true;
    advance(rotation.cursor, rotation.plan->rotation, rotation.random);
  }
  return false;
}

// The feed's plan, when it is new, takes the cursor's: on from the page on
// screen when the new plan still holds it, else from the start.
void adopt_feed(ScreenRotation& rotation) {
  if (rotation.feed->plan == rotation.plan) return;
  rotation.plan = rotation.feed->plan;
  const Rotation& next = rotation.plan->rotation;
  rotation.random.seed(rotation.plan->seed);
  rotation.cursor = start_cursor(next, rotation.rank, rotation.random);
  rotation.failures_in_a_row = 0;
  if (rotation.showing) {
    const std::string& on_screen = rotation.shown->rotation.pages[*rotation.showing].uri;
    RotationCursor walked = rotation.cursor;
    for (std::size_t step = 0; step < 2 * next.pages.size(); ++step) {
      const bool found = next.pages[page_at(walked)].uri == on_screen;
      advance(walked, next, rotation.random);
      if (found) {
        rotation.cursor = std::move(walked);
        break;
      }
    }
  }
  arm_schedule_edge(rotation);
}

void load_entry(ScreenRotation& rotation) {
  rotation.load_timer = {};
  if (!rotation.screen->seen && rotation.screen->shown) {
    rotation.load_pending = true;
    return;
  }
  rotation.load_pending = false;
  rotation.next_ready = false;
  rotation.changing = false;
  adopt_feed(rotation);
  if (!find_due_page(rotation)) {
    show_otherwise(rotation);
    return;
  }
  const std::size_t index = page_at(rotation.cursor);
  const std::optional<std::string>& address = address_of(*rotation.plan, index);
  if (!address) {
    on_failed(rotation, PageTrouble::load_failed);
    return;
  }
  const RotationPage& page = rotation.plan->rotation.pages[index];
  load_next_page(*rotation.screen, PageRequest{*address, page.zoom, page.uri},
                 incoming_events(rotation));
}

// The rotation's page on screen failed: its turn is over. The next page
// takes its place now if it is ready, else the default saver until it is.
void on_shown_page_failed(ScreenRotation& rotation, PageTrouble trouble) {
  // Already on its way out.
  if (rotation.changing) {
    tell_shown(rotation, shown_page_failed_line(trouble, true));
    return;
  }
  // What shows otherwise failed: the default saver until the schedule's
  // next edge.
  if (rotation.otherwise) {
    tell_shown(rotation, shown_page_failed_line(trouble, false));
    rotation.otherwise = false;
    stand_in(rotation);
    rotation.otherwise = true;
    return;
  }
  tell_shown(rotation, shown_page_failed_line(trouble, rotation.next_ready));
  rotation.showing.reset();
  rotation.change_timer = {};
  rotation.due = true;
  if (rotation.next_ready) {
    change_now(rotation);
    return;
  }
  stand_in(rotation);
  if (!rotation.screen->incoming) load_entry(rotation);
}

// The pages due may have changed: a page on screen (or `otherwise`) that
// is no longer what the schedule wants gives way now.
void on_schedule_edge(ScreenRotation& rotation) {
  arm_schedule_edge(rotation);
  if (rotation.changing) return;
  bool stays = true;
  if (rotation.showing) {
    const std::vector<std::size_t> due = due_now(rotation, *rotation.shown);
    stays = std::ranges::find(due, *rotation.showing) != due.end();
  } else if (rotation.otherwise) {
    stays = due_now(rotation, *rotation.plan).empty();
  }
  if (stays) return;
  rotation.change_timer = {};
  rotation.due = true;
  load_entry(rotation);
}

void arm_schedule_edge(ScreenRotation& rotation) {
  rotation.schedule_edge = {};
  const RotationPlan& plan = rotation.showing ? *rotation.shown : *rotation.plan;
  const auto edge = next_schedule_change(plan.rotation, instant_now(), plan.zone);
  if (!edge) return;
  // A little after the edge, so that the look at the clock then is past it.
  const auto delay =
      std::max(std::chrono::milliseconds{0}, std::chrono::ceil<std::chrono::milliseconds>(
                                                 *edge - std::chrono::system_clock::now())) +
      std::chrono::milliseconds{250};
  rotation.schedule_edge = platform::call_after(
      delay, [&rotation] { run_as_handler([&rotation] { on_schedule_edge(rotation); }); });
}

// Once the screen can be seen again, what waited for it happens.
void on_seen_changed(ScreenRotation& rotation) {
  if (!rotation.screen->seen) return;
  if (rotation.load_pending) {
    load_entry(rotation);
  } else if (rotation.due && rotation.next_ready) {
    change_now(rotation);
  }
}

}  // namespace

const std::optional<std::string>& address_of(const RotationPlan& plan, std::size_t page) {
  return plan.addresses[plan.address_of_page[page]];
}

std::shared_ptr<const RotationPlan> plan_rotation(Rotation rotation) {
  auto made = std::make_shared<RotationPlan>();
  RotationPlan& plan = *made;
  plan.rotation = std::move(rotation);
  plan.zone = ScheduleZone(plan.rotation.timezone);
  std::unordered_map<std::string_view, std::size_t> known;
  plan.address_of_page.reserve(plan.rotation.pages.size());
  for (const RotationPage& page : plan.rotation.pages) {
    const auto [place, added] = known.try_emplace(page.uri, plan.addresses.size());
    if (added) plan.addresses.push_back(saver_page_address(page.uri));
    plan.address_of_page.push_back(place->second);
  }
  plan.seed = std::random_device{}();
  return made;
}

std::unique_ptr<ScreenRotation> start_screen_rotation(const RotationFeed& feed, SaverScreen& screen,
                                                      std::size_t rank) {
  auto made = std::make_unique<ScreenRotation>();
  ScreenRotation& rotation = *made;
  rotation.feed = &feed;
  rotation.plan = feed.plan;
  rotation.shown = feed.plan;
  rotation.screen = &screen;
  rotation.rank = rank;
  rotation.random.seed(rotation.plan->seed);
  rotation.cursor = start_cursor(rotation.plan->rotation, rank, rotation.random);
  screen.seen_changed = [&rotation] { on_seen_changed(rotation); };
  screen.shown_page_failed = [&rotation](PageTrouble trouble) {
    on_shown_page_failed(rotation, trouble);
  };
  // As for a single page: the screen is covered within kReadyBound of the
  // start, whatever the pages do.
  rotation.start_bound = platform::call_after(kReadyBound, [&rotation] {
    run_as_handler([&rotation] {
      if (rotation.showing || rotation.standing_in || rotation.otherwise) return;
      tell_next(rotation, std::nullopt,
                "velune: no page of the rotation was ready within " +
                    std::to_string(kReadyBound.count()) +
                    " s; the default screen saver shows until one is");
      stand_in(rotation);
    });
  });
  load_entry(rotation);
  return made;
}

void take_up_new_plan(ScreenRotation& rotation) {
  if (rotation.feed->plan == rotation.plan || rotation.changing) return;
  const bool stays =
      rotation.showing && rotation.shown->rotation.pages[*rotation.showing].seconds == 0;
  if (rotation.showing && !stays && !rotation.screen->incoming) return;  // at its turn
  // Nothing of the rotation holds the screen, or it would hold it for good:
  // the new plan's page takes over as soon as it is ready.
  if (!rotation.showing || stays) rotation.due = true;
  load_entry(rotation);
}

}  // namespace velune
