// A tiny HTTP server of the test's own on 127.0.0.1 and a free port, in a
// thread: serves fixed answers, or answers made from the request (its
// cookies, say), by request target; remembers every request exactly as it
// arrived, and can hold an answer back until the test lets it go (to keep a
// page from finishing its load).
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harness/wait.h"

namespace velune::e2e {

// A request as it arrived.
struct HttpRequest {
  std::string target;  // path and query, byte for byte
  std::string head;    // the request line and the header lines
  // The value of the first header of that name (any case), if any.
  std::optional<std::string> header(std::string_view name) const;
};

// An answer, with status 200 unless it says another (a redirection:
// "302 Found" with a "Location: ..." header).
struct HttpReply {
  std::string content_type;
  std::string body;
  std::vector<std::string> headers;  // further lines, e.g. "Set-Cookie: a=b"
  std::string status = "200 OK";
};
using HttpResponder = std::function<HttpReply(const HttpRequest&)>;

class LoopbackServer {
 public:
  LoopbackServer();  // listening once constructed; throws when it cannot
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by the target.
  std::string address(std::string_view target) const;

  // Answers requests for the target (path and query, as sent) with 200.
  // Anything else gets 404.
  void serve(const std::string& target, const std::string& content_type, const std::string& body);
  // Answers requests for the target with what the responder makes of each
  // (called on the server's threads).
  void serve(const std::string& target, HttpResponder responder);

  // Answers requests for the target with "302 Found" to the address.
  void redirect(const std::string& target, const std::string& address);

  // Answers for the target wait until released (or the server stops).
  void hold(const std::string& target);
  void release(const std::string& target);

  // Request targets in the order they arrived, byte for byte.
  std::vector<std::string> requests() const;
  // The same requests whole, with their headers.
  std::vector<HttpRequest> requests_with_headers() const;
  bool wait_for_request(const std::string& target, milliseconds timeout = kStartupTimeout) const;
  void forget_requests();  // for a further run against the same server

 private:
  void accept_loop();
  void answer(int connection);

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::map<std::string, HttpResponder> answers_;
  std::set<std::string> held_;
  std::vector<HttpRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace velune::e2e
