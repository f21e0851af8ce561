// Locks on files beside the stored files, for what several processes do to
// the same file in turn (a read, a merge and a save), and the mark a
// full-screen run holds while it lives. The kernel lets go of both when the
// process ends, however it ends, so no lock outlives its holder.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

namespace velune {

// An exclusive lock on a lock file, held while the object lives.
class FileLock {
 public:
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Takes the lock on the file (made, mode 0600, when missing), waiting at
  // most `wait` for another holder to let go. Nothing when it could not be
  // had in that time, or the file cannot be opened.
  static std::optional<FileLock> take(const std::filesystem::path& file,
                                      std::chrono::milliseconds wait);

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// A shared mark on a file that any number of holders keep at once, and
// that anyone can see without taking it (an open file description's lock,
// F_OFD_SETLK): while a full-screen run lives, nothing else should load
// pages beside it.
class LiveMark {
 public:
  LiveMark() = default;
  LiveMark(LiveMark&& other) noexcept;
  LiveMark& operator=(LiveMark&& other) noexcept;
  LiveMark(const LiveMark&) = delete;
  LiveMark& operator=(const LiveMark&) = delete;
  ~LiveMark();

  // Sets the mark on the file (made, mode 0600, when missing); an empty
  // mark when the file cannot be opened.
  static LiveMark set(const std::filesystem::path& file);
  explicit operator bool() const { return fd_ >= 0; }

 private:
  explicit LiveMark(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Whether any process holds a LiveMark on the file now.
bool is_marked_live(const std::filesystem::path& file);

}  // namespace velune
