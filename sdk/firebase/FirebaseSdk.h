#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "sdk/firebase/FirebaseApp.h"

namespace sdk::firebase {

/// The stand-in's simulated service, one per engine: how the dependency check answers, the
/// analytics settings made so far, and the queue of continuations for the main thread.
class FirebaseSdk : public engine::EngineModule {
 public:
  struct Config {
    /// Frames between the start of a dependency check and the frame in which it completes
    /// (its continuations run at the start of that frame). At least 1.
    int dependency_check_frames = 1;
    /// What the check answers; anything but Available makes Firebase unusable for the run.
    DependencyStatus dependency_status = DependencyStatus::Available;
  };

  /// The current engine's instance (created on first use).
  static FirebaseSdk& Of();

  Config& config() { return config_; }

  /// Whether a dependency check has completed with Available.
  bool available() const { return available_; }
  bool collection_enabled() const { return collection_enabled_; }
  const std::string& user_id() const { return user_id_; }
  std::chrono::milliseconds session_timeout() const { return session_timeout_; }
  const std::map<std::string, std::string>& user_properties() const { return user_properties_; }

  void OnFrameBegin() override;

  // Used by the SDK's calls.
  Task<DependencyStatus> StartDependencyCheck();
  void PostToMainThread(std::function<void()> fn) { main_thread_.push_back(std::move(fn)); }
  void set_collection_enabled(bool on) { collection_enabled_ = on; }
  void set_user_id(std::string id) { user_id_ = std::move(id); }
  void set_session_timeout(std::chrono::milliseconds t) { session_timeout_ = t; }
  void set_user_property(const std::string& name, const std::string& value) { user_properties_[name] = value; }

 private:
  struct PendingCheck {
    std::int64_t due_frame;
    Task<DependencyStatus> task;
  };
  Config config_;
  std::vector<PendingCheck> checks_;
  std::vector<std::function<void()>> main_thread_;
  bool available_ = false;
  bool collection_enabled_ = true;
  std::string user_id_;
  std::chrono::milliseconds session_timeout_{30 * 60 * 1000};
  std::map<std::string, std::string> user_properties_;
};

}  // namespace sdk::firebase
