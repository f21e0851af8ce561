// One fetch of the remote list in the background, on the thread's GLib
// main context: the list (with the stored validators), and its .minisig
// beside it when lists are signed. Redirects are followed one by one, each
// checked; the answers are read up to their limits; the whole fetch gives
// up after kFetchGiveUp.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "remote_list/fetch_timing.h"
#include "remote_list/remote_address.h"

namespace velune {

struct FetchRequest {
  ListAddress address;
  bool signed_list = false;
  std::string etag{};  // validators of the list kept from this address
  std::string last_modified{};
  // Certificates to trust in place of the system's, for a test's own
  // certificate authority; the program never sets it.
  std::string trusted_certificates_file{};
  // How long the whole fetch may take (a test makes it shorter).
  std::chrono::milliseconds give_up = kFetchGiveUp;
};

struct FetchAnswer {
  enum class Kind {
    fresh,         // a list came (200)
    not_modified,  // the kept list is current (304)
    failed,        // no list: see error
  };
  Kind kind = Kind::failed;
  std::string body;
  std::optional<std::string> signature;  // fresh and signed: the .minisig's text
  std::string etag;                      // fresh: its validators
  std::string last_modified;
  std::string error;                                // failed: why, in a few words
  std::optional<std::chrono::seconds> retry_after;  // failed: as the server asked
};

// A fetch under way; destroying it abandons it (its callback never comes).
class ListFetch {
 public:
  virtual ~ListFetch() = default;
};

// Starts the fetch; `done` is called once, on the main context, unless the
// fetch is abandoned first.
std::unique_ptr<ListFetch> start_list_fetch(FetchRequest request,
                                            std::function<void(FetchAnswer)> done);

}  // namespace velune
