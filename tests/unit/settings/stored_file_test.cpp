// The rules every stored file is read and saved by: only regular files,
// never blocking, never more than the limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <sstream>

#include "settings/file_io.h"
#include "support/temp_dir.h"

namespace velune {
namespace {

namespace fs = std::filesystem;
using testing_support::read_text_file;
using testing_support::TempDir;

// What a stored file can be besides a regular file, made in a folder of
// the test's own. Each maker gives the path, or nothing when this system
// cannot make it (a device node needs root).
using Maker = std::function<bool(const fs::path&)>;

bool make_fifo(const fs::path& path) {
  return mkfifo(path.c_str(), 0600) == 0;
}

bool make_folder(const fs::path& path) {
  return fs::create_directory(path);
}

// A copy of /dev/null (character device 1:3), as an attacker could leave
// one; only root may make it.
bool make_null_device(const fs::path& path) {
  return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

bool make_socket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.string().size() >= sizeof address.sun_path) return false;
  std::strcpy(address.sun_path, path.c_str());
  const bool made = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return made;
}

bool link_to(const fs::path& target, const fs::path& path) {
  std::error_code error;
  fs::create_symlink(target, path, error);
  return !error;
}

struct IrregularCase {
  const char* name;
  Maker make;
  const char* kind;      // as a diagnostic names it
  bool is_link = false;  // made as a link already: reached only directly
};

const IrregularCase kIrregular[] = {
    {"FIFO", make_fifo, "a FIFO"},
    {"folder", make_folder, "a folder"},
    {"socket", make_socket, "a socket"},
    {"device node", make_null_device, "a character device"},
    {"link to /dev/zero", [](const fs::path& path) { return link_to("/dev/zero", path); },
     "a character device", true},
    {"link to /dev/urandom", [](const fs::path& path) { return link_to("/dev/urandom", path); },
     "a character device", true},
};

// Makes the kind of file at `path`, directly or through a link (and a
// chain of two links), as asked.
enum class Reach { direct, link, two_links };

bool make_reached(const IrregularCase& item, const fs::path& path, Reach reach) {
  if (reach == Reach::direct) return item.make(path);
  if (item.is_link) return false;
  const fs::path real = path.parent_path() / (std::string("real-") + item.name);
  if (!item.make(real)) return false;
  if (reach == Reach::link) return link_to(real, path);
  const fs::path middle = path.parent_path() / (std::string("middle-") + item.name);
  return link_to(real, middle) && link_to(middle.filename(), path);
}

// The standard error stream while it lives, as text.
class CapturedErrors {
 public:
  CapturedErrors() : saved_(std::cerr.rdbuf(stream_.rdbuf())) {}
  ~CapturedErrors() { std::cerr.rdbuf(saved_); }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;
  std::string text() const { return stream_.str(); }

 private:
  std::ostringstream stream_;
  std::streambuf* saved_;
};

// Reads in another thread, so that a read that blocks fails the test in
// seconds instead of hanging it.
StoredFileRead read_without_hanging(const fs::path& path, std::size_t limit = kStoredFileLimit) {
  auto reading = std::async(std::launch::async, [&] { return read_stored_file(path, limit); });
  if (reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "reading " << path << " blocked";
    std::abort();  // the thread cannot be stopped; the test run must end
  }
  return reading.get();
}

TEST(StoredFileRead, AnythingButARegularFileIsRefusedAtOnceWithoutReading) {
  for (const Reach reach : {Reach::direct, Reach::link, Reach::two_links}) {
    for (const IrregularCase& item : kIrregular) {
      const TempDir folder;
      const fs::path path = folder.path() / "config.json";
      if (!make_reached(item, path, reach)) {
        if (geteuid() == 0 && !item.is_link) ADD_FAILURE() << "could not make " << item.name;
        continue;  // a device node needs root; CI runs as root
      }
      const StoredFileRead read = read_without_hanging(path);
      EXPECT_EQ(read.status, StoredFileStatus::not_regular) << item.name;
      EXPECT_EQ(read.reason, std::string(item.kind) + ", not a regular file") << item.name;
      EXPECT_TRUE(read.contents.empty()) << item.name;
    }
  }
}

TEST(StoredFileRead, ARegularFileIsReadWholeUpToTheLimit) {
  const TempDir folder;
  const struct {
    const char* name;
    std::string bytes;
    std::size_t limit;
    StoredFileStatus status;
  } cases[] = {
      {"empty", "", 8, StoredFileStatus::read},
      {"exactly the limit", "12345678", 8, StoredFileStatus::read},
      {"one byte over", "123456789", 8, StoredFileStatus::too_large},
      {"far over", std::string(100000, 'x'), 8, StoredFileStatus::too_large},
      {"larger than a read's buffer", std::string(100000, 'y'), 100000, StoredFileStatus::read},
  };
  for (const auto& item : cases) {
    const fs::path path = folder.write(item.name, item.bytes);
    for (const fs::path& reached : {path, folder.path() / (std::string(item.name) + ".link")}) {
      if (reached != path) fs::create_symlink(path, reached);
      const StoredFileRead read = read_stored_file(reached, item.limit);
      EXPECT_EQ(read.status, item.status) << item.name << " " << reached;
      EXPECT_EQ(read.contents, item.status == StoredFileStatus::read ? item.bytes : "")
          << item.name;
    }
  }
}

// A file whose size says one thing while its reading gives more (a file
// that grows meanwhile, or one of /proc, whose size is 0): the limit holds
// for what is read, not for what the size said.
TEST(StoredFileRead, AFileThatGivesMoreThanItsSizeSaidStopsAtTheLimit) {
  struct stat status {};
  ASSERT_EQ(stat("/proc/self/status", &status), 0);
  ASSERT_TRUE(S_ISREG(status.st_mode));
  ASSERT_LT(status.st_size, 16);
  EXPECT_EQ(read_stored_file("/proc/self/status", 16).status, StoredFileStatus::too_large);
  EXPECT_EQ(read_stored_file("/proc/self/status", 1 << 20).status, StoredFileStatus::read);
}

TEST(StoredFileRead, AHugeSparseFileIsRefusedWithoutReadingIt) {
  const TempDir folder;
  const fs::path path = folder.path() / "config.json";
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0);
    close(fd);
  }
  const auto started = std::chrono::steady_clock::now();
  const StoredFileRead read = read_stored_file(path);
  EXPECT_EQ(read.status, StoredFileStatus::too_large);
  EXPECT_EQ(read.reason, "larger than 16 MiB");
  // Reading 3 GB takes many seconds; refusing takes none.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(StoredFileRead, MissingAndUnreadableFilesAreToldApart) {
  const TempDir folder;
  EXPECT_EQ(read_stored_file(folder.path() / "none").status, StoredFileStatus::missing);
  EXPECT_EQ(read_stored_file(folder.path() / "none" / "below").status, StoredFileStatus::missing);
  const fs::path dangling = folder.path() / "dangling";
  fs::create_symlink(folder.path() / "gone", dangling);
  EXPECT_EQ(read_stored_file(dangling).status, StoredFileStatus::missing);
  if (geteuid() != 0) {  // root reads every file
    const fs::path locked = folder.write("locked", "{}");
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(read_stored_file(locked).status, StoredFileStatus::unreadable);
  }
}

TEST(StoredFileLoad, ARefusedFileCostsOneLineAndAMissingOneNone) {
  const TempDir folder;
  const fs::path fifo = folder.path() / "config.json";
  ASSERT_TRUE(make_fifo(fifo));
  {
    const CapturedErrors errors;
    EXPECT_EQ(load_stored_text(fifo), std::nullopt);
    EXPECT_EQ(errors.text(), "velune: " + fifo.string() +
                                 " is not used (a FIFO, not a regular file); the defaults take"
                                 " its place\n");
  }
  {
    const CapturedErrors errors;
    EXPECT_EQ(load_stored_text(folder.path() / "missing.json"), std::nullopt);
    EXPECT_EQ(errors.text(), "");
  }
  {
    const CapturedErrors errors;
    EXPECT_EQ(load_stored_text(folder.write("good.json", "{}")), "{}");
    EXPECT_EQ(errors.text(), "");
  }
}

bool always_usable(std::string_view) {
  return true;
}

// Only a regular file is ever replaced: a save through a link to a device
// must not put a file in place of the device (run as root, a link to the
// real /dev/null would replace the system's).
TEST(StoredFileSave, OnlyARegularFileIsReplacedAndAnythingElseStaysUntouched) {
  for (const Reach reach : {Reach::direct, Reach::link, Reach::two_links}) {
    for (const IrregularCase& item : kIrregular) {
      const TempDir folder;
      const fs::path path = folder.path() / "config.json";
      if (!make_reached(item, path, reach)) continue;
      const fs::path target = fs::canonical(path);
      struct stat before {};
      ASSERT_EQ(stat(target.c_str(), &before), 0);
      const auto names_before =
          std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator());

      const CapturedErrors errors;
      EXPECT_FALSE(save_stored_file(path, "{}", always_usable)) << item.name;

      struct stat after {};
      ASSERT_EQ(stat(target.c_str(), &after), 0) << item.name;
      EXPECT_EQ(after.st_mode, before.st_mode) << item.name;
      EXPECT_EQ(after.st_ino, before.st_ino) << item.name;
      EXPECT_EQ(after.st_rdev, before.st_rdev) << item.name;
      const bool linked = reach != Reach::direct || item.is_link;
      EXPECT_EQ(fs::is_symlink(path), linked) << item.name;
      // No temporary file or copy left beside it.
      EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
                names_before)
          << item.name;
      const std::string named =
          linked ? path.string() + " (a link to " + target.string() + ")" : path.string();
      EXPECT_EQ(errors.text(), "velune: not saving to " + named + ": it is " + item.kind +
                                   ", not a regular file\n")
          << item.name;
    }
  }
}

TEST(StoredFileSave, ReplaceFileItselfRefusesWhatIsNoRegularFile) {
  const TempDir folder;
  const fs::path fifo = folder.path() / "fifo";
  ASSERT_TRUE(make_fifo(fifo));
  const std::error_code error = replace_file(fifo, "{}");
  EXPECT_TRUE(error);
  EXPECT_EQ(error.message(), "not a regular file");
  struct stat status {};
  ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A file over the limit may be the user's own: kept aside before the save.
TEST(StoredFileSave, AFileOverTheLimitIsKeptAsideBeforeItIsReplaced) {
  const TempDir folder;
  const fs::path path = folder.path() / "config.json";
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kStoredFileLimit) + 1), 0);
    close(fd);
  }
  const CapturedErrors errors;
  ASSERT_TRUE(save_stored_file(path, "{}", always_usable));
  EXPECT_EQ(read_text_file(path), "{}");
  EXPECT_NE(errors.text().find(" could not be read; its content is kept in "), std::string::npos)
      << errors.text();
  bool kept = false;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    if (entry.path().filename().string().starts_with("config.json.bak-")) {
      kept = fs::file_size(entry.path()) == kStoredFileLimit + 1;
    }
  }
  EXPECT_TRUE(kept);
}

}  // namespace
}  // namespace velune
