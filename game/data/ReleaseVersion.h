/*
 * Compile-time version and identity constants, with separate entries for Android and iOS.
 */
#pragma once

namespace game {

/// Release constants of the application.
struct ReleaseVersion {
  static constexpr const char* VERSION_CHECK = "0.0.3";
  static constexpr const char* VERSION = "0.0.3";
  // Android compares this integer, not the version text, to tell a newer build from an older one.
  static constexpr int BUNDLE_VERSION_CODE = 3;
  static constexpr int IOS_BUILD_NUMBER = 3;
  static constexpr const char* BUNDLE_ID_ANDROID = "com.tallorder.game";
  static constexpr const char* APP_NAME_ANDROID = "Tall Order";
  static constexpr const char* BUNDLE_ID_IOS = "com.tallorder.game";
  static constexpr const char* APP_NAME_IOS = "Tall Order";
};

}  // namespace game
