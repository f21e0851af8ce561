// A web server on the loopback address, inside the test's process, on the
// thread's GLib main context (libsoup's server): each path answers as its
// route says, and every request is noted. HTTPS with a certificate of a
// test certificate authority made for it.
#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace velune::testing_support {

struct Route {
  unsigned status = 200;
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};
  // With these validators sent back, the answer is 304 instead.
  std::string etag{};
  bool never_answer = false;  // the request hangs until the server goes
};

struct SeenRequest {
  std::string path;
  std::string if_none_match;
  std::string if_modified_since;
};

// A certificate authority and a certificate for 127.0.0.1 that it signed,
// made by openssl.
class TestCertificates {
 public:
  TestCertificates();
  std::filesystem::path authority() const { return folder_.path() / "ca.pem"; }
  std::filesystem::path certificate() const { return folder_.path() / "server.pem"; }
  std::filesystem::path key() const { return folder_.path() / "server.key"; }

 private:
  TempDir folder_{"velune-tls"};
};

class LoopbackServer {
 public:
  // Plain HTTP, or HTTPS with the certificates.
  explicit LoopbackServer(const TestCertificates* tls = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void route(const std::string& path, Route route) { routes_[path] = std::move(route); }
  // "http://127.0.0.1:<port>" + path (or https:).
  std::string url(std::string_view path) const;
  const std::vector<SeenRequest>& requests() const { return requests_; }

 private:
  static void handle(SoupServer* server, SoupServerMessage* message, const char* path,
                     GHashTable* query, gpointer data);

  SoupServer* server_ = nullptr;
  std::string base_;
  std::map<std::string, Route> routes_;
  std::vector<SeenRequest> requests_;
};

// Runs the thread's main context until `done` holds or the bound passes;
// whether it held.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds bound);

}  // namespace velune::testing_support
