#include "engine/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace engine {

namespace fs = std::filesystem;

namespace {
// The locks this process holds, by directory. A lock belongs to the process, not to one engine,
// so this is process-wide by nature; entries are weak, and a directory whose lock is gone reads
// as not held.
std::map<std::string, std::weak_ptr<DataDirLock>>& Held() {
  static std::map<std::string, std::weak_ptr<DataDirLock>> held;
  return held;
}
}  // namespace

std::shared_ptr<DataDirLock> DataDirLock::Acquire(const fs::path& dir, Outcome& outcome, std::string& detail,
                                                  LockCall lock_call) {
  if (!lock_call) lock_call = &::flock;
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::path canon = fs::weakly_canonical(dir, ec);
  const std::string key = (ec ? dir : canon).string();
  if (auto it = Held().find(key); it != Held().end())
    if (std::shared_ptr<DataDirLock> mine = it->second.lock()) {
      outcome = Outcome::Locked;
      return mine;
    }
  const int fd = Take(dir, lock_call, outcome, detail);
  if (fd < 0) return nullptr;
  std::shared_ptr<DataDirLock> lock(new DataDirLock(fd, lock_call));
  Held()[key] = lock;
  outcome = Outcome::Locked;
  return lock;
}

int DataDirLock::Take(const fs::path& dir, LockCall lock, Outcome& outcome, std::string& detail) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    outcome = Outcome::Unavailable;
    detail = std::strerror(errno);
    return -1;
  }
  while (lock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    outcome = err == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    if (outcome == Outcome::Unavailable) detail = std::strerror(err);
    return -1;
  }
  outcome = Outcome::Locked;
  return fd;
}

DataDirLock::Outcome DataDirLock::Follow(const fs::path& dir, std::string& detail) {
  struct stat held {
  }, now{};
  if (::fstat(fd_, &held) == 0 && ::stat(dir.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
      held.st_ino == now.st_ino)
    return Outcome::Locked;
  std::error_code ec;
  fs::create_directories(dir, ec);
  Outcome outcome;
  const int fd = Take(dir, lock_, outcome, detail);
  if (fd < 0) return outcome;
  ::close(fd_);
  fd_ = fd;
  return Outcome::Locked;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace engine
