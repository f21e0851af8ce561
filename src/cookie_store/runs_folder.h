// The folder that holds the runs' copies of the shared cookie file, each
// with a lock that its run holds for as long as it lives (even one that was
// killed lets go of it then).
//
// The folder is opened once, without following a link, and every file is
// made, locked and removed through that opening: whatever takes the
// folder's name (a link to another folder), nothing outside it is touched.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velune {

class RunsFolder {
 public:
  // Opens the folder, making it (for the owner only) when missing. Throws
  // CookieStoreError when it cannot be had, or its name is a link or no
  // folder.
  explicit RunsFolder(std::filesystem::path path);
  RunsFolder(const RunsFolder&) = delete;
  RunsFolder& operator=(const RunsFolder&) = delete;
  ~RunsFolder();

  const std::filesystem::path& path() const { return path_; }

  // Removes the copies whose runs have ended: each "<run>.lock" that no
  // run holds, with its "<run>.sqlite" and the files of SQLite's log
  // beside it.
  void remove_abandoned_copies() const;

  // The runs that live now (whose locks are held), by name; a run's name
  // begins with its process's number and "-".
  std::vector<std::string> live_runs() const;

  // Makes "<run>.lock" and holds it until the returned descriptor is
  // closed; the file shows under its name only once it is held, so no
  // other run takes it for an abandoned one. Throws CookieStoreError.
  int hold_lock(const std::string& run) const;

  // Removes the run's copy and its lock (which it then lets go of).
  void remove_copy(const std::string& run, int lock) const;

 private:
  void remove_copy_files(const std::string& run) const;

  std::filesystem::path path_;
  int folder_ = -1;
};

}  // namespace velune
