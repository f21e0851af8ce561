// The order in which the window has its pictures of pages taken, apart from
// any process: one taking at a time, each address once, "again" (a picture
// taken even while fresh) for the addresses that asked for it; what a taking
// put off (a full-screen run went live) is taken first once it may be.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velune {

struct PictureRequest {
  std::string uri;
  bool again = false;  // even when the picture is fresh ("Refresh picture")
  bool operator==(const PictureRequest&) const = default;
};

// One taking: the addresses it was given, all of one kind.
struct PictureBatch {
  std::vector<std::string> uris;
  bool again = false;
  bool operator==(const PictureBatch&) const = default;
};

struct PictureQueue {
  std::vector<PictureRequest> waiting;
  std::optional<PictureBatch> taking;  // the taking under way
  std::vector<std::string> reported;   // of it, the addresses it told of
};

// Asks for the address's picture. An address asked for already waits once
// (asked again, it keeps its place and "again" if either asked so); one the
// taking under way has, is not asked for twice unless "again" is new. An
// address that cannot go on a line of the taking's input (it holds a line
// end), or is empty, is left out.
void ask_for_picture(PictureQueue& queue, std::string_view uri, bool again);

// The next taking when none is under way: the waiting addresses from the
// first on that are of its kind, in their order. Nothing when one is under
// way or none waits.
std::optional<PictureBatch> start_taking(PictureQueue& queue);

// The taking told of the address.
void picture_reported(PictureQueue& queue, std::string_view uri);

// The taking has ended. Put off: the addresses it did not tell of wait
// again, first; otherwise they are dropped (a taking that broke is not
// tried again and again).
void taking_ended(PictureQueue& queue, bool put_off);

// The taking's standard input: one address a line.
std::string taking_input(const PictureBatch& batch);

}  // namespace velune
