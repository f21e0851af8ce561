#include "config_window/picture_taking.h"

#include <chrono>
#include <iostream>

#include "assets/assets.h"
#include "command_line/command_line.h"
#include "host/web_view_handle.h"
#include "pictures/picture_rules.h"
#include "pictures/take_pictures.h"
#include "settings/file_io.h"
#include "settings/full_screen_runs.h"

namespace velune {

namespace {

namespace fs = std::filesystem;

// How often a taking put off by a full-screen run looks whether the run
// has ended: it starts soon after, and looking costs nothing.
constexpr std::chrono::seconds kRunEndLook{3};

// A taking has its pages' bounds and a few seconds each to spare, and some
// for its start; one that takes longer (a page whose script hangs holds its
// picture back for good) is stopped, and the next taking goes on.
constexpr std::chrono::seconds kTakingStart{10};
constexpr std::chrono::seconds kPerPicture =
    kPictureBound + kPictureAfterReady + std::chrono::seconds{3};

// A picture far larger than 96 x 54 pixels need be is no picture of ours.
constexpr std::size_t kPictureFileLimit = std::size_t{1} << 20;

// The picture kept for the address, as a page shows it, and whether it is
// fresh.
struct KeptPicture {
  std::string address;
  bool fresh = false;
};

std::optional<KeptPicture> kept_picture(const PictureTaking& taking, std::string_view uri) {
  if (!taking.folder) return std::nullopt;
  const fs::path file = *taking.folder / picture_file_name(uri);
  const StoredFileRead read = read_stored_file(file, kPictureFileLimit);
  if (read.status != StoredFileStatus::read || read.contents.empty()) return std::nullopt;
  std::error_code error;
  const auto written = fs::last_write_time(file, error);
  return KeptPicture{picture_address(read.contents),
                     !error && picture_is_fresh(written, fs::file_time_type::clock::now())};
}

void take_next(PictureTaking& taking);

void look_for_run_end(PictureTaking& taking) {
  taking.look_again = platform::call_after(kRunEndLook, [&taking] {
    run_as_handler([&taking] {
      if (full_screen_run_live()) {
        look_for_run_end(taking);
        return;
      }
      taking.waiting_for_run_end = false;
      take_next(taking);
    });
  });
}

void on_report(PictureTaking& taking, std::string_view line) {
  const auto report = read_picture_line(line);
  if (!report) return;
  picture_reported(taking.queue, report->uri);
  if (!report->pictured) return;
  if (const auto picture = kept_picture(taking, report->uri)) {
    taking.arrived(report->uri, picture->address);
  }
}

void on_taker_end(PictureTaking& taking, int status) {
  const bool put_off = status == kPicturesPutOff;
  taking.overdue = {};
  taking_ended(taking.queue, put_off);
  // The one who tells holds the run until it has told.
  taking.taker.reset();
  if (put_off) {
    taking.waiting_for_run_end = true;
    look_for_run_end(taking);
    return;
  }
  take_next(taking);
}

void take_next(PictureTaking& taking) {
  if (taking.taker || taking.waiting_for_run_end) return;
  const auto batch = start_taking(taking.queue);
  if (!batch) return;
  std::vector<std::string> arguments{std::string(kPicturesOption)};
  if (batch->again) arguments.emplace_back(kPicturesAgainOption);
  taking.taker = start_own_program(
      arguments, taking_input(*batch),
      [&taking](int status) {
        run_as_handler([&taking, status] { on_taker_end(taking, status); });
      },
      [&taking](std::string_view line) {
        run_as_handler([&taking, line] { on_report(taking, line); });
      });
  if (!taking.taker) {
    taking_ended(taking.queue, false);
    return;
  }
  const auto bound = kTakingStart + kPerPicture * static_cast<int>(batch->uris.size());
  taking.overdue = platform::call_after(bound, [&taking] {
    run_as_handler([&taking] {
      std::cerr << "velune: the pictures of pages took too long; the taking is stopped\n";
      stop_own_program(*taking.taker);  // it tells nothing more
      taking_ended(taking.queue, false);
      taking.taker.reset();
      take_next(taking);
    });
  });
}

}  // namespace

std::unique_ptr<PictureTaking> start_picture_taking(PictureArrived arrived) {
  auto made = std::make_unique<PictureTaking>();
  made->arrived = std::move(arrived);
  made->folder = pictures_folder();
  return made;
}

void want_pictures(PictureTaking& taking, const std::vector<std::string>& uris, bool again) {
  for (const std::string& uri : uris) {
    if (const auto shipped = builtin_picture_path(uri)) {
      if (const auto file = Assets::get(*shipped)) {
        taking.arrived(uri, picture_address(file->data));
      }
      continue;
    }
    if (!taking.folder) continue;
    const auto kept = kept_picture(taking, uri);
    if (kept) taking.arrived(uri, kept->address);
    if (again || !kept || !kept->fresh) ask_for_picture(taking.queue, uri, again);
  }
  take_next(taking);
}

bool taking_under_way(const PictureTaking& taking) {
  return taking.taker && own_program_running(*taking.taker);
}

}  // namespace velune
