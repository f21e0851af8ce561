/*
 * Ties the page-health record to its file: finding the path also makes the folder, loading falls
 * back to an empty record, and recording reads, merges and saves as one step under a lock.
 */
#include "settings/page_health_file.h"

#include <iostream>

#include "settings/file_io.h"
#include "settings/file_lock.h"
#include "settings/page_health_json.h"
#include "settings/private_folder.h"
#include "settings/settings_folder.h"

namespace velune {

std::optional<std::filesystem::path> page_health_file_path() {
  const auto folder = program_folder(XdgBase::state);
  if (!folder) return std::nullopt;
  // The addresses a user's pages live at are the user's own business.
  if (const auto problem = make_private_folder(*folder)) {
    std::cerr << "velune: how pages fare is not kept: " << *problem << '\n';
    return std::nullopt;
  }
  return *folder / "page-health.json";
}

PageHealth load_page_health() {
  const auto path = page_health_file_path();
  if (!path) return {};
  const auto text = load_stored_text(*path);
  if (!text) return {};
  if (auto health = read_page_health(*text)) return *std::move(health);
  std::cerr << "velune: " << path->string() << " could not be read; it is started anew\n";
  return {};
}

bool record_page_outcomes_in(const std::filesystem::path& file,
                             const std::vector<PageOutcome>& outcomes,
                             std::chrono::milliseconds lock_wait) {
  // += extends the file name itself, giving "page-health.json.lock" beside the record; / would
  // look for a file inside it.
  std::filesystem::path lock_file = file;
  lock_file += ".lock";
  // The lock stays in this local until the function returns, so it spans the read, the merge and
  // the save; let go sooner, another run's outcomes could be overwritten.
  const auto lock = FileLock::take(lock_file, lock_wait);
  if (!lock) {
    std::cerr << "velune: " << file.string() << " is busy; how the pages fared is recorded later\n";
    return false;
  }
  PageHealth health;
  const StoredFileRead stored = read_stored_file(file);
  if (stored.status == StoredFileStatus::read) {
    // Refused text counts as an empty record, so the new outcomes are still saved.
    health = read_page_health(stored.contents).value_or(PageHealth{});
  }
  merge_outcomes(health, outcomes);
  return save_stored_file(file, page_health_file_text(health),
                          [](std::string_view text) { return read_page_health(text).has_value(); });
}

bool record_page_outcomes(const std::vector<PageOutcome>& outcomes) {
  const auto path = page_health_file_path();
  // True, because without a folder trying again would gain the caller nothing.
  if (!path) return true;
  return record_page_outcomes_in(*path, outcomes);
}

}  // namespace velune
