#include "engine/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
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

std::shared_ptr<DataDirLock> DataDirLock::Acquire(const fs::path& dir, Outcome& outcome, std::string& detail) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::path canon = fs::weakly_canonical(dir, ec);
  const std::string key = (ec ? dir : canon).string();
  if (auto it = Held().find(key); it != Held().end())
    if (std::shared_ptr<DataDirLock> mine = it->second.lock()) {
      outcome = Outcome::Locked;
      return mine;
    }
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    outcome = Outcome::Unavailable;
    detail = std::strerror(errno);
    return nullptr;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      outcome = Outcome::HeldElsewhere;
      return nullptr;
    }
    outcome = Outcome::Unavailable;
    detail = std::strerror(err);
    return nullptr;
  }
  std::shared_ptr<DataDirLock> lock(new DataDirLock(fd));
  Held()[key] = lock;
  outcome = Outcome::Locked;
  return lock;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace engine
