/*
 * Answers HTTP requests on the loopback address, one thread per connection and one request per
 * connection. The constructor starts a thread running accept_loop, which hands each accepted
 * socket to answer; that reads the head, records it, waits while the target is held, then sends
 * the registered reply or a 404. The test's thread and the connection threads meet in the answers,
 * the held targets and the recorded requests, which mutex_ guards together with the stop flag.
 * Register an answer before its target is requested, or hold the target first.
 */
#include "screen_saver/http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace velune::e2e {

namespace {

// Reads until the end of the request head (no request here has a body).
std::string read_head(int connection) {
  std::string head;
  char buffer[4096];
  // The blank line may arrive split over two reads, so the whole text is searched each time. A
  // closed connection, an error or a timeout ends the loop with whatever came so far.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head;
}

// "GET /path?query HTTP/1.1": the middle part, untouched.
std::string request_target(const std::string& head) {
  const auto first_space = head.find(' ');
  if (first_space == std::string::npos) return {};
  const auto second_space = head.find(' ', first_space + 1);
  const auto line_end = head.find("\r\n");
  // With fewer than two spaces in the request line, the second one found would belong to a header,
  // so the target comes back empty. For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which
  // gives the six characters from 4.
  if (second_space == std::string::npos || second_space > line_end) return {};
  return head.substr(first_space + 1, second_space - first_space - 1);
}

char lower(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool same_name(std::string_view one, std::string_view other) {
  if (one.size() != other.size()) return false;
  for (std::size_t index = 0; index < one.size(); ++index) {
    if (lower(one[index]) != lower(other[index])) return false;
  }
  return true;
}

void send_all(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
    // the browser has dropped into an error return; otherwise SIGPIPE could end the whole test
    // program.
    const ssize_t done = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (done <= 0) return;
    sent += static_cast<std::size_t>(done);
  }
}

}  // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
  // Starts at the first line break, which skips the request line. The last header has no break
  // after it, so line_end is npos there and ends the loop after that line.
  for (auto line_start = head.find("\r\n"); line_start != std::string::npos;) {
    line_start += 2;
    const auto line_end = head.find("\r\n", line_start);
    const std::string_view line = std::string_view(head).substr(
        line_start, line_end == std::string::npos ? std::string::npos : line_end - line_start);
    const auto colon = line.find(':');
    if (colon != std::string_view::npos && same_name(line.substr(0, colon), name)) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return std::string(value);
    }
    line_start = line_end;
  }
  return std::nullopt;
}

LoopbackServer::LoopbackServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  where.sin_port = 0;  // the kernel picks a free port
  socklen_t length = sizeof where;
  // The port is known only after bind, so getsockname writes it back into the same structure.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&where), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
    // A constructor that throws gets no destructor call, so the socket is closed here.
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(where.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackServer::~LoopbackServer() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the lock, so a connection thread cannot check the flag, miss the notification and
    // then sleep for good.
    stopping_ = true;
  }
  released_.notify_all();
  acceptor_.join();  // no connection starts after this
  // The list has no lock of its own: only the accepting thread adds to it, and that one has ended.
  for (std::thread& connection : connections_) connection.join();
  close(listener_);
}

std::string LoopbackServer::address(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

void LoopbackServer::serve(const std::string& target, const std::string& content_type,
                           const std::string& body) {
  serve(target, [reply = HttpReply{content_type, body, {}}](const HttpRequest&) { return reply; });
}

void LoopbackServer::serve(const std::string& target, HttpResponder responder) {
  const std::lock_guard lock(mutex_);
  answers_[target] = std::move(responder);
}

void LoopbackServer::hold(const std::string& target) {
  const std::lock_guard lock(mutex_);
  held_.insert(target);
}

void LoopbackServer::release(const std::string& target) {
  {
    const std::lock_guard lock(mutex_);
    held_.erase(target);
  }
  // All waiters share one condition variable whatever their target, so each must wake and check
  // its own.
  released_.notify_all();
}

std::vector<std::string> LoopbackServer::requests() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> targets;
  for (const HttpRequest& request : requests_) targets.push_back(request.target);
  return targets;
}

void LoopbackServer::redirect(const std::string& target, const std::string& address) {
  serve(target, [address](const HttpRequest&) {
    return HttpReply{"text/plain", "moved", {"Location: " + address}, "302 Found"};
  });
}

std::vector<HttpRequest> LoopbackServer::requests_with_headers() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

bool LoopbackServer::wait_for_request(const std::string& target, milliseconds timeout) const {
  return wait_until(
      [&] {
        // Locked anew for each check, so that connection threads can record requests in between. A
        // request recorded before the call counts too.
        const std::lock_guard lock(mutex_);
        for (const HttpRequest& seen : requests_) {
          if (seen.target == target) return true;
        }
        return false;
      },
      timeout);
}

void LoopbackServer::forget_requests() {
  const std::lock_guard lock(mutex_);
  requests_.clear();
}

void LoopbackServer::accept_loop() {
  while (true) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    pollfd waiting{listener_, POLLIN, 0};
    // The wait is cut to 50 ms so that the stop flag is seen soon even when nobody connects.
    if (poll(&waiting, 1, 50) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // A connection may wait on a held answer; the others go on meanwhile.
    connections_.emplace_back([this, connection] { answer(connection); });
  }
}

void LoopbackServer::answer(int connection) {
  // Each read gives up after 5 seconds, so a connection that stays silent cannot block the
  // destructor's join forever.
  timeval patience{5, 0};
  setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  HttpRequest request;
  request.head = read_head(connection);
  request.target = request_target(request.head);
  // Drops the blank line and anything after it; when there is none, find gives npos and the
  // minimum keeps the full size.
  request.head.resize(std::min(request.head.size(), request.head.find("\r\n\r\n")));

  std::unique_lock lock(mutex_);
  // Recorded before the wait, so a test can see that a held request has arrived while its answer
  // is still kept back.
  if (!request.target.empty()) requests_.push_back(request);
  released_.wait(lock, [&] { return stopping_ || !held_.contains(request.target); });
  // Looked up only after the wait, so an answer registered during the hold is the one sent.
  const auto found = answers_.find(request.target);
  const bool known = found != answers_.end();
  // Copied so that it can run without the lock: a responder may take its time or call this
  // server's own methods without a deadlock.
  const HttpResponder responder = known ? found->second : HttpResponder{};
  lock.unlock();
  const HttpReply reply = known ? responder(request) : HttpReply{"text/plain", "not found", {}};

  std::string head = "HTTP/1.1 " + (known ? reply.status : std::string("404 Not Found")) +
                     "\r\nContent-Type: " + reply.content_type +
                     "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                     "\r\nCache-Control: no-store\r\nConnection: close\r\n";
  for (const std::string& line : reply.headers) head += line + "\r\n";
  head += "\r\n";
  send_all(connection, head + reply.body);
  close(connection);
}

}  // namespace velune::e2e
