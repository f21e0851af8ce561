/*
 * Fetches a list, and its signature when one is wanted, from a local file or over HTTP without
 * blocking on the network. start_list_fetch creates a FetchJob that runs on the main loop: begin
 * reads files at once or calls send, whose answer goes through on_sent, on_headers and the
 * read_more and on_read loop to on_downloaded, which may send again for the signature. Each path
 * not abandoned ends in finish, which deletes the job and then calls back. The caller's
 * RunningFetch and the job's callback share a flag that tells whether the job still exists.
 */
#include "remote_list/list_fetch.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <utility>

#include "remote_list/fetch_timing.h"
#include "remote_list/minisign_signature.h"
#include "settings/file_io.h"

namespace velune {
namespace {

// Counted per Download, so the list and its signature may each be redirected this often.
constexpr int kMostRedirects = 10;
constexpr gsize kReadChunk = 64 * 1024;

template <typename Object>
struct GObjectUnref {
  void operator()(Object* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
// Takes over the reference that GIO and libsoup constructors hand out, and adds none.
template <typename Object>
using GObjectPtr = std::unique_ptr<Object, GObjectUnref<Object>>;

std::string error_text(const GError* error) {
  return error != nullptr && error->message != nullptr ? error->message : "unknown error";
}

// One answer's text from one address, redirects followed.
struct Download {
  std::string url;
  std::size_t limit = 0;
  bool list = false;  // the list itself: validators sent and kept, 304 taken
  int redirects = 0;
  guint status = 0;
  std::string body{};
  std::string etag{};
  std::string last_modified{};
};

// The whole fetch. It owns itself while a call is under way: whoever
// abandons it only marks it, and the last callback deletes it.
class FetchJob {
 public:
  FetchJob(FetchRequest request, std::function<void(FetchAnswer)> done)
      : request_(std::move(request)), done_(std::move(done)), cancellable_(g_cancellable_new()) {}

  // Begins on the loop's next turn, so that the answer never comes before
  // the caller has its handle.
  void start() {
    pending_ = g_idle_add(
        [](gpointer data) {
          auto* job = static_cast<FetchJob*>(data);
          // Cleared before begin, since begin can end in finish and delete the job; nothing of the
          // job is touched afterwards.
          job->pending_ = 0;
          job->begin();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // Must not be called once the job has finished. While the idle source still waits, no other
  // callback will come, so the job is deleted here. Later a call is under way that holds the job's
  // pointer: cancelling makes that call return, and carry_on then deletes the job.
  void abandon() {
    abandoned_ = true;
    g_cancellable_cancel(cancellable_.get());
    if (pending_ != 0) {
      g_source_remove(pending_);
      pending_ = 0;
      delete this;
    }
  }

 private:
  void begin() {
    // Files are read in this same turn of the loop, with no session or timer; the request's
    // validators play no part, so the answer is never not_modified.
    if (request_.address.scheme == ListScheme::file) {
      read_local_files();
      finish();
      return;
    }
    session_.reset(soup_session_new_with_options("user-agent", "Velune", nullptr));
    if (!request_.trusted_certificates_file.empty()) {
      GError* error = nullptr;
      GTlsDatabase* database =
          g_tls_file_database_new(request_.trusted_certificates_file.c_str(), &error);
      if (database == nullptr) {
        fail("the certificates to trust could not be read: " + error_text(error));
        g_clear_error(&error);
        finish();
        return;
      }
      // For this session the file's certificates take the place of the system's. The session keeps
      // its own reference, so ours is dropped next.
      g_object_set(session_.get(), "tls-database", database, nullptr);
      g_object_unref(database);
    }
    // One timer covers the whole job, redirects and signature included; send does not restart it.
    give_up_ = g_timeout_add(
        static_cast<guint>(request_.give_up.count()),
        [](gpointer data) {
          auto* job = static_cast<FetchJob*>(data);
          // The source ends when this returns, so its id is forgotten and the destructor will not
          // remove it a second time.
          job->give_up_ = 0;
          // Set before cancelling, so that transport_error reports a time-out rather than a
          // cancelled call. The job is not ended here: the cancelled call's own callback does
          // that.
          job->timed_out_ = true;
          g_cancellable_cancel(job->cancellable_.get());
          return G_SOURCE_REMOVE;
        },
        this);
    download_ = Download{request_.address.url, kRemoteListLimit, true};
    send();
  }

  // Private, so the job can be deleted only from within. The timer holds a bare pointer to the job
  // and must not outlive it.
  ~FetchJob() {
    if (give_up_ != 0) g_source_remove(give_up_);
  }

  // Only records the failure; the caller must still reach finish, or no answer is ever given.
  void fail(std::string error) {
    answer_.kind = FetchAnswer::Kind::failed;
    answer_.error = std::move(error);
  }

  void read_local_files() {
    GFile* file = g_file_new_for_uri(request_.address.url.c_str());
    // Turns the address into a path, undoing percent escapes: "%20" becomes a space.
    char* path = g_file_get_path(file);
    g_object_unref(file);
    if (path == nullptr) {
      fail("the file: address names no local file");
      return;
    }
    const std::filesystem::path list_path(path);
    g_free(path);
    const auto read_one = [this](const std::filesystem::path& at, std::size_t limit,
                                 std::string& into) {
      StoredFileRead read = read_stored_file(at, limit);
      if (read.status == StoredFileStatus::too_large) {
        fail(at.string() + " is larger than " + (limit == kRemoteListLimit ? "1 MiB" : "16 KiB"));
        return false;
      }
      if (read.status != StoredFileStatus::read) {
        fail(at.string() + ": " + read.reason);
        return false;
      }
      into = std::move(read.contents);
      return true;
    };
    if (!read_one(list_path, kRemoteListLimit, answer_.body)) return;
    if (request_.signed_list) {
      std::string signature;
      if (!read_one(list_path.string() + ".minisig", kSignatureFileLimit, signature)) return;
      answer_.signature = std::move(signature);
    }
    // Set last, once the signature too has been read where one is wanted.
    answer_.kind = FetchAnswer::Kind::fresh;
  }

  // Sends one GET for whatever download_ describes: the list, a redirect's target or the
  // signature.
  void send() {
    message_.reset(soup_message_new("GET", download_.url.c_str()));
    if (!message_) {
      fail("the address " + download_.url + " cannot be fetched");
      finish();
      return;
    }
    // libsoup would otherwise follow redirects by itself, and follow_redirect could not check each
    // target.
    soup_message_add_flags(message_.get(), SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(message_.get());
    if (download_.list && !request_.etag.empty()) {
      soup_message_headers_replace(headers, "If-None-Match", request_.etag.c_str());
    }
    if (download_.list && !request_.last_modified.empty()) {
      soup_message_headers_replace(headers, "If-Modified-Since", request_.last_modified.c_str());
    }
    soup_session_send_async(session_.get(), message_.get(), G_PRIORITY_DEFAULT, cancellable_.get(),
                            &FetchJob::on_sent, this);
  }

  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<FetchJob*>(data);
    GError* error = nullptr;
    GObjectPtr<GInputStream> stream{soup_session_send_finish(SOUP_SESSION(source), result, &error)};
    // carry_on frees the error, and when it returns false the job may be gone: return without
    // touching it.
    if (!job->carry_on(error, stream != nullptr)) return;
    job->stream_ = std::move(stream);
    job->on_headers();
  }

  // After a call of the background: false, the job gone, when it was
  // abandoned meanwhile or the call failed (then it is answered).
  bool carry_on(GError* error, bool succeeded) {
    // Abandonment counts even when the call succeeded: the result is dropped and the callback is
    // never called.
    if (abandoned_ || !succeeded) {
      if (!abandoned_) fail(transport_error(error));
      g_clear_error(&error);
      if (abandoned_) {
        delete this;
      } else {
        finish();
      }
      return false;
    }
    return true;
  }

  // Ends the job through finish, so callers must return straight after.
  void too_large() {
    fail(std::string(download_.list ? "the list is larger than 1 MiB"
                                    : "the signature is larger than 16 KiB"));
    finish();
  }

  std::string transport_error(const GError* error) const {
    // Asked first, because a time-out reaches this point as a mere cancellation.
    if (timed_out_) {
      return "no answer within " +
             std::to_string(
                 std::chrono::duration_cast<std::chrono::seconds>(request_.give_up).count()) +
             " seconds";
    }
    if (error != nullptr && error->domain == G_TLS_ERROR) return "TLS: " + error_text(error);
    // The message's own flags can show the certificate to be the cause when the error's domain
    // does not.
    const GTlsCertificateFlags problems =
        message_ ? soup_message_get_tls_peer_certificate_errors(message_.get())
                 : GTlsCertificateFlags{};
    if (problems != 0) return "TLS: the server's certificate is not trusted";
    return error_text(error);
  }

  void on_headers() {
    SoupMessage* message = message_.get();
    download_.status = soup_message_get_status(message);
    SoupMessageHeaders* headers = soup_message_get_response_headers(message);
    // 304 lies within the 3xx range but names no new address, so it is kept out of the redirects.
    if (SOUP_STATUS_IS_REDIRECTION(download_.status) && download_.status != 304) {
      follow_redirect(soup_message_headers_get_one(headers, "Location"));
      return;
    }
    // Taken for the list alone. A 304 for the signature falls through to the failure below, as
    // there would be no text to check.
    if (download_.status == 304 && download_.list) {
      answer_.kind = FetchAnswer::Kind::not_modified;
      finish();
      return;
    }
    if (download_.status != 200) {
      if (download_.status == 429 || download_.status == 503) {
        const char* retry_after = soup_message_headers_get_one(headers, "Retry-After");
        if (retry_after != nullptr) {
          // The wait survives into a failed answer, since finish clears only the body and the
          // signature. The clock is in microseconds, hence the division.
          answer_.retry_after = read_retry_after(retry_after, g_get_real_time() / G_USEC_PER_SEC);
        }
      }
      fail("HTTP status " + std::to_string(download_.status) +
           (download_.list ? "" : " for the signature"));
      finish();
      return;
    }
    const goffset length = soup_message_headers_get_content_length(headers);
    // Refuses early when the size is announced. A missing header gives 0 and passes; on_read
    // counts the bytes that really arrive.
    if (length > 0 && static_cast<std::size_t>(length) > download_.limit) {
      too_large();
      return;
    }
    if (download_.list) {
      const char* etag = soup_message_headers_get_one(headers, "ETag");
      const char* modified = soup_message_headers_get_one(headers, "Last-Modified");
      download_.etag = etag != nullptr ? etag : "";
      download_.last_modified = modified != nullptr ? modified : "";
    }
    read_more();
  }

  void follow_redirect(const char* location) {
    // Ten redirects are followed and the eleventh is refused.
    if (location == nullptr || ++download_.redirects > kMostRedirects) {
      fail(location == nullptr ? "a redirect without a Location" : "too many redirects");
      finish();
      return;
    }
    GError* error = nullptr;
    // A relative Location such as "../new.json" is resolved against the address just asked, which
    // after a redirect is no longer the first one.
    char* next = g_uri_resolve_relative(download_.url.c_str(), location, G_URI_FLAGS_NONE, &error);
    if (next == nullptr) {
      fail("a redirect to an address that cannot be read");
      g_clear_error(&error);
      finish();
      return;
    }
    std::string target = next;
    g_free(next);
    // Checked at each hop, before anything is sent to the new address.
    if (!allowed_after_redirect(target, request_.signed_list)) {
      fail("a redirect to " + target +
           (request_.signed_list ? ", which is no web address"
                                 : ", which is not https: (an unsigned list must stay on https:)"));
      finish();
      return;
    }
    // The redirect's own body is dropped unread.
    stream_.reset();
    download_.url = std::move(target);
    send();
  }

  void read_more() {
    g_input_stream_read_bytes_async(stream_.get(), kReadChunk, G_PRIORITY_DEFAULT,
                                    cancellable_.get(), &FetchJob::on_read, this);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<FetchJob*>(data);
    GError* error = nullptr;
    const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes{
        g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error), &g_bytes_unref};
    if (!job->carry_on(error, bytes != nullptr)) return;
    gsize size = 0;
    const auto* read = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // An empty read marks the end of the stream, not an error.
    if (size == 0) {
      job->on_downloaded();
      return;
    }
    job->download_.body.append(read, size);
    // Checked after each chunk, so the body held never exceeds the limit by more than one chunk of
    // 64 KiB.
    if (job->download_.body.size() > job->download_.limit) {
      job->too_large();
      return;
    }
    job->read_more();
  }

  void on_downloaded() {
    stream_.reset();
    if (download_.list) {
      // Set even if the signature is still to come; should that fail, fail overwrites the kind and
      // finish drops the body.
      answer_.kind = FetchAnswer::Kind::fresh;
      answer_.body = std::move(download_.body);
      answer_.etag = std::move(download_.etag);
      answer_.last_modified = std::move(download_.last_modified);
      if (request_.signed_list) {
        // The signature beside the list's own address, as minisign names it.
        download_ = Download{request_.address.url + ".minisig", kSignatureFileLimit, false};
        // The answer returns through the same callbacks, now with list false, and ends in the
        // branch below.
        send();
        return;
      }
    } else {
      answer_.signature = std::move(download_.body);
    }
    finish();
  }

  // Hands the answer over and ends the job.
  void finish() {
    // A list whose signature could not be fetched must not leave with its body.
    if (answer_.kind == FetchAnswer::Kind::failed) {
      answer_.body.clear();
      answer_.signature.reset();
    }
    // The callback and the answer are moved out because the job is deleted before the call. The
    // callback may then drop its handle or start another fetch without meeting a job half
    // finished.
    auto done = std::move(done_);
    FetchAnswer answer = std::move(answer_);
    delete this;
    done(std::move(answer));
  }

  FetchRequest request_;
  std::function<void(FetchAnswer)> done_;
  // Shared by the calls of one job, so a single cancel stops whichever is under way.
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<SoupSession> session_;
  GObjectPtr<SoupMessage> message_;
  GObjectPtr<GInputStream> stream_;
  Download download_;
  FetchAnswer answer_;
  // Ids of sources waiting on the loop; 0 means there is none to remove.
  guint give_up_ = 0;
  guint pending_ = 0;
  bool timed_out_ = false;
  bool abandoned_ = false;
};

// The caller's handle: destroying it before the answer abandons the fetch, and the callback then
// never comes.
class RunningFetch : public ListFetch {
 public:
  RunningFetch(FetchJob* job, std::shared_ptr<bool> finished)
      : job_(job), finished_(std::move(finished)) {}
  ~RunningFetch() override {
    // job_ dangles once the job has finished, so the flag must be read first.
    if (!*finished_) job_->abandon();
  }

 private:
  FetchJob* job_;
  std::shared_ptr<bool> finished_;
};

}  // namespace

std::unique_ptr<ListFetch> start_list_fetch(FetchRequest request,
                                            std::function<void(FetchAnswer)> done) {
  auto finished = std::make_shared<bool>(false);
  // The flag is set before the caller's function runs, so a handle destroyed inside that function
  // leaves the deleted job alone.
  auto* job =
      new FetchJob(std::move(request), [finished, done = std::move(done)](FetchAnswer answer) {
        *finished = true;
        done(std::move(answer));
      });
  job->start();
  return std::make_unique<RunningFetch>(job, finished);
}

}  // namespace velune
