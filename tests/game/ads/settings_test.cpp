// Ad settings: every mode on both platforms, the release file's variants (missing, malformed,
// duplicated, wrong types, empty), the retry of unsuccessful loads, the format names and the
// file round trip.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Application.h"
#include "game/ads/AdSettingDataUtil.h"
#include "game/ads/AdSettingSerialize.h"
#include "game/ads/AdTypeCaster.h"
#include "game/ads/AppAdSettingsV2.h"
#include "game/ads/ResourcesAdSettingsLoader.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using kestrel::AD_TYPE;
using kestrel::AppAdSettingsV2;
using Status = AppAdSettingsV2::SettingStatus;

namespace {

// Parses the file straight through ParseAdSettingData, bypassing the loader, so expected ids come
// from the asset itself. Data and Find results are dereferenced unchecked: the file has to parse,
// and `type` has to be listed for the platform asked for.
std::string ShippedId(bool ios, AD_TYPE type) {
  std::ifstream in(std::string(TALLORDER_TEST_ASSET_DIR) + "/AdSettings/AdSettingData.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  auto r = kestrel::ParseAdSettingData(text, "shipped");
  auto side = ios ? r.data->RelSettingIOS : r.data->RelSettingAndroid;
  return side->UnitSettings.Find(type)->id;
}

class SettingsTest : public ads_test::AdsFixture {
 protected:
  // CurrentSetting chooses its side by this field when it is read, so the platform can be switched
  // even after the settings are loaded.
  void SetIOS(bool ios) {
    engine().application().platform = ios ? engine::RuntimePlatform::IPhonePlayer : engine::RuntimePlatform::Android;
  }
  // Fixes the settings to `mode`, driving a release load as the manager does.
  AppAdSettingsV2 Fixed(const std::string& mode) {
    AppAdSettingsV2 s;
    EXPECT_TRUE(s.InitAsync(std::optional<std::string>(mode)));
    // A mode that is Loaded as soon as InitAsync returns skips the loop. The limit of 10 turns a
    // load that never ends into a failed expectation below instead of a hang.
    for (int i = 0; i < 10 && s.Status() == Status::Loading; ++i) s.InitUpdate();
    EXPECT_EQ(s.Status(), Status::Loaded);
    return s;
  }
};

TEST_F(SettingsTest, ModesPickTheSettingOfThePlatform) {
  struct Case {
    const char* mode;
    bool ios;
    std::string reword_id;
    bool skip_gdpr;
  };
  // Taken from the built-in setting rather than written out, so changing the development ids does
  // not break the table.
  const std::string dev_and = AppAdSettingsV2::DevSetting_And()->UnitSettings.Find(AD_TYPE::Reword)->id;
  const Case cases[] = {
      {"release", false, ShippedId(false, AD_TYPE::Reword), false},
      {"release", true, ShippedId(true, AD_TYPE::Reword), false},
      {"release_old", false, ShippedId(false, AD_TYPE::Reword), false},
      {"develop", false, dev_and, false},
      {"develop", true, "unexpected_platform", false},
      {"", false, dev_and, false},
      {"Release", false, dev_and, false},  // modes are case-sensitive
      {"develop_skip_gdpr", false, dev_and, true},
      {"develop_skip_gdpr", true, "unexpected_platform", true},
      {"develop_skip_gdpr_old", false, dev_and, false},  // "_old" is tested first: no forced skip
      {"anything_old", true, "unexpected_platform", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.ios ? " ios" : " android"));
    SetIOS(c.ios);
    AppAdSettingsV2 s = Fixed(c.mode);
    auto cur = s.CurrentSetting();
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->UnitSettings.Find(AD_TYPE::Reword)->id, c.reword_id);
    EXPECT_EQ(cur->SkipGDPRForm, c.skip_gdpr);
    // rfind with position 0 can match only at index 0, so this is a prefix test: "release_old"
    // gives 0 and counts as release, while "develop" and "Release" give npos.
    EXPECT_EQ(s.IsReleaseMode(), std::string(c.mode).rfind("release", 0) == 0);
  }
  // Development ids are AppLovin MAX ids: 16 lowercase hexadecimal digits.
  for (const auto& [type, unit] : AppAdSettingsV2::DevSetting_And()->UnitSettings)
    EXPECT_TRUE(unit.id.size() == 16 && unit.id.find_first_not_of("0123456789abcdef") == std::string::npos) << unit.id;
}

TEST_F(SettingsTest, SkipConsentModeClonesOnEveryReadAndLeavesTheBuiltInAlone) {
  AppAdSettingsV2 s = Fixed("develop_skip_gdpr");
  auto a = s.CurrentSetting(), b = s.CurrentSetting();
  // Compares pointers, so two reads must give two objects; the next line compares their contents.
  ASSERT_NE(a, b);
  EXPECT_EQ(a->UnitSettings, b->UnitSettings);
  // Writes through one clone. If the clone shared its unit map with the built-in setting, this id
  // would show up in DevSetting_And() as well.
  a->UnitSettings.Set(AD_TYPE::Banner, {"changed"});
  EXPECT_NE(AppAdSettingsV2::DevSetting_And()->UnitSettings.Find(AD_TYPE::Banner)->id, "changed");
  // The skip flag belongs to the clone alone; set on the built-in, it would also reach plain
  // "develop", which expects false.
  EXPECT_FALSE(AppAdSettingsV2::DevSetting_And()->SkipGDPRForm);
}

TEST_F(SettingsTest, FixedOnceMissingModeRefusedCustomSettingUsedAsGiven) {
  AppAdSettingsV2 s;
  // The mode reported before any InitAsync call.
  EXPECT_EQ(s.Mode(), std::optional<std::string>("develop"));
  // An absent mode is refused and logged, unlike the empty string, which is a usable mode. The
  // refusal does not use up the one chance to fix the settings.
  EXPECT_FALSE(s.InitAsync(std::optional<std::string>()));
  EXPECT_TRUE(
      log().Contains(engine::LogLevel::Error, "mode設定 null は使用できません。最低でも空文字を使用してください。"));
  EXPECT_TRUE(s.IsWritable());
  auto custom = std::make_shared<kestrel::AdSetting>();
  // A null custom setting is refused too, and the valid one on the next line is still accepted.
  EXPECT_FALSE(s.InitAsync(kestrel::AdSettingPtr{}));
  EXPECT_TRUE(s.InitAsync(custom));
  // A custom setting has no mode, so Mode() turns from "develop" to nullopt.
  EXPECT_EQ(s.Mode(), std::nullopt);
  // Pointer equality: the caller's own object is handed back, not a clone.
  EXPECT_EQ(s.CurrentSetting(), custom);
  // The settings are fixed by now, so this call must return false and leave the custom setting in
  // place.
  EXPECT_FALSE(s.InitAsync(std::optional<std::string>("release")));
  EXPECT_EQ(s.CurrentSetting(), custom);
}

// Engines over a private resource root, for the file variants.
class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() {
    engine::EngineConfig cfg;
    cfg.asset_root = assets_.path();
    cfg.data_dir = data_.path();
    // The log capture is built on the engine, so the engine has to exist first.
    engine_ = std::make_unique<engine::Engine>(cfg);
    log_ = std::make_unique<testing_support::LogCapture>(*engine_);
  }
  void Write(const std::string& text) {
    // Needed on each write, since the bad-file test removes the directory between cases. The
    // stream below is a temporary that closes at the end of its statement, so the text is on disk
    // when Write returns.
    std::filesystem::create_directories(assets_.path() / "AdSettings");
    std::ofstream(assets_.path() / "AdSettings/AdSettingData.json", std::ios::trunc) << text;
  }
  // Declared first and therefore destroyed last: the directories outlive the engine that uses
  // them.
  testing_support::TempDir assets_, data_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> log_;
};

TEST_F(SettingsFileTest, BadFilesFailTheLoadWithTheFileAndFieldNamedAndLeaveTheSettingsWritable) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* message;
  };
  // The brackets balance, so the text is well-formed JSON and only the nesting limit can reject
  // it. The string must outlive `cases`, which keeps its c_str().
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  const Case cases[] = {
      {"missing", nullptr, "AdSettings/AdSettingData"},
      {"malformed", "{\"RelSettingAndroid\": {", "AdSettings/AdSettingData.json: malformed JSON"},
      {"duplicated format",
       R"({"RelSettingAndroid":{"UnitSettings":[{"AD_TYPE":"Banner","Settings":{"id":"a"}},{"AD_TYPE":"Banner","Settings":{"id":"b"}}]}})",
       "RelSettingAndroid.UnitSettings[1].AD_TYPE: the ad format \"Banner\" is listed twice"},
      {"wrong type", R"({"RelSettingIOS":{"SkipGDPRForm":"yes"}})",
       "RelSettingIOS.SkipGDPRForm: expected a boolean, got string"},
      {"not an object", "[1,2]", "top level: expected an object"},
      {"too deep", deep.c_str(), "nested deeper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without a file, which is what the "missing" case relies on.
    std::filesystem::remove_all(assets_.path() / "AdSettings");
    if (c.text) Write(c.text);
    // Without this, a message logged by an earlier case could satisfy the check below.
    log_->Clear();
    AppAdSettingsV2 s;
    // The load fails inside InitAsync itself: it returns false and the status is LoadFailed with
    // no InitUpdate in between.
    EXPECT_FALSE(s.InitAsync(std::optional<std::string>("release")));
    EXPECT_EQ(s.Status(), Status::LoadFailed);
    EXPECT_TRUE(s.IsWritable());
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Exception, c.message)) << log_->Dump();
    EXPECT_EQ(s.CurrentSetting(), nullptr);
  }
}

TEST_F(SettingsFileTest, EmptyUnitsMissingMembersAndUnknownFormatsStillLoad) {
  // The lower-case "reword" is not the format Reword, so it does not count as a duplicate of the
  // later entry, and id "z" is the one kept.
  Write(R"({"RelSettingAndroid":{"UnitSettings":[],"LineAppId":"line"},
           "RelSettingIOS":{"UnitSettings":[{"AD_TYPE":"reword","Settings":{"id":"x"}},{"AD_TYPE":"Foo","Settings":{"id":"y"}},
                                            {"AD_TYPE":"Reword","Settings":{"id":"z"}}],"Extra":1}})");
  AppAdSettingsV2 s;
  ASSERT_TRUE(s.InitAsync(std::optional<std::string>("release")));
  s.InitUpdate();
  ASSERT_EQ(s.Status(), Status::Loaded);
  auto android = s.CurrentSetting();
  EXPECT_TRUE(android->UnitSettings.empty());
  EXPECT_EQ(android->LineAppId, "line");
  // The Android side has no SkipGDPRForm member, so this is the default.
  EXPECT_FALSE(android->SkipGDPRForm);
  // No new load follows: both sides were read from the file at once, and the next CurrentSetting
  // call picks the other.
  engine_->application().platform = engine::RuntimePlatform::IPhonePlayer;
  auto ios = s.CurrentSetting();
  // Unknown names (the lower-case one included) are read as None and left out: None is never a key.
  EXPECT_EQ(ios->UnitSettings.size(), 1u);
  EXPECT_FALSE(ios->UnitSettings.ContainsKey(AD_TYPE::None));
  EXPECT_EQ(ios->UnitSettings.Find(AD_TYPE::Reword)->id, "z");
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "unknown ad format \"Foo\""));
  // A member the parser does not know costs a warning that gives its path, not the load.
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Warning, "RelSettingIOS.Extra"));
}

// A loader that reports unsuccessful loads without throwing, `failures` times.
class FlakyLoader : public kestrel::IAppAdSettingsLoader {
 public:
  explicit FlakyLoader(int failures, bool throw_in_update = false) : failures_(failures), throw_(throw_in_update) {}
  bool NeedToCreateFile() override { return false; }
  void CreateFile(const kestrel::AdSettingData&) override {}
  // Clears loaded_, so each retry stays pending until the next LoadUpdate.
  void StartLoad() override {
    ++starts;
    loaded_ = false;
  }
  void LoadUpdate() override {
    if (throw_) throw std::runtime_error("loader broke");
    loaded_ = true;
    // `starts` is already 1 during the first attempt. With failures_ = 3, attempts 1 to 3 give
    // false and the fourth gives true; with 0 the first succeeds.
    ok_ = starts > failures_;
  }
  bool IsLoaded() override { return loaded_; }
  bool IsSuccessLoad() override { return ok_; }
  kestrel::AdSettingDataPtr GetAdSettings() override {
    if (!ok_) return nullptr;
    auto d = std::make_shared<kestrel::AdSettingData>();
    // Only the Android side is filled in; RelSettingIOS is not set here.
    d->RelSettingAndroid = std::make_shared<kestrel::AdSetting>();
    return d;
  }
  int starts = 0;

 private:
  int failures_;
  bool throw_;
  bool loaded_ = false, ok_ = false;
};

TEST_F(SettingsFileTest, UnsuccessfulLoadsAreRetriedAtOnceAtMostThreeTimes) {
  struct Case {
    int failures;
    Status end;
    int starts;
  };
  // One first attempt plus three retries makes four starts at most. Three failures are therefore
  // survived on the fourth start, while four use up the limit with the same number of starts.
  for (const Case& c : {Case{3, Status::Loaded, 4}, Case{4, Status::LoadFailed, 4}, Case{0, Status::Loaded, 1}}) {
    SCOPED_TRACE(c.failures);
    auto loader = std::make_shared<FlakyLoader>(c.failures);
    // The accessor returns a reference, so assigning replaces the loader; it has to happen before
    // InitAsync, which begins the load.
    AppAdSettingsV2::ReleaseSettingsLoader() = loader;
    AppAdSettingsV2 s;
    ASSERT_TRUE(s.InitAsync(std::optional<std::string>("release")));
    int frames = 0;
    // The frame limit keeps endless retrying from hanging the test.
    while (s.Status() == Status::Loading && frames < 20) {
      s.InitUpdate();
      ++frames;
    }
    EXPECT_EQ(s.Status(), c.end);
    EXPECT_EQ(loader->starts, c.starts);
    // Only a failed load leaves the settings open for another InitAsync; a loaded one is final.
    EXPECT_EQ(s.IsWritable(), c.end == Status::LoadFailed);
  }
  auto throwing = std::make_shared<FlakyLoader>(0, true);
  AppAdSettingsV2::ReleaseSettingsLoader() = throwing;
  AppAdSettingsV2 s;
  ASSERT_TRUE(s.InitAsync(std::optional<std::string>("release")));
  s.InitUpdate();
  EXPECT_EQ(s.Status(), Status::LoadFailed);
  // An exception is not an unsuccessful load: it ends the loading at once, with no second start.
  EXPECT_EQ(throwing->starts, 1);
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Exception, "loader broke"));
}

TEST_F(SettingsFileTest, CreateFileWritesWhatTheLoaderReadsBack) {
  kestrel::ResourcesAdSettingsLoader loader;
  // The resource root is still empty here, as this test never calls Write.
  EXPECT_TRUE(loader.NeedToCreateFile());
  kestrel::AdSettingData data;
  data.RelSettingAndroid = std::make_shared<kestrel::AdSetting>();
  data.RelSettingAndroid->UnitSettings.Set(AD_TYPE::Interstitial, {"i1"});
  data.RelSettingAndroid->UnitSettings.Set(AD_TYPE::Banner, {"b1"});
  data.RelSettingAndroid->SkipGDPRForm = true;
  data.RelSettingIOS = std::make_shared<kestrel::AdSetting>();
  loader.CreateFile(data);
  EXPECT_FALSE(loader.NeedToCreateFile());
  loader.StartLoad();
  // The loader reports success straight after StartLoad, with no LoadUpdate call.
  ASSERT_TRUE(loader.IsSuccessLoad());
  auto back = loader.GetAdSettings()->RelSettingAndroid;
  EXPECT_EQ(back->UnitSettings, data.RelSettingAndroid->UnitSettings);  // insertion order kept
  EXPECT_TRUE(back->SkipGDPRForm);
}

TEST(AdSettingFormat, NamesAndTheShippedFileRoundTrip) {
  // A value outside the enumeration must yield the name "None".
  EXPECT_EQ(kestrel::AdTypeCaster::ToName(static_cast<AD_TYPE>(99)), "None");
  EXPECT_EQ(kestrel::AdTypeCaster::ToAdType("reword"), AD_TYPE::None);
  EXPECT_EQ(kestrel::AdTypeCaster::ToAdType("ImageInterstitial"), AD_TYPE::ImageInterstitial);

  std::ifstream in(std::string(TALLORDER_TEST_ASSET_DIR) + "/AdSettings/AdSettingData.json");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  auto r = kestrel::ParseAdSettingData(text, "AdSettings/AdSettingData.json");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  // The shipped file is what the writer would write: compact, members in order.
  EXPECT_EQ(kestrel::ToJsonText(kestrel::AdSettingDataUtil::Serialize(*r.data)), text);
  for (bool ios : {false, true})
    for (AD_TYPE t : {AD_TYPE::Banner, AD_TYPE::Interstitial, AD_TYPE::Reword, AD_TYPE::Rectangle})
      EXPECT_FALSE(ShippedId(ios, t).empty());
}

}  // namespace
