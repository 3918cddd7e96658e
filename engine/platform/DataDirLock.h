#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// An advisory lock (flock) on a data directory, so that two running instances never share one
/// store: the last writer would otherwise win and roll the other's progress back. Every engine of
/// one process on the same directory shares the lock (tests build several at once; a restarted
/// engine overlaps the old one); the lock goes when the last of them does.
class DataDirLock {
 public:
  enum class Outcome {
    Locked,         // this process holds the directory
    HeldElsewhere,  // another process holds it
    Unavailable,    // no lock can be taken (no such directory, a file system without locks)
  };

  /// How a lock is taken: flock(2)'s contract (0, or -1 with errno). A stand-in gives the errors of
  /// file systems a test cannot make (ENOLCK where there are no locks).
  using LockCall = int (*)(int fd, int operation);

  /// Takes the lock on `dir`, creating the directory if it is missing. The lock is null unless
  /// the outcome is Locked; `detail` says why for Unavailable.
  static std::shared_ptr<DataDirLock> Acquire(const std::filesystem::path& dir, Outcome& outcome, std::string& detail,
                                              LockCall lock = nullptr);

  /// Keeps the lock on `dir` itself when the directory was removed (and perhaps made again) while
  /// this lock held it: the lock then moves to the directory now at that path, creating it when
  /// missing. Locked when this lock holds `dir` afterwards; otherwise the old lock is kept and the
  /// outcome says why (`detail` for Unavailable).
  Outcome Follow(const std::filesystem::path& dir, std::string& detail);

  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

 private:
  DataDirLock(int fd, LockCall lock) : fd_(fd), lock_(lock) {}
  /// Opens `dir` and takes the lock; the descriptor, or -1 with the outcome.
  static int Take(const std::filesystem::path& dir, LockCall lock, Outcome& outcome, std::string& detail);
  int fd_;
  LockCall lock_;
};

}  // namespace engine
