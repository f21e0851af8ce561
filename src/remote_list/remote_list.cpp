/*
 * Keeps one remote list current from a timer on the GLib main loop, sharing its state on disk with
 * the user's other processes. A timer leads to a check, which takes a file lock, reloads the
 * state, takes over what another process accepted, and fetches only when a check is due. The
 * answer updates and saves the state before the lock goes, then sets the next timer. The list is
 * replaced only by one that passed its checks, so a failed fetch leaves the last good one in use.
 */
#include "remote_list/remote_list.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <utility>

#include "journal/journal.h"
#include "remote_list/fetch_timing.h"
#include "remote_list/list_check.h"
#include "remote_list/list_fetch.h"
#include "remote_list/minisign_signature.h"
#include "remote_list/remote_address.h"
#include "settings/private_folder.h"
#include "settings/rotation_json.h"

namespace velune {
namespace {

// While another process of the user fetches, how soon to look again.
constexpr std::chrono::seconds kBusyRetry{2};

// Wall-clock time, because these values are saved and compared by other processes and after a
// restart, where a steady clock's readings would not match.
std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The lock every process of the user takes to fetch: whoever holds it
// fetches, the others wait for its state. Released with the descriptor.
class FetchLock {
 public:
  // Does not wait: nothing comes back when the lock is held, or when the folder or file cannot be
  // had.
  static std::optional<FetchLock> take(const std::filesystem::path& folder) {
    if (make_private_folder(folder)) return std::nullopt;
    const int descriptor =
        open((folder / "fetch.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return std::nullopt;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
      close(descriptor);
      return std::nullopt;
    }
    return FetchLock(descriptor);
  }
  FetchLock(FetchLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FetchLock& operator=(FetchLock&& other) noexcept {
    // The swap leaves the old descriptor to `other`, whose destructor closes it.
    std::swap(descriptor_, other.descriptor_);
    return *this;
  }
  FetchLock(const FetchLock&) = delete;
  FetchLock& operator=(const FetchLock&) = delete;
  ~FetchLock() {
    if (descriptor_ >= 0) close(descriptor_);
  }

 private:
  explicit FetchLock(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

// Holds at most one timer and one fetch. While a fetch runs, `lock_` is held and no timer is set;
// on_answer ends that state and schedules again.
class RunningRemoteList : public RemoteList {
 public:
  RunningRemoteList(const RemoteRotation& remote, RemoteListOptions options,
                    std::function<void(const Rotation&)> changed)
      : remote_(remote),
        options_(std::move(options)),
        changed_(std::move(changed)),
        random_(std::random_device{}()) {
    const auto resolved = resolve_list_address(remote_, options_.host_name);
    if (const auto* refusal = std::get_if<Refusal>(&resolved)) {
      // Nothing is fetched, and nothing kept is trusted, from a setting
      // that could not be used.
      report_refusal(shown_address(remote_, options_.host_name), refusal->reason);
      // No timer is started, so the object stays idle and list() stays empty.
      return;
    }
    address_ = std::get<ListAddress>(resolved);
    if (remote_.public_key) key_ = read_minisign_key(*remote_.public_key);
    const RemoteListState state = load_remote_state(options_.state_folder);
    list_ = kept_list(state, address_.url);
    kept_bytes_ = state.url == address_.url ? state.list : std::string();
    // Even a wait of zero goes through the main loop, so `changed` is not called from the
    // constructor; the kept list is there through list() at once.
    schedule(std::chrono::seconds{wait_for(state)});
  }

  ~RunningRemoteList() override {
    if (timer_ != 0) g_source_remove(timer_);
  }

  const std::optional<Rotation>& list() const override { return list_; }

 private:
  void schedule(std::chrono::seconds delay) {
    if (timer_ != 0) g_source_remove(timer_);
    timer_ = g_timeout_add_seconds(
        static_cast<guint>(delay.count()),
        [](gpointer data) {
          auto* self = static_cast<RunningRemoteList*>(data);
          // The source ends with this call, so its id is forgotten first. A later g_source_remove
          // on an id that is gone would log a critical message.
          self->timer_ = 0;
          self->check();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  void check() {
    auto lock = FetchLock::take(options_.state_folder);
    if (!lock) {
      schedule(kBusyRetry);
      return;
    }
    // Another process may have checked while this one waited for the lock.
    RemoteListState state = load_remote_state(options_.state_folder);
    adopt(state);
    // If the other process has just checked, its next check time lies ahead, and the local lock is
    // released on return without a fetch.
    if (const std::int64_t wait = wait_for(state); wait > 0) {
      schedule(std::chrono::seconds{wait});
      return;
    }
    // Moved into the member because the lock must outlast this call, until the answer has been
    // saved.
    lock_ = std::move(lock);
    FetchRequest request{address_, key_.has_value()};
    // Validators go out only with a kept list from this same address; otherwise a "not modified"
    // answer would leave nothing to show.
    if (state.url == address_.url && !state.list.empty()) {
      request.etag = state.etag;
      request.last_modified = state.last_modified;
    }
    request.trusted_certificates_file = options_.trusted_certificates_file;
    request.give_up = options_.give_up;
    fetch_ = start_list_fetch(std::move(request),
                              [this](FetchAnswer answer) { on_answer(std::move(answer)); });
  }

  // How long until the next check, as the last check of this address
  // (by any process of the user) set it.
  std::int64_t wait_for(const RemoteListState& state) const {
    // `checked_url` is the address last tried, while `url` is the one the kept list came from;
    // they differ when a new address has not yet given a good list. With the next check at 1000, a
    // time of 940 waits 60 seconds and 1010 waits none.
    if (state.checked_url != address_.url) return 0;
    return std::max<std::int64_t>(0, state.next_check - now_seconds());
  }

  // Takes the list another process accepted, when it differs.
  void adopt(const RemoteListState& state) {
    // Comparing the bytes keeps `changed_` from being called for a list this process already has.
    if (state.url != address_.url || state.list.empty() || state.list == kept_bytes_) return;
    auto list = kept_list(state, address_.url);
    if (!list) return;
    kept_bytes_ = state.list;
    list_ = std::move(list);
    changed_(*list_);
  }

  void on_answer(FetchAnswer answer) {
    fetch_.reset();
    RemoteListState state = load_remote_state(options_.state_folder);
    const bool same_address = state.url == address_.url;
    const std::int64_t now = now_seconds();
    // Failures counted against another address must not lengthen the wait for this one.
    if (state.checked_url != address_.url) state.failures = 0;
    state.checked_url = address_.url;
    state.last_check = now;
    std::optional<std::string> refusal;
    std::optional<Rotation> accepted;
    if (answer.kind == FetchAnswer::Kind::failed) {
      // The branches below leave `refusal` and `accepted` both empty for a 304 and for a body
      // equal to the kept one. Both count as success without announcing a change.
      refusal = answer.error;
    } else if (answer.kind == FetchAnswer::Kind::fresh &&
               !(same_address && answer.body == state.list)) {
      // The timestamp floor holds for one address only, as another address's list has its own
      // signing times; 0 is passed then.
      auto checked = check_list(answer.body, answer.signature, key_,
                                same_address ? state.signed_timestamp : 0);
      if (auto* reason = std::get_if<Refusal>(&checked)) {
        refusal = reason->reason;
      } else {
        auto& good = std::get<AcceptedList>(checked);
        state.url = address_.url;
        state.list = answer.body;
        state.signed_timestamp = good.signed_timestamp;
        state.last_change = now;
        accepted = std::move(good.rotation);
      }
    }
    if (refusal) {
      ++state.failures;
      state.last_error = *refusal;
      state.last_error_time = now;
    } else {
      state.failures = 0;
      // Not reached on a refusal, so the validators keep describing the kept list. Saving those of
      // a refused list could bring a 304 for content that was never accepted.
      if (answer.kind == FetchAnswer::Kind::fresh) {
        state.etag = answer.etag;
        state.last_modified = answer.last_modified;
      }
    }
    state.next_check =
        now +
        next_check_delay(remote_.minutes, state.failures, answer.retry_after, random_).count();
    // Saved before the lock is released, so that the next process to take it sees the new check
    // time and does not fetch again.
    save_remote_state(options_.state_folder, state);
    lock_.reset();
    if (refusal) report_refusal(address_.url, *refusal);
    if (accepted) {
      // Set along with the list, so that adopt() does not announce the same bytes again at the
      // next check.
      kept_bytes_ = state.list;
      list_ = std::move(accepted);
      report(JournalKind::list_changed,
             "velune: the remote list " + address_.url +
                 " changed; it takes effect at the next page change",
             {address_.url, {}});
      changed_(*list_);
    }
    schedule(std::chrono::seconds{state.next_check - now});
  }

  static void report_refusal(const std::string& url, const std::string& reason) {
    report(JournalKind::list_refused,
           "velune: the remote list " + url + " was not taken: " + reason +
               "; the last good list stays",
           {url, {}});
  }

  RemoteRotation remote_;
  RemoteListOptions options_;
  std::function<void(const Rotation&)> changed_;
  std::mt19937 random_;
  ListAddress address_;
  std::optional<MinisignKey> key_;
  std::optional<Rotation> list_;
  std::string kept_bytes_;
  std::optional<FetchLock> lock_;
  // Declared after the lock, so it is destroyed first: a fetch under way is abandoned before
  // another process can take over.
  std::unique_ptr<ListFetch> fetch_;
  guint timer_ = 0;
};

}  // namespace

// A saved list is parsed and held to the page rules again at each load, and one that fails counts
// as no list.
std::optional<Rotation> kept_list(const RemoteListState& state, const std::string& url) {
  if (state.url != url || state.list.empty()) return std::nullopt;
  auto list = read_rotation(state.list);
  if (!list || remote_list_refusal(*list)) return std::nullopt;
  return list;
}

std::unique_ptr<RemoteList> start_remote_list(const RemoteRotation& remote,
                                              RemoteListOptions options,
                                              std::function<void(const Rotation&)> changed) {
  return std::make_unique<RunningRemoteList>(remote, std::move(options), std::move(changed));
}

// Falls back to the address as configured, with any "{hostname}" left in it, so that a refused
// setting can still be named in a message.
std::string shown_address(const RemoteRotation& remote, const std::string& host_name) {
  const auto resolved = resolve_list_address(remote, host_name);
  if (const auto* address = std::get_if<ListAddress>(&resolved)) return address->url;
  return remote.url;
}

std::string machine_host_name() {
  return g_get_host_name();
}

}  // namespace velune
