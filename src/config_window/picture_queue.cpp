/*
 * Keeps the waiting addresses and the one batch being taken, as plain data. Requests are merged on
 * entry, start_taking moves one kind of them into `taking`, reports are gathered, and taking_ended
 * clears the batch, which lets the next one start.
 */
#include "config_window/picture_queue.h"

#include <algorithm>

namespace velune {

void ask_for_picture(PictureQueue& queue, std::string_view uri, bool again) {
  if (uri.empty() || uri.find_first_of("\r\n") != std::string_view::npos) return;
  const auto waiting =
      std::find_if(queue.waiting.begin(), queue.waiting.end(),
                   [&](const PictureRequest& request) { return request.uri == uri; });
  if (waiting != queue.waiting.end()) {
    waiting->again = waiting->again || again;
    return;
  }
  // The batch under way serves the request unless it takes only stale pictures and a fresh one is
  // wanted: then the address waits for a second taking.
  if (queue.taking && (queue.taking->again || !again) &&
      std::find(queue.taking->uris.begin(), queue.taking->uris.end(), uri) !=
          queue.taking->uris.end()) {
    return;
  }
  queue.waiting.push_back({std::string(uri), again});
}

std::optional<PictureBatch> start_taking(PictureQueue& queue) {
  if (queue.taking || queue.waiting.empty()) return std::nullopt;
  // The first request sets the kind. With a, b (again) and c waiting, the batch is a and c, and b
  // is left for the next.
  PictureBatch batch{{}, queue.waiting.front().again};
  std::vector<PictureRequest> left;
  for (PictureRequest& request : queue.waiting) {
    if (request.again == batch.again) {
      batch.uris.push_back(std::move(request.uri));
    } else {
      left.push_back(std::move(request));
    }
  }
  queue.waiting = std::move(left);
  queue.taking = batch;
  queue.reported.clear();
  return batch;
}

void picture_reported(PictureQueue& queue, std::string_view uri) {
  queue.reported.emplace_back(uri);
}

void taking_ended(PictureQueue& queue, bool put_off) {
  if (!queue.taking) return;
  if (put_off) {
    std::vector<PictureRequest> first;
    for (std::string& uri : queue.taking->uris) {
      if (std::find(queue.reported.begin(), queue.reported.end(), uri) != queue.reported.end()) {
        continue;
      }
      // An address asked for again during the taking waits already; putting it back would list it
      // twice.
      const bool asked_since =
          std::any_of(queue.waiting.begin(), queue.waiting.end(),
                      [&](const PictureRequest& request) { return request.uri == uri; });
      if (!asked_since) first.push_back({std::move(uri), queue.taking->again});
    }
    queue.waiting.insert(queue.waiting.begin(), first.begin(), first.end());
  }
  queue.taking.reset();
  queue.reported.clear();
}

std::string taking_input(const PictureBatch& batch) {
  std::string input;
  for (const std::string& uri : batch.uris) input += uri + '\n';
  return input;
}

}  // namespace velune
