/*
 * Runs TenjinHelper from its settings file to its purchase reports and checks which SDK calls are
 * recorded as "tenjin" events, and in what order. StartTenjin loads TenjinSettingData.json,
 * connects if there is a key and subscribes to ad revenue if the file asks for it; purchases and
 * resumes have an effect only after that. Having started and having connected are separate states,
 * which the empty-key test tells apart. Each test writes its file into a private resource root
 * before starting the helper. Several tests also check that the SDK key does not leak into logs,
 * events or error texts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/LoadError.h"
#include "engine/core/Engine.h"
#include "game/analytics/TenjinHelper.h"
#include "game/analytics/TenjinReceipt.h"
#include "game/analytics/TenjinSettings.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using namespace game::TenjinHelpers;
using testing_support::EventRecorder;

// Distinctive enough that finding it in a log, an event or an error text can only mean that the
// key leaked.
constexpr const char* kKey = "SECRETKEY0123456789";

// An engine over a resource root of the test's own, so each case picks its settings file.
class TenjinHelperTest : public ::testing::Test {
 protected:
  TenjinHelperTest() { Make(); }
  ~TenjinHelperTest() override { Drop(); }

  // Can be called after the engine is built, since the file is read only when the helper starts.
  // The temporary stream closes at the end of the statement, so the text is complete by then.
  void WriteSettings(const std::string& json) { std::ofstream(assets_.path() / "TenjinSettingData.json") << json; }
  // The key is pasted in unescaped, so it must hold no quotes or backslashes.
  void WriteSettings(const std::string& key, bool revenue) {
    WriteSettings(std::string("{\"iOSSDKKey\": \"ios\", \"androidSDKKey\": \"") + key +
                  "\", \"activeAdRevenue\": " + (revenue ? "true" : "false") + "}");
  }
  // May be called repeatedly: CreateInstance keeps an existing helper.
  TenjinHelper& Helper() {
    TenjinHelper::CreateInstance();
    return *TenjinHelper::Instance();
  }
  std::vector<std::string> TenjinCalls() const {
    std::vector<std::string> names;
    for (const auto& e : rec_->Of("tenjin")) names.push_back(e.name);
    return names;
  }
  void Make() {
    engine::EngineConfig cfg;
    cfg.asset_root = assets_.path();
    cfg.data_dir = data_.path();
    engine_ = std::make_unique<engine::Engine>(cfg);
    // The log capture and the recorder are both built on the engine, so it comes first; Drop
    // releases them in the reverse order.
    log_ = std::make_unique<testing_support::LogCapture>(*engine_);
    rec_ = std::make_unique<EventRecorder>(*engine_);
  }
  void Drop() {
    rec_.reset();
    log_.reset();
    engine_.reset();
  }

  // Declared before the engine, so the directories are removed only after it is gone.
  testing_support::TempDir assets_, data_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<testing_support::LogCapture> log_;
  std::unique_ptr<EventRecorder> rec_;
};

// The calls of one plain start, in order. Tests compare whole lists with it, so a repeated or
// extra call fails.
const std::vector<std::string> kConnect = {"get_instance", "set_app_store_type", "opt_in_out_using_cmp", "connect"};

TEST_F(TenjinHelperTest, StartsOnceAndConnectsWithTheRevenueSubscriptionWhenAsked) {
  WriteSettings(kKey, true);
  TenjinHelper& h = Helper();
  EXPECT_TRUE(h.StartTenjin());
  EXPECT_TRUE(h.StartTenjin());  // nothing repeated
  EXPECT_TRUE(h.Started());
  std::vector<std::string> expected = kConnect;
  // The subscription has to come after the connect, as the last call.
  expected.push_back("subscribe_applovin_impressions");
  EXPECT_EQ(TenjinCalls(), expected);
  EXPECT_EQ(rec_->Of("tenjin", "set_app_store_type")[0].params["store"], "googleplay");
  for (const char* line : {"TenjinSettingData is loaded", "TenjinSettings.Load is success", "TenjinConnect is started"})
    EXPECT_TRUE(log_->Contains(engine::LogLevel::Info, line)) << line;
}

TEST_F(TenjinHelperTest, WithoutTheRevenueSwitchConnectsButDoesNotSubscribe) {
  WriteSettings(kKey, false);
  EXPECT_TRUE(Helper().StartTenjin());
  EXPECT_EQ(TenjinCalls(), kConnect);
}

TEST_F(TenjinHelperTest, ResumeReconnectsOnlyOnceStartedAndPauseDoesNothing) {
  WriteSettings(kKey, false);
  // The helper must exist before the pause messages are sent, or the silence checked below would
  // prove nothing.
  TenjinHelper& h = Helper();
  engine_->SetApplicationPause(true);
  engine_->SetApplicationPause(false);
  EXPECT_TRUE(TenjinCalls().empty());
  h.StartTenjin();
  engine_->SetApplicationPause(true);
  // Still the one connect made by StartTenjin; only the resume below adds the second.
  EXPECT_EQ(rec_->Count("tenjin", "connect"), 1);
  engine_->SetApplicationPause(false);
  EXPECT_EQ(rec_->Count("tenjin", "connect"), 2);
}

TEST_F(TenjinHelperTest, AMissingSettingsFileFailsAndALaterStartTriesAgain) {
  TenjinHelper& h = Helper();
  EXPECT_FALSE(h.StartTenjin());
  EXPECT_FALSE(h.Started());
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "TenjinSettingData is null"));
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "TenjinSettings.Load is failed"));
  // Without settings there is no SDK instance, no key (nullopt rather than an empty string), and
  // the revenue switch reads as off.
  EXPECT_EQ(h.GetTenjinInstance(), nullptr);
  EXPECT_EQ(TenjinSettings::GetSDKKey(), std::nullopt);
  EXPECT_FALSE(TenjinSettings::GetActiveAdRevenue());

  WriteSettings(kKey, false);
  // The failed start left Started() false and kept no result, so the file written just now is read
  // and used.
  EXPECT_TRUE(h.StartTenjin());
  EXPECT_EQ(rec_->Count("tenjin", "connect"), 1);
}

TEST_F(TenjinHelperTest, AnEmptyKeyStartsButNeverConnects) {
  WriteSettings("", true);
  TenjinHelper& h = Helper();
  // The return value and Started() disagree here: the settings did load, so the helper counts as
  // started, but without a key this call reports false.
  EXPECT_FALSE(h.StartTenjin());
  EXPECT_TRUE(h.Started());
  EXPECT_TRUE(log_->Contains(engine::LogLevel::Error, "TenjinSettings.GetSDKKey is failed"));
  EXPECT_TRUE(h.StartTenjin());  // started: not tried again
  // A resume reconnects a started helper, but not one without a key: the list below stays empty,
  // without even a "get_instance".
  engine_->SetApplicationPause(false);
  EXPECT_TRUE(TenjinCalls().empty());
}

TEST_F(TenjinHelperTest, BadSettingsNameTheFieldButNeverTheKey) {
  // Each text breaks one rule. 1e999 is too large for a double, and the last text stops inside the
  // key's string, where a quoted parser message would reveal it.
  struct Case {
    std::string json, fragment;
  } cases[] = {
      {std::string("{\"androidSDKKey\": \"") + kKey + "\", \"activeAdRevenue\": \"yes\"}", "\"activeAdRevenue\""},
      {std::string("{\"androidSDKKey\": \"") + kKey + "\", \"extra\": 1}", "unknown field \"extra\""},
      {"{\"androidSDKKey\": 5}", "\"androidSDKKey\": expected a string"},
      {"[1]", "expected an object"},
      {"{\"androidSDKKey\": 1e999}", "malformed JSON"},
      {std::string("{\"androidSDKKey\": \"") + kKey, "malformed JSON"},  // the parser would quote the key
  };
  for (const auto& c : cases) {
    try {
      TenjinSettingData::Parse(c.json, "TenjinSettingData.json");
      // Reached only if Parse accepts the text, which none of the cases may do.
      ADD_FAILURE() << c.json;
    } catch (const engine::LoadError& e) {
      const std::string what = e.what();
      // The error must contain the fragment and the file name, and must not contain the key.
      EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
      EXPECT_NE(what.find("TenjinSettingData.json"), std::string::npos) << what;
      EXPECT_EQ(what.find(kKey), std::string::npos) << what;
    }
  }
}

TEST_F(TenjinHelperTest, TheShippedSettingsFileLoads) {
  std::ifstream in(std::string(TALLORDER_TEST_ASSET_DIR) + "/TenjinSettingData.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TenjinSettingData d = TenjinSettingData::Parse(text, "TenjinSettingData.json");
  // Only the Android key is checked; the file may leave the iOS one empty.
  EXPECT_FALSE(d.android_sdk_key.empty());
}

// The payload is JSON text stored as a string inside JSON, so dump() escapes it and a reader has
// to parse twice: {"json":"x"} is stored as "{\"json\":\"x\"}".
std::string Receipt(const std::string& payload_json) {
  return engine::Json{{"Store", "GooglePlay"}, {"Payload", payload_json}}.dump();
}

TEST_F(TenjinHelperTest, APurchaseReportsQuantityOneThePriceAndTheReceiptParts) {
  WriteSettings(kKey, false);
  TenjinHelper& h = Helper();
  // Three levels deep: the "json" member is again JSON text. It must reach the event as that text,
  // not parsed into an object.
  const std::string receipt = Receipt(engine::Json{{"json", "{\"orderId\":\"GPA.1\"}"}, {"signature", "c2ln"}}.dump());
  h.OnSuccessPurchase(1.99, "JPY", receipt, "gem_pack", std::nullopt);  // not started: nothing
  h.StartTenjin();
  // A transaction id is given here, yet the event below must carry null: this path does not pass
  // it on.
  h.OnSuccessPurchase(1.99, "JPY", receipt, "gem_pack", std::string("ios-tx"));
  const auto tx = rec_->Of("tenjin", "transaction");
  ASSERT_EQ(tx.size(), 1u);
  EXPECT_EQ(tx[0].params, (engine::Json{{"productId", "gem_pack"},
                                        {"currencyCode", "JPY"},
                                        {"quantity", 1},
                                        {"unitPrice", 1.99},
                                        {"transactionId", nullptr},
                                        {"receipt", "{\"orderId\":\"GPA.1\"}"},
                                        {"signature", "c2ln"}}));
  // The key stays configuration: in no log line and no event.
  EXPECT_EQ(log_->Dump().find(kKey), std::string::npos);
  EXPECT_EQ(rec_->Dump().find(kKey), std::string::npos);
}

TEST_F(TenjinHelperTest, IosPurchaseCarriesTheTransactionIdAndNoSignature) {
  WriteSettings(kKey, false);
  TenjinHelper& h = Helper();
  h.StartTenjin();
  // Quantity and price are passed on separately, 2 and 0.99, not multiplied into a total.
  h.CompletedIosPurchase("p", "USD", 2, 0.99, std::string("tx-1"), std::string("r"));
  const auto tx = rec_->Of("tenjin", "transaction");
  ASSERT_EQ(tx.size(), 1u);
  EXPECT_EQ(tx[0].params["transactionId"], "tx-1");
  EXPECT_EQ(tx[0].params["signature"], nullptr);
  EXPECT_EQ(tx[0].params["quantity"], 2);
}

TEST_F(TenjinHelperTest, BadReceiptsReportNothing) {
  WriteSettings(kKey, false);
  TenjinHelper& h = Helper();
  // The helper has to be started, or nothing would be reported whatever the receipt.
  h.StartTenjin();
  // 10,000 unclosed brackets, used below both as a whole receipt and as a payload: the parser must
  // refuse them without exhausting the stack.
  const std::string deep(10000, '[');
  // The bare texts fail at the outer level. Those wrapped by Receipt have a sound outer object and
  // fail in the payload: not JSON, not an object, a member absent or not a string. The last holds
  // bytes that are not valid UTF-8.
  const std::vector<std::optional<std::string>> receipts = {
      std::nullopt,
      "",
      "not json",
      "\"text\"",
      "[]",
      "{}",
      "{\"Payload\": 5}",
      "{\"Payload\": {\"json\": \"x\", \"signature\": \"s\"}}",  // an object, not JSON text
      Receipt("not json"),
      Receipt("[1, 2]"),
      Receipt("{\"json\": \"x\"}"),
      Receipt("{\"signature\": \"s\"}"),
      Receipt("{\"json\": {\"a\": 1}, \"signature\": \"s\"}"),
      Receipt("{\"json\": \"x\", \"signature\": 1e999}"),
      Receipt(deep),
      deep,
      std::string("{\"Payload\": \"\xff\xfe\"}"),
  };
  for (const auto& r : receipts) h.OnSuccessPurchase(1.0, "USD", r, "p", std::nullopt);
  EXPECT_EQ(rec_->Count("tenjin", "transaction"), 0);
}

TEST(TenjinReceiptParse, TakesTheTwoMembersOfThePayload) {
  // An empty "json" is accepted, because the member is present and a string; the additional
  // "skuDetails" is ignored.
  const auto r = TenjinReceipt::Parse(Receipt("{\"json\": \"\", \"signature\": \"s\", \"skuDetails\": []}"));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->json, "");
  EXPECT_EQ(r->signature, "s");
}

TEST_F(TenjinHelperTest, CreateInstanceMakesOnePersistentHelper) {
  TenjinHelper::CreateInstance();
  TenjinHelper* first = TenjinHelper::Instance();
  TenjinHelper::CreateInstance();
  ASSERT_NE(first, nullptr);
  // The second CreateInstance must keep the first helper, not replace it.
  EXPECT_EQ(TenjinHelper::Instance(), first);
  EXPECT_EQ(first->game_object()->name(), "TenjinHelper");
  EXPECT_TRUE(first->game_object()->persistent());
  // Creating the helper does not start it: no settings file exists in this test.
  EXPECT_FALSE(first->Started());
}

}  // namespace
