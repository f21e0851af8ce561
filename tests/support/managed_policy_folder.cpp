#include "support/managed_policy_folder.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velune::testing_support {
namespace {

namespace fs = std::filesystem;

const fs::path kVelune = "/etc/velune";
const fs::path kLock = "/etc/velune/.test-lock";
const fs::path kPolicies = "/etc/velune/policies";
const fs::path kManaged = "/etc/velune/policies/managed";
// Beside the folder, under a name the program never reads.
const fs::path kKeptAside = "/etc/velune/policies/.managed.test-kept";

// What a test changed, one word a line in the lock file.
enum Step : unsigned {
  made_velune = 1,
  made_lock = 2,
  made_policies = 4,
  kept_managed_aside = 8,
  made_managed = 16,
};
constexpr std::pair<Step, std::string_view> kStepWords[] = {{made_velune, "made-velune"},
                                                            {made_lock, "made-lock"},
                                                            {made_policies, "made-policies"},
                                                            {kept_managed_aside, "kept-managed"},
                                                            {made_managed, "made-managed"}};

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

bool make_folder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0755) == 0) {
    ::chmod(folder.c_str(), 0755);  // whatever the umask
    return true;
  }
  if (errno != EEXIST) fail("cannot make " + folder.string());
  return false;
}

unsigned read_steps(int fd) {
  std::string text(4096, '\0');
  const ssize_t count = ::pread(fd, text.data(), text.size(), 0);
  text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  unsigned steps = 0;
  for (const auto& [step, word] : kStepWords) {
    if (text.find(std::string(word) + "\n") != std::string::npos) steps |= step;
  }
  return steps;
}

bool write_steps(int fd, unsigned steps) {
  std::string text;
  for (const auto& [step, word] : kStepWords) {
    if ((steps & step) != 0) text += std::string(word) + "\n";
  }
  return ::ftruncate(fd, 0) == 0 &&
         ::pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
         ::fsync(fd) == 0;
}

// Puts back what the steps changed in the policy folders (the lock's own
// steps are undone when the lock is let go).
void undo_folder_steps(unsigned steps) {
  std::error_code ignored;
  struct stat kept {};
  if ((steps & made_managed) != 0) {
    if ((steps & kept_managed_aside) == 0) {
      fs::remove_all(kManaged, ignored);
    } else if (::lstat(kKeptAside.c_str(), &kept) == 0) {
      fs::remove_all(kManaged, ignored);
      ::rename(kKeptAside.c_str(), kManaged.c_str());
    }
    // else it was never kept aside: the folder there is the one found.
  }
  if ((steps & made_policies) != 0) ::rmdir(kPolicies.c_str());
}

// Whether the open file is still the one named kLock: a test removes the
// lock file it made as it lets go, and a lock on a file no longer there
// locks nothing.
bool is_the_lock_file(int fd) {
  struct stat locked {};
  struct stat named {};
  return ::fstat(fd, &locked) == 0 && ::stat(kLock.c_str(), &named) == 0 &&
         locked.st_ino == named.st_ino && locked.st_dev == named.st_dev;
}

// Removes /etc/velune, which a test made. Another test may have made a lock
// file of its own in it meanwhile: then it is removed once that test has
// let go (everything in the folder is a test's, since a test made it).
void remove_velune_folder() {
  for (int tries = 0; tries < 100; ++tries) {
    if (::rmdir(kVelune.c_str()) == 0 || errno != ENOTEMPTY) return;
    const int fd = ::open(kLock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
      // Something else than a lock file is in it: it stays.
      if (errno == ENOENT && ::rmdir(kVelune.c_str()) != 0) return;
      continue;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // Still there once its test let go: a test that was killed left it.
    if (is_the_lock_file(fd) && read_steps(fd) == 0) {
      ::unlink(kLock.c_str());
    }
    ::close(fd);
  }
}

// Gives this test process (its main thread, and every program it starts
// from there) an /etc of its own: the machine's, with an overlay on tmpfs
// that takes every change and vanishes with the process. Then no other run
// on the machine ever sees this test's policies, and there is nothing to
// put back. Tried once; where mount namespaces are not allowed (some
// containers), the tests share the real /etc under the lock below.
bool private_etc() {
  static const bool done = [] {
    // The overlay's own files go to a tmpfs over /mnt, which this
    // process's namespace alone sees (and nothing the tests run needs).
    const fs::path root = "/mnt";
    const fs::path upper = root / "upper";
    const fs::path work = root / "work";
    const std::string options =
        "lowerdir=/etc,upperdir=" + upper.string() + ",workdir=" + work.string();
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("velune-test", root.c_str(), "tmpfs", 0, "mode=0700") == 0 &&
           ::mkdir(upper.c_str(), 0755) == 0 && ::mkdir(work.c_str(), 0755) == 0 &&
           ::mount("velune-test", "/etc", "overlay", 0, options.c_str()) == 0;
  }();
  return done;
}

}  // namespace

bool ManagedPolicyFolder::available() {
  return ::geteuid() == 0;
}

ManagedPolicyFolder::ManagedPolicyFolder() : path_(kManaged) {
  if (!available()) throw std::runtime_error("only root may change " + kManaged.string());
  if (private_etc()) {
    std::error_code ignored;
    fs::remove_all(kVelune, ignored);
    fs::create_directories(kManaged);
    for (const fs::path& folder : {kVelune, kPolicies, kManaged})
      fs::permissions(folder, fs::perms(0755));
    return;
  }
  // Made on any round: whoever makes /etc/velune removes it.
  bool made_folder = false;
  for (;;) {
    made_folder = make_folder(kVelune) || made_folder;
    bool made_file = true;
    int fd = ::open(kLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
      made_file = false;
      fd = ::open(kLock.c_str(), O_RDWR | O_CLOEXEC);
    }
    // Removed meanwhile by the test that held it: once more.
    if (fd < 0 && errno == ENOENT) continue;
    if (fd < 0) fail("cannot open " + kLock.string());
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) fail("cannot lock " + kLock.string());
    }
    if (!is_the_lock_file(fd)) {
      ::close(fd);
      continue;
    }
    lock_fd_ = fd;
    // A test killed while it held the lock left its steps behind.
    const unsigned left = read_steps(fd);
    undo_folder_steps(left);
    steps_ = (left & (made_velune | made_lock)) | (made_folder ? made_velune : 0U) |
             (made_file ? made_lock : 0U);
    break;
  }
  try {
    if (make_folder(kPolicies)) steps_ |= made_policies;
    struct stat existing {};
    if (::lstat(kManaged.c_str(), &existing) == 0) steps_ |= kept_managed_aside;
    steps_ |= made_managed;
    if (!write_steps(lock_fd_, steps_)) fail("cannot write " + kLock.string());
    if ((steps_ & kept_managed_aside) != 0 && ::rename(kManaged.c_str(), kKeptAside.c_str()) != 0) {
      fail("cannot keep " + kManaged.string() + " aside");
    }
    make_folder(kManaged);
  } catch (...) {
    release();
    throw;
  }
}

ManagedPolicyFolder::~ManagedPolicyFolder() {
  release();
}

void ManagedPolicyFolder::release() noexcept {
  if (lock_fd_ < 0) {
    // This process's own /etc: the next test of the process starts afresh.
    std::error_code ignored;
    fs::remove_all(kVelune, ignored);
    return;
  }
  undo_folder_steps(steps_);
  write_steps(lock_fd_, steps_ & (made_velune | made_lock));
  if ((steps_ & made_lock) != 0) ::unlink(kLock.c_str());
  if ((steps_ & made_velune) != 0) remove_velune_folder();
  ::close(lock_fd_);
}

fs::path ManagedPolicyFolder::write(const std::string& name, std::string_view text,
                                    fs::perms mode) const {
  const fs::path file = path_ / name;
  {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!stream) throw std::runtime_error("cannot write " + file.string());
  }
  fs::permissions(file, mode);
  return file;
}

void ManagedPolicyFolder::clear() const {
  for (const auto& entry : fs::directory_iterator(path_)) fs::remove_all(entry.path());
}

}  // namespace velune::testing_support
