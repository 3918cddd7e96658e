#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Lifetime.h"

namespace kestrel {

/// How often and how far apart a failing task is tried again: `retries` after the first attempt,
/// the wait before retry n being min(max_interval_sec, interval_sec + interval_add_sec * (n - 1)).
struct RetryPolicy {
  int retries = 0;
  int interval_sec = 0;
  int interval_add_sec = 0;
  int max_interval_sec = 0;

  /// Loading a full-screen ad: three retries a second apart.
  static const RetryPolicy AD_LOAD;
};

inline constexpr RetryPolicy RetryPolicy::AD_LOAD{3, 1, 0, 120};

/// Runs one asynchronous task that reports its own outcome, retrying it after a growing interval
/// while it reports Failed and retries are left. The owner calls Update() once per frame; the
/// retry wait counts the frames' scaled time.
///
/// The task is handed a completion callback that it must eventually call once. Callbacks of an
/// earlier, finished, killed or restarted run, and second calls, are ignored (two runs started in
/// the same frame share an id, so a late callback of the first would count for the second).
/// Callbacks that outlive the RetryTask do nothing.
class RetryTask {
 public:
  enum class TaskResult : std::int32_t { None = 0, Success = 1, Failed = 2, FailedKill = 3, Kill = 4 };
  enum class Status : std::int32_t { None = 0, WaitingTaskResult = 1, WaitingRetryInterval = 2 };

  using Completion = std::function<void(TaskResult)>;
  using Task = std::function<void(Completion)>;

  static constexpr int NO_TASK = std::numeric_limits<std::int32_t>::min();

  RetryTask();
  ~RetryTask();
  RetryTask(const RetryTask&) = delete;
  RetryTask& operator=(const RetryTask&) = delete;

  /// Starts a new run, replacing any run in progress, and makes the first attempt now.
  /// `retryCount` retries are allowed after the first attempt; the wait before retry n is
  /// min(retryIntervalMaxSec, retryIntervalSec + retryIntervalAddSec * (n - 1)) seconds.
  void Run(Task task, std::function<void(TaskResult)> onComplete, int retryCount, int retryIntervalSec,
           int retryIntervalAddSec, int retryIntervalMaxSec);
  void Run(Task task, std::function<void(TaskResult)> onComplete, const RetryPolicy& policy) {
    Run(std::move(task), std::move(onComplete), policy.retries, policy.interval_sec, policy.interval_add_sec,
        policy.max_interval_sec);
  }
  /// Per-frame step: drives the retry wait.
  void Update();
  /// Ends the run silently: Result becomes Kill and no callback is called.
  void Kill();

  int RetryIntervalSec() const;
  TaskResult Result() const { return _result; }
  Status status() const { return _status; }
  bool IsRunning() const { return _isRunning; }
  int TryCount() const { return _tryCount; }

 private:
  void Attempt();
  void OnTaskResult(int taskId, TaskResult result);
  void Finish(TaskResult result);

  Task _task;
  std::function<void(TaskResult)> _onComplete;
  TaskResult _result = TaskResult::None;
  Status _status = Status::None;
  bool _isRunning = false;
  int _tryCount = 0;
  int _retryCountMax = 0;
  float _retryTimerSec = 0.0f;
  int _retryIntervalSec = 0;
  int _retryAddIntervalSec = 0;
  int _retryIntervalMaxSec = 0;
  int _taskId = NO_TASK;
  engine::Lifetime _life;  // completion callbacks hold it weakly to detect a dead RetryTask
};

/// Name of a result as the log prints it ("Success"; the number for a value outside the enumeration).
const char* TaskResultName(RetryTask::TaskResult r);

}  // namespace kestrel
