// The list's pictures of pages, for the configuration window: the built-in
// savers' own, and for every other address the picture kept in the
// pictures' folder, taken (again) by "velune --take-pictures" in a process
// of its own when there is none yet, it is older than a week, or the user
// asks for a fresh one. One taking at a time; while a full-screen run of
// the saver is live the taking waits for it to end. The handle going stops
// a taking under way.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config_window/picture_queue.h"
#include "host/own_program.h"
#include "platform/window_services.h"

namespace velune {

// Hears each picture as it comes: the address, and its picture as an
// address a page can show (picture_address).
using PictureArrived = std::function<void(std::string_view uri, std::string_view picture)>;

struct PictureTaking {
  PictureArrived arrived;
  std::optional<std::filesystem::path> folder;
  PictureQueue queue;
  bool waiting_for_run_end = false;  // a full-screen run put the taking off
  platform::Subscription look_again;
  platform::Subscription overdue;  // a taking that outlives its pages' bounds is stopped
  // Last, so it goes first: its callbacks point at this.
  std::shared_ptr<OwnProgramRun> taker;
};

std::unique_ptr<PictureTaking> start_picture_taking(PictureArrived arrived);

// The addresses' pictures: told at once where there is one (a stale one
// too, until its new one comes), and taken where there is none fresh, or
// with `again` in any case.
void want_pictures(PictureTaking& taking, const std::vector<std::string>& uris, bool again);

// Whether a taking is under way: its process loads pages with the website
// data.
bool taking_under_way(const PictureTaking& taking);

}  // namespace velune
