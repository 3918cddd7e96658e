// The preference store: typed values, persistence, durable replace, corrupt and unwritable stores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/platform/PrefsStore.h"
#include "tests/support/SceneFixture.h"

using namespace engine;

namespace {

// Saves preferences to a JSON file in the test's data directory, restarts the engine and checks
// what is read back. Several tests damage or block the files between saving and restarting: a
// corrupt store, a leftover temporary file, a read-only directory. Each successful save moves the
// previous store to the backup, so a test that needs a backup has to save twice.
class PrefsTest : public testing_support::SceneFixture {
 protected:
  std::filesystem::path store() const { return data_dir() / "prefs.json"; }
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // any restart reads it.
  void Write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  int CountCorrupt() const {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(data_dir()))
      n += e.path().filename().string().rfind("prefs.corrupt-", 0) == 0;
    return n;
  }
};

TEST_F(PrefsTest, TypedValuesSurviveARestartAndWrongTypesReadAsDefault) {
  Prefs::SetInt("StageLevel", 4);
  Prefs::SetFloat("Volume", 0.25f);
  Prefs::SetString("TrackingUserId", "abc");
  EXPECT_TRUE(Prefs::HasKey("StageLevel"));
  // The key exists but holds an int. It is not converted to text; the caller's default is
  // returned.
  EXPECT_EQ(Prefs::GetString("StageLevel", "def"), "def");
  EXPECT_EQ(Prefs::GetInt("Missing", 7), 7);
  Step();  // the end of the frame writes what changed
  Restart();
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 4);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("TrackingUserId"), "abc");
  Prefs::DeleteKey("Volume");
  EXPECT_FALSE(Prefs::HasKey("Volume"));
  Prefs::DeleteAll();
  // Saved explicitly because no frame ends before the restart; the deletion itself has to reach
  // the file.
  EXPECT_TRUE(Prefs::Save());
  Restart();
  EXPECT_FALSE(Prefs::HasKey("StageLevel"));
}

TEST_F(PrefsTest, SaveReplacesAtomicallyAndKeepsTheOldStoreAsBackup) {
  Prefs::SetInt("StageLevel", 1);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("StageLevel", 2);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(std::filesystem::exists(data_dir() / "prefs.json.tmp"));
  auto bak = PrefsStore::Parse(
      [&] {
        std::ifstream in(data_dir() / "prefs.json.bak");
        return std::string(std::istreambuf_iterator<char>(in), {});
      }(),
      "bak");
  // The backup holds the first save, not the second. Both at and get throw if the entry is missing
  // or has another type.
  EXPECT_EQ(std::get<int>(bak.at("StageLevel")), 1);
  // A crash that left a half-written temporary file behind does not disturb the store.
  Write(data_dir() / "prefs.json.tmp", "{\"format\":\"tallo");
  // The next read must come from the store itself and ignore the leftover temporary file.
  Restart();
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 2);
}

TEST_F(PrefsTest, CorruptStoreIsReportedKeptAsideAndReplacedFromBackupOrEmpty) {
  Prefs::SetInt("StageLevel", 3);
  ASSERT_TRUE(Prefs::Save());
  Write(store(), "{ not json");
  Restart();
  // No backup yet (the first save had nothing to back up): the store starts empty. The file is
  // read on first use.
  EXPECT_FALSE(Prefs::HasKey("StageLevel"));
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Preferences store is corrupt")) << log().Dump();
  EXPECT_TRUE(log().Contains(LogLevel::Error, store().string()));
  // The unreadable file is renamed and kept, not deleted.
  EXPECT_EQ(CountCorrupt(), 1);

  Prefs::SetInt("StageLevel", 5);
  ASSERT_TRUE(Prefs::Save());
  Prefs::SetInt("StageLevel", 6);
  // The second save turns the store holding 5 into the backup; after only one save there would be
  // nothing to restore.
  ASSERT_TRUE(Prefs::Save());
  Write(store(), R"({"format":"tallorder-prefs","entries":{"StageLevel":{"int":"six"}}})");
  Restart();
  // The damaged file was valid JSON, but its int entry held text, and one bad entry rejects the
  // whole store. The latest value, 6, is lost with it.
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 5);  // the backup is the last sound store
  EXPECT_TRUE(log().Contains(LogLevel::Warning, "restored from backup"));
}

TEST_F(PrefsTest, ParserRejectsEveryMalformedShapeWithTheFileAndEntry) {
  // In order: not an object, no format, no entries, a value without a type, two types at once, a
  // number too large for a 32-bit int, and an unknown type.
  const char* bad[] = {
      "[]",
      R"({"entries":{}})",
      R"({"format":"tallorder-prefs"})",
      R"({"format":"tallorder-prefs","entries":{"a":5}})",
      R"({"format":"tallorder-prefs","entries":{"a":{"int":1,"float":2}}})",
      R"({"format":"tallorder-prefs","entries":{"a":{"int":99999999999}}})",
      R"({"format":"tallorder-prefs","entries":{"a":{"bool":true}}})",
  };
  for (const char* text : bad) {
    try {
      PrefsStore::Parse(text, "prefs.json");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find("prefs.json"), std::string::npos);
    }
  }
}

TEST_F(PrefsTest, UnwritableDirectoryLogsAndKeepsTheOldStoreAndTheValues) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  Prefs::SetInt("StageLevel", 1);
  ASSERT_TRUE(Prefs::Save());
  ::chmod(data_dir().c_str(), 0500);
  Prefs::SetInt("StageLevel", 2);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(log().Contains(LogLevel::Error, "could not be saved"));
  // A failed save must not undo the change in memory.
  EXPECT_EQ(Prefs::GetInt("StageLevel"), 2);
  // Ends a frame with the change still unsaved and the directory still read-only.
  Step();
  ::chmod(data_dir().c_str(), 0700);
  // A separate store object reads the file afresh, so it shows what is on disk and not the value
  // held in memory.
  PrefsStore reread(store());
  EXPECT_EQ(reread.GetInt("StageLevel"), 1);
}

}  // namespace
