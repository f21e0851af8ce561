#include "screen_saver/screen_rotation.h"

#include <string_view>
#include <unordered_map>

#include "host/web_view_handle.h"
#include "screen_saver/source_loading.h"

namespace velune {

namespace {

void load_entry(ScreenRotation& rotation);
void change_now(ScreenRotation& rotation);

// A line about the rotation's page at that index (or none), on the error
// stream and in the journal.
void tell(const ScreenRotation& rotation, std::optional<std::size_t> page,
          const std::string& line) {
  report_page_trouble(
      *rotation.screen,
      page ? std::string_view(rotation.plan->rotation.pages[*page].uri) : std::string_view(), line);
}

// The next page (the cursor's) loads ahead of the shown page's time (after
// it, once every other page has failed in turn) and takes over when that
// is up; a page that stays has no turn.
void schedule_turn(ScreenRotation& rotation, bool after_failed_round = false) {
  rotation.due = false;
  rotation.load_timer = {};
  rotation.change_timer = {};
  if (!rotation.showing) return;
  const int seconds = rotation.plan->rotation.pages[*rotation.showing].seconds;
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
  rotation.start_bound = {};
  rotation.showing = page_at(rotation.cursor);
  advance(rotation.cursor, rotation.plan->rotation, rotation.random);
  schedule_turn(rotation);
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
  tell(rotation, page_at(rotation.cursor), skipped_line(trouble));
  const std::size_t count = rotation.plan->rotation.pages.size();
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
        tell(rotation, std::nullopt,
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

void load_entry(ScreenRotation& rotation) {
  rotation.load_timer = {};
  if (!rotation.screen->seen && rotation.screen->shown) {
    rotation.load_pending = true;
    return;
  }
  rotation.load_pending = false;
  rotation.next_ready = false;
  rotation.changing = false;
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
    tell(rotation, rotation.showing, shown_page_failed_line(trouble, true));
    return;
  }
  tell(rotation, rotation.showing, shown_page_failed_line(trouble, rotation.next_ready));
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

// Once the screen can be seen again, what waited for it happens.
void on_seen_changed(ScreenRotation& rotation) {
  if (!rotation.screen->seen) return;
  // If the turn ended while the load was held back, due is still set and the page shows once it
  // has loaded.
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

RotationPlan plan_rotation(Rotation rotation) {
  RotationPlan plan;
  plan.rotation = std::move(rotation);
  std::unordered_map<std::string_view, std::size_t> known;
  plan.address_of_page.reserve(plan.rotation.pages.size());
  for (const RotationPage& page : plan.rotation.pages) {
    const auto [place, added] = known.try_emplace(page.uri, plan.addresses.size());
    if (added) plan.addresses.push_back(saver_page_address(page.uri));
    plan.address_of_page.push_back(place->second);
  }
  plan.seed = std::random_device{}();
  return plan;
}

std::unique_ptr<ScreenRotation> start_screen_rotation(const RotationPlan& plan, SaverScreen& screen,
                                                      std::size_t rank) {
  auto made = std::make_unique<ScreenRotation>();
  ScreenRotation& rotation = *made;
  rotation.plan = &plan;
  rotation.screen = &screen;
  rotation.random.seed(plan.seed);
  rotation.cursor = start_cursor(plan.rotation, rank, rotation.random);
  screen.seen_changed = [&rotation] { on_seen_changed(rotation); };
  screen.shown_page_failed = [&rotation](PageTrouble trouble) {
    on_shown_page_failed(rotation, trouble);
  };
  // As for a single page: the screen is covered within kReadyBound of the
  // start, whatever the pages do.
  rotation.start_bound = platform::call_after(kReadyBound, [&rotation] {
    run_as_handler([&rotation] {
      if (rotation.showing || rotation.standing_in) return;
      tell(rotation, std::nullopt,
           "velune: no page of the rotation was ready within " +
               std::to_string(kReadyBound.count()) +
               " s; the default screen saver shows until one is");
      stand_in(rotation);
    });
  });
  load_entry(rotation);
  return made;
}

}  // namespace velune
