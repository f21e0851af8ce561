// Where the page-health record lives, and reading it and adding to it.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "settings/page_health.h"

namespace velune {

// page-health.json in "velune" of the XDG state folder (made private, mode
// 0700, on the way). Nothing when that folder cannot be had or made.
std::optional<std::filesystem::path> page_health_file_path();

// The stored record. No file: empty, silently; a file that cannot be read
// or is refused: empty, with one line on the error stream naming it.
PageHealth load_page_health();

// How long a run waits for another to finish its turn with the file.
inline constexpr std::chrono::milliseconds kPageHealthLockWait{2000};

// Adds the outcomes to the record in the file: under an exclusive lock on
// "<file>.lock" beside it, the file is read afresh, the outcomes merged in
// (merge_outcomes) and the whole saved through the stored files' save
// path, so that runs recording at once (one per monitor, a host's runs)
// lose nothing of each other's. A file that is there but refused is kept
// aside by the save and started anew. False when the lock could not be had
// within `lock_wait` or the save failed (said on the error stream): the
// caller keeps the outcomes to try again.
bool record_page_outcomes_in(const std::filesystem::path& file,
                             const std::vector<PageOutcome>& outcomes,
                             std::chrono::milliseconds lock_wait = kPageHealthLockWait);

// The same for the file of page_health_file_path; true, recording
// nothing, when there is no such folder.
bool record_page_outcomes(const std::vector<PageOutcome>& outcomes);

}  // namespace velune
