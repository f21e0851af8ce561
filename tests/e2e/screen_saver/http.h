// A tiny HTTP server of the test's own on 127.0.0.1 and a free port, in a
// thread: serves fixed answers by request target, remembers every target
// exactly as it arrived, and can hold an answer back until the test lets
// it go (to keep a page from finishing its load).
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "harness/wait.h"

namespace velune::e2e {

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

  // Answers for the target wait until released (or the server stops).
  void hold(const std::string& target);
  void release(const std::string& target);

  // Request targets in the order they arrived, byte for byte.
  std::vector<std::string> requests() const;
  bool wait_for_request(const std::string& target, milliseconds timeout = kStartupTimeout) const;
  void forget_requests();  // for a further run against the same server

 private:
  struct Answer {
    std::string content_type;
    std::string body;
  };

  void accept_loop();
  void answer(int connection);

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::map<std::string, Answer> answers_;
  std::set<std::string> held_;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace velune::e2e
