/*
 * Drives a `TenjinInstance` by its public calls and judges it by what they leave behind: posted
 * events, warnings in the log and the opt-in flag. Consent input goes in through the engine's
 * stored prefs. A recorder has to exist before the calls it counts, so the tests that count events
 * make it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/PrefsStore.h"
#include "sdk/tenjin/Tenjin.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace sdk::tenjin;
using testing_support::EventRecorder;

class TenjinSdkTest : public testing_support::SceneFixture {};

TEST_F(TenjinSdkTest, OneInstancePerKeyAndNoneForAnEmptyKey) {
  EventRecorder rec(engine());
  EXPECT_EQ(Tenjin::GetInstance(""), nullptr);
  TenjinInstance* a = Tenjin::GetInstance("KEY-A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Tenjin::GetInstance("KEY-A"), a);
  EXPECT_NE(Tenjin::GetInstance("KEY-B"), a);
  // Four lookups, three events: the count fits one event per lookup that returned an instance, the
  // repeated KEY-A included.
  EXPECT_EQ(rec.Count("tenjin", "get_instance"), 3);
  // The key is the caller's secret: it never reaches the stream.
  EXPECT_EQ(rec.Dump().find("KEY-"), std::string::npos);
}

TEST_F(TenjinSdkTest, ConsentComesFromTheStoredConsentStrings) {
  struct Case {
    int gdpr_applies;  // -1: key absent
    const char* purposes;
    bool opted_in;
  } cases[] = {{-1, nullptr, true}, {0, "0", true}, {1, "1101", true}, {1, "0111", false}, {1, nullptr, false}};
  // One instance serves all the cases, so the flag has to follow the prefs again on each call.
  // "1101" and "0111" both hold three ones and differ in the first and third characters, so the
  // number of consents cannot decide the result.
  TenjinInstance* t = Tenjin::GetInstance("K");
  for (const auto& c : cases) {
    // Clears the strings of the previous case, so that a key meant to be absent really is.
    engine::Prefs::DeleteAll();
    if (c.gdpr_applies >= 0) engine::Prefs::SetInt("IABTCF_gdprApplies", c.gdpr_applies);
    if (c.purposes) engine::Prefs::SetString("IABTCF_PurposeConsents", c.purposes);
    t->OptInOutUsingCMP();
    EXPECT_EQ(t->opted_in(), c.opted_in) << c.gdpr_applies << " " << (c.purposes ? c.purposes : "-");
  }
}

TEST_F(TenjinSdkTest, TransactionsAreCheckedAndPostedWithMissingValuesAsNull) {
  EventRecorder rec(engine());
  TenjinInstance* t = Tenjin::GetInstance("K");
  t->Transaction("gem_pack", "USD", 1, 1.99, std::nullopt, std::string("{}"), std::string("sig"));
  // Each row spoils one argument of an otherwise good call. NaN has its own row because a plain
  // `price < 0` test is false for it.
  struct Bad {
    std::string product, currency;
    int quantity;
    double price;
  } bad[] = {{"", "USD", 1, 1.0},  {"p", "usd", 1, 1.0},   {"p", "US", 1, 1.0},
             {"p", "USD", 0, 1.0}, {"p", "USD", 1, -0.01}, {"p", "USD", 1, std::nan("")}};
  for (const auto& b : bad)
    t->Transaction(b.product, b.currency, b.quantity, b.price, std::nullopt, std::nullopt, std::nullopt);

  // Stops the test here if nothing was posted, since the next check indexes the first event.
  ASSERT_EQ(rec.Count("tenjin", "transaction"), 1);
  EXPECT_EQ(rec.Of("tenjin", "transaction")[0].params, (engine::Json{{"productId", "gem_pack"},
                                                                     {"currencyCode", "USD"},
                                                                     {"quantity", 1},
                                                                     {"unitPrice", 1.99},
                                                                     {"transactionId", nullptr},
                                                                     {"receipt", "{}"},
                                                                     {"signature", "sig"}}));
  // One warning per bad row, and none from the good call.
  EXPECT_EQ(log().Count(engine::LogLevel::Warning), 6);
}

}  // namespace
