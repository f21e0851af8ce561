/*
 * Runs a small web server for tests on a free loopback port and makes the certificates it needs by
 * calling openssl. The constructor listens first and then reads the port back into the base
 * address that url() puts before a path. Requests are answered from the main context, so a test
 * has to keep that running, as spin_until does, or nothing is served. The test fills the routes
 * and reads the noted requests on the same thread that answers, so they have no lock.
 */
#include "loopback_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velune::testing_support {

TestCertificates::TestCertificates() {
  const std::string at = folder_.path().string() + "/";
  // P-256 keys: quick to make. The server's certificate names 127.0.0.1.
  folder_.write("server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
  // Three steps, each needing the files of the one before: a self-signed authority, the server's
  // key and request, and the authority's signature on it. The && stops at the first that fails, so
  // its status reaches the check below.
  const std::string commands =
      "cd " + at + " && " +
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
      "-keyout ca.key -out ca.pem -days 2 -subj '/CN=Velune test authority' && "
      "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
      "-keyout server.key -out server.csr -subj '/CN=127.0.0.1' && "
      "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial "
      "-out server.pem -days 2 -extfile server.ext";
  // The brackets send the output of the whole chain away, not just that of its last command.
  EXPECT_EQ(std::system(("(" + commands + ") >/dev/null 2>&1").c_str()), 0);
}

LoopbackServer::LoopbackServer(const TestCertificates* tls) {
  GError* error = nullptr;
  GTlsCertificate* certificate = nullptr;
  if (tls != nullptr) {
    certificate =
        g_tls_certificate_new_from_files(tls->certificate().c_str(), tls->key().c_str(), &error);
    EXPECT_NE(certificate, nullptr) << (error != nullptr ? error->message : "");
    g_clear_error(&error);
  }
  server_ = certificate != nullptr ? soup_server_new("tls-certificate", certificate, nullptr)
                                   : soup_server_new(nullptr, nullptr);
  // The server holds its own reference through the property, so this one is given back.
  if (certificate != nullptr) g_object_unref(certificate);
  // Without a path the handler gets every request, including those no route knows.
  soup_server_add_handler(server_, nullptr, &LoopbackServer::handle, this, nullptr);
  const auto options = static_cast<SoupServerListenOptions>(
      SOUP_SERVER_LISTEN_IPV4_ONLY | (tls != nullptr ? SOUP_SERVER_LISTEN_HTTPS : 0));
  // Port 0 lets the system choose a free one, so tests running side by side do not collide.
  EXPECT_TRUE(soup_server_listen_local(server_, 0, options, &error))
      << (error != nullptr ? error->message : "");
  g_clear_error(&error);
  GSList* uris = soup_server_get_uris(server_);
  if (uris != nullptr) {
    auto* uri = static_cast<GUri*>(uris->data);
    base_ = std::string(tls != nullptr ? "https" : "http") +
            "://127.0.0.1:" + std::to_string(g_uri_get_port(uri));
  }
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

LoopbackServer::~LoopbackServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

std::string LoopbackServer::url(std::string_view path) const {
  return base_ + std::string(path);
}

void LoopbackServer::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                            gpointer data) {
  auto* self = static_cast<LoopbackServer*>(data);
  SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
  const auto header = [request](const char* name) {
    const char* value = soup_message_headers_get_one(request, name);
    return std::string(value != nullptr ? value : "");
  };
  // Noted before the route is looked up, so requests answered with 404 or left hanging count too.
  self->requests_.push_back({path, header("If-None-Match"), header("If-Modified-Since")});
  const auto found = self->routes_.find(path);
  if (found == self->routes_.end()) {
    soup_server_message_set_status(message, 404, nullptr);
    return;
  }
  const Route& route = found->second;
  if (route.never_answer) {
    // No status is set, so the client is left waiting until its own time-out.
    soup_server_message_pause(message);
    return;
  }
  SoupMessageHeaders* response = soup_server_message_get_response_headers(message);
  // These go in before the validator is compared, so a 304 carries them as well.
  for (const auto& [name, value] : route.headers) {
    soup_message_headers_append(response, name.c_str(), value.c_str());
  }
  // Only the route's etag field can lead to a 304. An "ETag" among its headers is sent but never
  // compared.
  if (!route.etag.empty() && header("If-None-Match") == route.etag) {
    soup_server_message_set_status(message, 304, nullptr);
    return;
  }
  soup_server_message_set_status(message, route.status, nullptr);
  // Copied, so a route replaced while the answer is still being sent does no harm.
  soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, route.body.data(),
                                   route.body.size());
}

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // A tick wakes the blocking iteration to look again.
  const guint tick = g_timeout_add(
      20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  // Asked once before the loop, so a condition that already holds returns without running any
  // events.
  bool held = done();
  while (!held && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, TRUE);
    held = done();
  }
  g_source_remove(tick);
  return held;
}

}  // namespace velune::testing_support
