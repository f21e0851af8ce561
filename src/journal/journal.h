// The program's lines about what it shows and takes, as an admin reads
// them: on the standard error as ever, and, when the standard error is the
// systemd journal (a service's, or a session started by systemd), as
// structured journal entries through GLib's structured logging, each kind
// with a MESSAGE_ID of its own and fields for the address and the screen.
#pragma once

#include <string>
#include <string_view>

namespace velune {

enum class JournalKind {
  page_shown,      // a page took a screen (journal only: no line of its own)
  page_failed,     // a page could not be shown, or gave way
  list_changed,    // a new remote list was accepted
  list_refused,    // a remote list, or its setting, was not taken
  policy_refused,  // a policy file was ignored or refused
};

struct JournalFields {
  std::string address;  // VELUNE_ADDRESS: the page or list concerned
  std::string screen;   // VELUNE_SCREEN: the monitor's connector name
};

// The MESSAGE_ID of a kind (32 hexadecimal digits, as journalctl's
// MESSAGE_ID= match takes it).
std::string_view journal_message_id(JournalKind kind);

// Writes the line (no line end) where the program's lines go: as a journal
// entry when the standard error is the journal, else on the standard
// error. page_shown writes nothing but the entry.
void report(JournalKind kind, std::string_view line, const JournalFields& fields = {});

}  // namespace velune
