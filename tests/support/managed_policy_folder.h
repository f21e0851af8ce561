// The program's own policy folder, /etc/velune/policies/managed, for one
// test at a time (as root, as in CI).
//
// Where the kernel allows it, the test process first gets an /etc of its
// own (a private mount namespace with an overlay over the machine's /etc),
// so that its policies reach only the programs it starts, and vanish with
// it. Elsewhere (a container without mount namespaces) it falls back to
// the machine's /etc:
// while a ManagedPolicyFolder lives it holds an exclusive flock on
// /etc/velune/.test-lock, so that tests of other runs on the machine that
// change /etc wait for it (every test that changes /etc takes this lock,
// through this class); the folder is a fresh, empty folder of root's, and
// whatever stood there is kept aside. When it goes, /etc is as it was found:
// the test's folder removed, what stood there put back, and the folders and
// the lock file it made removed. A test killed meanwhile leaves what it did
// written in the lock file, and the next one to take the lock mends it
// first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velune::testing_support {

class ManagedPolicyFolder {
 public:
  // Only root may change /etc.
  static bool available();

  // Waits for the lock and sets the folder up; throws std::runtime_error
  // when it cannot.
  ManagedPolicyFolder();
  ~ManagedPolicyFolder();
  ManagedPolicyFolder(const ManagedPolicyFolder&) = delete;
  ManagedPolicyFolder& operator=(const ManagedPolicyFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file of root's in the folder with the mode, and gives its path.
  std::filesystem::path write(const std::string& name, std::string_view text,
                              std::filesystem::perms mode = std::filesystem::perms(0644)) const;
  // Removes everything in the folder (between the cases of a table).
  void clear() const;

 private:
  void release() noexcept;

  std::filesystem::path path_;
  int lock_fd_ = -1;
  unsigned steps_ = 0;  // what was changed, as written in the lock file
};

}  // namespace velune::testing_support
