#include "journal/journal.h"

#include <glib.h>
#include <unistd.h>

#include <iostream>
#include <vector>

namespace velune {
namespace {

// Whether the standard error is a stream into the journal; asked once, as
// it stays for the life of the process.
bool standard_error_is_journal() {
  static const bool journal = g_log_writer_is_journald(STDERR_FILENO) != FALSE;
  return journal;
}

bool is_trouble(JournalKind kind) {
  return kind == JournalKind::page_failed || kind == JournalKind::list_refused ||
         kind == JournalKind::policy_refused;
}

// One entry with its fields; false when the journal did not take it.
bool write_entry(JournalKind kind, std::string_view line, const JournalFields& fields) {
  const std::string message(line);
  const std::string message_id(journal_message_id(kind));
  // Warnings for trouble, else information (syslog's 4 and 6).
  const char* priority = is_trouble(kind) ? "4" : "6";
  std::vector<GLogField> entry{
      {"MESSAGE", message.c_str(), -1},
      {"MESSAGE_ID", message_id.c_str(), -1},
      {"PRIORITY", priority, -1},
      {"SYSLOG_IDENTIFIER", "velune", -1},
  };
  if (!fields.address.empty()) {
    entry.push_back(
        {"VELUNE_ADDRESS", fields.address.data(), static_cast<gssize>(fields.address.size())});
  }
  if (!fields.screen.empty()) {
    entry.push_back(
        {"VELUNE_SCREEN", fields.screen.data(), static_cast<gssize>(fields.screen.size())});
  }
  const GLogLevelFlags level = is_trouble(kind) ? G_LOG_LEVEL_WARNING : G_LOG_LEVEL_INFO;
  return g_log_writer_journald(level, entry.data(), entry.size(), nullptr) == G_LOG_WRITER_HANDLED;
}

}  // namespace

std::string_view journal_message_id(JournalKind kind) {
  switch (kind) {
    case JournalKind::page_shown:
      return "3024b95bf3274e99b7fe6ed845e628de";
    case JournalKind::page_failed:
      return "a2cd17334c564d5083b1aea3afc54d0f";
    case JournalKind::list_changed:
      return "e0fbc74659ac4744b64ae82cb8987cd1";
    case JournalKind::list_refused:
      return "fa68c9b7f15046399f1ab2fb6a57efc3";
    case JournalKind::policy_refused:
      return "86123197764b4748adaa964b38a9220a";
  }
  return {};
}

void report(JournalKind kind, std::string_view line, const JournalFields& fields) {
  if (standard_error_is_journal() && write_entry(kind, line, fields)) return;
  if (kind == JournalKind::page_shown) return;
  std::cerr << line << std::endl;
}

}  // namespace velune
