/*
 * Drives one asynchronous task through attempts and timed waits until it succeeds, fails for good
 * or is killed. Run stores the settings and calls Attempt, which hands the task a callback leading
 * to OnTaskResult; that either ends the run or starts a wait, which Update counts down to the next
 * Attempt. The run id and the status decide together whether a reported result still counts.
 */
#include "game/ads/RetryTask.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WeakOwner.h"

namespace kestrel {

const char* TaskResultName(RetryTask::TaskResult r) {
  switch (r) {
    case RetryTask::TaskResult::None: return "None";
    case RetryTask::TaskResult::Success: return "Success";
    case RetryTask::TaskResult::Failed: return "Failed";
    case RetryTask::TaskResult::FailedKill: return "FailedKill";
    case RetryTask::TaskResult::Kill: return "Kill";
  }
  return nullptr;
}

static std::string ResultText(RetryTask::TaskResult r) {
  const char* n = TaskResultName(r);
  return n ? std::string(n) : std::to_string(static_cast<std::int32_t>(r));
}

RetryTask::RetryTask() = default;
RetryTask::~RetryTask() = default;

void RetryTask::Run(Task task, std::function<void(TaskResult)> onComplete, int retryCount, int retryIntervalSec,
                    int retryIntervalAddSec, int retryIntervalMaxSec) {
  _task = std::move(task);
  _onComplete = std::move(onComplete);
  _retryCountMax = retryCount;
  _retryIntervalSec = retryIntervalSec;
  _retryAddIntervalSec = retryIntervalAddSec;
  _retryIntervalMaxSec = retryIntervalMaxSec;
  _isRunning = true;
  _taskId = static_cast<int>(engine::Time::frame_count());
  _retryTimerSec = 0.0f;
  _tryCount = 0;
  _result = TaskResult::None;
  // Comes last because the task may report its result before this call returns, and handling that
  // needs all the fields above.
  Attempt();
}

int RetryTask::RetryIntervalSec() const {
  // _tryCount is 1 during the first wait, so the added part starts at zero. With interval 2,
  // addition 3 and maximum 7 the waits are 2, 5 and 7 seconds.
  return std::min(_retryIntervalMaxSec, _retryIntervalSec + _retryAddIntervalSec * (_tryCount - 1));
}

void RetryTask::Attempt() {
  ++_tryCount;
  // Set before the task is called, since OnTaskResult ignores a result reported in any other
  // status.
  _status = Status::WaitingTaskResult;
  const int id = _taskId;
  engine::WeakOwner life = _life;
  Completion done = [this, life, id](TaskResult r) {
    if (!life.alive()) return;
    OnTaskResult(id, r);
  };
  Task task = _task;  // the task may start a new run from inside itself
  try {
    if (!task) throw std::runtime_error("RetryTask: task is null.");
    task(std::move(done));
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
    // An exception ends the run as Failed without using the remaining retries. If the run has
    // already ended, _taskId is NO_TASK and the exception is only logged.
    if (_taskId == id) Finish(TaskResult::Failed);
  } catch (...) {
    engine::Log::Exception("RetryTask: unknown exception from the task");
    if (_taskId == id) Finish(TaskResult::Failed);
  }
}

void RetryTask::OnTaskResult(int taskId, TaskResult result) {
  if (taskId != _taskId || _status != Status::WaitingTaskResult) return;
  switch (result) {
    case TaskResult::Success: Finish(TaskResult::Success); break;
    case TaskResult::Failed:
      // With three retries, failures at attempts 1, 2 and 3 start a wait; at attempt 4 the test is
      // 3 < 3 and the run ends.
      if (_tryCount - 1 < _retryCountMax) {
        _status = Status::WaitingRetryInterval;
        _retryTimerSec = 0.0f;
      } else {
        Finish(TaskResult::Failed);
      }
      break;
    // The receiver is told Failed, just as when retries run out; only the waiting is skipped.
    case TaskResult::FailedKill: Finish(TaskResult::Failed); break;
    case TaskResult::Kill: Kill(); break;
    default:
      engine::Log::Error("RetryTask: Unknown result. result=" + ResultText(result));
      Kill();
      break;
  }
}

void RetryTask::Update() {
  if (!_isRunning || _status != Status::WaitingRetryInterval) return;
  _retryTimerSec += engine::Time::delta_time();
  // An interval of zero or less retries at the next Update.
  if (!(_retryTimerSec < static_cast<float>(RetryIntervalSec()))) Attempt();
}

void RetryTask::Kill() {
  _isRunning = false;
  _tryCount = 0;
  _retryTimerSec = 0.0f;
  // Drops callbacks still held by the task, because their id no longer matches.
  _taskId = NO_TASK;
  _task = nullptr;
  _onComplete = nullptr;
  _result = TaskResult::Kill;
  _status = Status::None;
}

void RetryTask::Finish(TaskResult result) {
  _isRunning = false;
  _tryCount = 0;
  _retryTimerSec = 0.0f;
  _taskId = NO_TASK;
  _result = result;
  _status = Status::None;
  // The state is already reset and the receiver copied, so it may call Run or Kill from inside
  // itself without destroying the function being executed.
  auto receiver = _onComplete;
  try {
    if (!receiver) throw std::runtime_error("RetryTask: onComplete is null.");
    receiver(result);
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
  } catch (...) {
    engine::Log::Exception("RetryTask: unknown exception from onComplete");
  }
}

}  // namespace kestrel
