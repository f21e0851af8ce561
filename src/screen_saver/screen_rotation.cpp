#include "screen_saver/screen_rotation.h"

#include <iostream>

#include "host/web_view_handle.h"
#include "screen_saver/source_loading.h"

namespace velune {

namespace {

void load_entry(ScreenRotation& rotation);

void on_shown(ScreenRotation& rotation);
void change_now(ScreenRotation& rotation);
void on_loaded(ScreenRotation& rotation, std::optional<PageTrouble> trouble);

// The next page (the cursor's) loads ahead of the shown page's time and
// takes over when that is up; a page that stays has no turn.
void schedule_turn(ScreenRotation& rotation) {
  rotation.due = false;
  rotation.load_timer = {};
  rotation.change_timer = {};
  if (!rotation.showing) return;
  const auto turn = page_turn(rotation.plan->rotation.pages[*rotation.showing].seconds);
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

void change_now(ScreenRotation& rotation) {
  // Nothing changes on a screen nobody sees; it changes once seen again.
  if (!rotation.screen->seen && rotation.screen->shown) return;
  rotation.due = false;
  rotation.next_ready = false;
  show_next_page(*rotation.screen, [&rotation](std::optional<PageTrouble> trouble) {
    if (trouble) {
      on_loaded(rotation, trouble);
    } else {
      on_shown(rotation);
    }
  });
}

void on_loaded(ScreenRotation& rotation, std::optional<PageTrouble> trouble) {
  if (!trouble) {
    rotation.failures_in_a_row = 0;
    rotation.next_ready = true;
    if (rotation.due || !rotation.screen->shown) change_now(rotation);
    return;
  }
  std::cerr << skipped_line(*trouble) << std::endl;
  const std::size_t count = rotation.plan->rotation.pages.size();
  switch (after_failure(++rotation.failures_in_a_row, count, rotation.screen->shown)) {
    case AfterFailure::try_next:
      advance(rotation.cursor, rotation.plan->rotation, rotation.random);
      load_entry(rotation);
      return;
    case AfterFailure::wait_for_turn:
      // Every other page failed: the current one stays for another turn.
      rotation.failures_in_a_row = 0;
      advance(rotation.cursor, rotation.plan->rotation, rotation.random);
      schedule_turn(rotation);
      return;
    case AfterFailure::default_saver:
      std::cerr << "velune: no page of the rotation could be shown; the default screen saver"
                   " takes their place"
                << std::endl;
      rotation.load_timer = {};
      rotation.change_timer = {};
      show_default_saver(*rotation.screen);
      return;
  }
}

void load_entry(ScreenRotation& rotation) {
  rotation.load_timer = {};
  if (!rotation.screen->seen && rotation.screen->shown) {
    rotation.load_pending = true;
    return;
  }
  rotation.load_pending = false;
  rotation.next_ready = false;
  const std::size_t index = page_at(rotation.cursor);
  const std::optional<std::string>& address = rotation.plan->addresses[index];
  if (!address) {
    on_loaded(rotation, PageTrouble::load_failed);
    return;
  }
  const RotationPage& page = rotation.plan->rotation.pages[index];
  load_next_page(*rotation.screen, PageRequest{*address, page.zoom, page.uri},
                 [&rotation](std::optional<PageTrouble> trouble) { on_loaded(rotation, trouble); });
}

void on_shown(ScreenRotation& rotation) {
  rotation.showing = page_at(rotation.cursor);
  advance(rotation.cursor, rotation.plan->rotation, rotation.random);
  schedule_turn(rotation);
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

RotationPlan plan_rotation(Rotation rotation) {
  RotationPlan plan;
  for (const RotationPage& page : rotation.pages) {
    plan.addresses.push_back(choose_saver_pages(page.uri).selected);
  }
  plan.rotation = std::move(rotation);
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
  load_entry(rotation);
  return made;
}

}  // namespace velune
