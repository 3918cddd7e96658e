// Resource cache: built-in loads, downloads with retries against a loopback server, the cell split.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/platforms/headless/CurlHttp.h"
#include "engine/core/Engine.h"
#include "game/data/HttpGet.h"
#include "game/data/ReleaseVersion.h"
#include "game/data/ResourceCacheSimpleCSV.h"
#include "game/data/ResourceCacheText.h"
#include "tests/support/SceneFixture.h"

using engine::LogLevel;
using game::HttpGet;
using game::ResourceCache;
using game::ResourceCacheSimpleCSV;
using game::ResourceCacheText;

namespace {

/// An HTTP server on 127.0.0.1 with a failing, a flaky, a slow, a redirecting, an oversized and
/// a succeeding endpoint. Counts the requests it serves.
class LoopbackServer {
 public:
  // Registers the endpoints, binds, then starts the accept loop on its own thread and waits for
  // it. Routes are in place before the first request can arrive. The handlers run on the server's
  // threads, so the state they share with the test thread is atomic.
  LoopbackServer() {
    server_.Get("/ok", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content("hello, sheet", "text/plain");
    });
    server_.Get("/fail", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    server_.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
      // The count goes up before the test, so hits 1 and 2 answer 503 and hit 3 gets the body. The
      // counter is shared by all endpoints, so a request to another one beforehand would use up a
      // failure.
      if (++hits_ <= 2) {
        res.status = 503;
        return;
      }
      res.set_content("third time", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      // Holds the reply for at most about 3 s (300 naps of 10 ms). The flag is read between naps,
      // so teardown does not have to wait out the full time.
      for (int i = 0; i < 300 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "text/plain");
    });
    server_.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content(std::string(4096, 'x'), "text/plain");
    });
    server_.Get("/big-unsized", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      // Chunked: the client learns no length in advance.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of body bytes sent so far. Eight chunks of 512 bytes bring it
        // to 4096, the same size as /big, and the transfer then ends normally.
        if (offset >= 4096) {
          sink.done();
          return true;
        }
        std::string chunk(512, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // Binding happens on the constructing thread, so port_ is final before the accept thread
    // starts or Url() is called. A failed bind gives a port that is not positive, which skips the
    // wait below and makes listening() false.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only takes effect once the accept loop runs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (port_ > 0 && !server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // The order matters: the flag first releases a handler still napping in /slow, stop() then
    // ends the accept loop, and only after that can join() return promptly.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int hits() const { return hits_; }
  bool listening() const { return port_ > 0 && server_.is_running(); }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Incremented by handlers and read by the test thread; it covers every endpoint together.
  std::atomic<int> hits_{0};
  std::atomic<bool> stopping_{false};
};

// GoogleTest builds a new fixture for each test, so the hit count and ready_calls_ start at zero
// every time.
class ResourceCacheTest : public testing_support::SceneFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.listening());
    game::InstallHttp(engine(), std::make_unique<app::CurlHttp>());  // as a native platform does
  }
  // Creates a cache on its own game object without starting a load; the test starts the coroutine
  // itself. All caches made in one test share ready_calls_, so the count is a total over them.
  template <class T>
  T* MakeCache(const std::string& path) {
    auto* go = engine().CreateGameObject("Cache");
    auto* c = go->AddComponent<T>();
    c->asset_path = path;
    c->callback_ready = [this] { ++ready_calls_; };
    return c;
  }
  // Steps frames (with a little real time between them) until the cache settles.
  void RunUntilSettled(ResourceCache* c) {
    // The deadline only stops a hang. Running into it reports nothing here, so callers must check
    // IsReady() or IsError() afterwards.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!c->IsReady() && !c->IsError() && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Counts error entries that begin with the "request failed. " prefix and contain the fragment.
  // An empty fragment matches every such entry.
  int ErrorLines(const std::string& fragment) const {
    int n = 0;
    for (const auto& e : const_cast<ResourceCacheTest*>(this)->log().entries())
      if (e.level == LogLevel::Error && e.text.rfind("request failed. ", 0) == 0 &&
          e.text.find(fragment) != std::string::npos)
        ++n;
    return n;
  }

  LoopbackServer server_;
  int ready_calls_ = 0;
};

TEST_F(ResourceCacheTest, DownloadSucceedsAtOnce) {
  auto* c = MakeCache<ResourceCacheText>(server_.Url("/ok"));
  c->StartCoroutine(c->_StartReadFromNetwork());
  RunUntilSettled(c);
  ASSERT_TRUE(c->IsReady());
  ASSERT_NE(c->GetAsset(""), nullptr);
  // Two different names return the same asset: a text cache holds one body and does not look the
  // name up.
  EXPECT_EQ(c->GetAsset("ignored")->text, "hello, sheet");
  // The body is handed out through GetAsset(); the component's own text field is not filled by a
  // download.
  EXPECT_TRUE(c->text.empty());
  EXPECT_EQ(ready_calls_, 1);
  EXPECT_EQ(server_.hits(), 1);
  EXPECT_EQ(log().Count(LogLevel::Error), 0) << log().Dump();
}

TEST_F(ResourceCacheTest, TwoFailuresThenSuccessEndsReady) {
  auto* c = MakeCache<ResourceCacheText>(server_.Url("/flaky"));
  c->StartCoroutine(c->_StartReadFromNetwork());
  RunUntilSettled(c);
  ASSERT_TRUE(c->IsReady()) << log().Dump();
  EXPECT_EQ(c->GetAsset("")->text, "third time");
  EXPECT_EQ(ready_calls_, 1);
  EXPECT_EQ(server_.hits(), 3);
  // The total equals the number of 503 lines below, so each failed attempt logs exactly one error
  // and the final success logs none.
  EXPECT_EQ(log().Count(LogLevel::Error), 2);
  EXPECT_EQ(ErrorLines("503"), 2) << log().Dump();
}

TEST_F(ResourceCacheTest, ThreeFailuresEndInErrorWithoutCallback) {
  auto* c = MakeCache<ResourceCacheText>(server_.Url("/fail"));
  c->StartCoroutine(c->_StartReadFromNetwork());
  RunUntilSettled(c);
  EXPECT_TRUE(c->IsError());
  EXPECT_FALSE(c->IsReady());
  EXPECT_EQ(c->GetAsset(""), nullptr);
  EXPECT_EQ(ready_calls_, 0);
  // Three attempts are the limit: the server sees no fourth request, and each attempt leaves its
  // own error line.
  EXPECT_EQ(server_.hits(), 3);
  EXPECT_EQ(log().Count(LogLevel::Error), 3);
  EXPECT_EQ(ErrorLines("500"), 3) << log().Dump();
}

TEST_F(ResourceCacheTest, SlowServerTimesOutEachAttempt) {
  auto* c = MakeCache<ResourceCacheText>(server_.Url("/slow"));
  HttpGet::Options o;
  // 200 ms is far below the roughly 3 s that /slow holds its reply, so every attempt times out.
  // Three of them still fit easily into the 20 s allowed by RunUntilSettled().
  o.total_timeout_ms = 200;
  c->SetHttpOptions(o);
  c->StartCoroutine(c->_StartReadFromNetwork());
  RunUntilSettled(c);
  EXPECT_TRUE(c->IsError());
  EXPECT_EQ(ready_calls_, 0);
  EXPECT_EQ(ErrorLines("timed out"), 3) << log().Dump();
}

TEST_F(ResourceCacheTest, OtherSchemesAndRedirectsToThemAreRefused) {
  const std::vector<std::string> urls = {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                                         server_.Url("/to-file")};
  for (const std::string& url : urls) {
    // Cleared for each URL so that the three expected errors belong to this URL alone.
    log().Clear();
    auto* c = MakeCache<ResourceCacheText>(url);
    c->StartCoroutine(c->_StartReadFromNetwork());
    RunUntilSettled(c);
    EXPECT_TRUE(c->IsError()) << url;
    EXPECT_EQ(c->GetAsset(""), nullptr) << url;
    EXPECT_EQ(ErrorLines(""), 3) << url << "\n" << log().Dump();
  }
  EXPECT_EQ(ready_calls_, 0);
  EXPECT_EQ(server_.hits(), 3);  // only the redirecting endpoint was reached, once per attempt
}

TEST_F(ResourceCacheTest, OversizedBodiesAreRefusedWithOrWithoutLength) {
  HttpGet::Options o;
  o.max_bytes = 1000;
  for (const char* path : {"/big", "/big-unsized"}) {
    // Fetch() is called directly, so there are no retries and the result can be inspected. /big
    // announces its 4096 bytes up front, while /big-unsized can only be caught as the data comes
    // in; both must give the same error and no partial text.
    HttpGet::Result r = app::CurlHttp::Fetch(server_.Url(path), o);
    EXPECT_FALSE(r.success) << path;
    EXPECT_TRUE(r.text.empty()) << path;
    EXPECT_EQ(r.error, "response larger than 1000 bytes") << path;
  }
  o.max_bytes = 4096;  // exactly the body's size is allowed
  EXPECT_TRUE(app::CurlHttp::Fetch(server_.Url("/big"), o).success);
  EXPECT_TRUE(app::CurlHttp::Fetch(server_.Url("/big-unsized"), o).success);
}

// A platform that hands over no HTTP: every attempt fails at once, with a reason, and nothing is sent.
class ResourceCacheWithoutHttpTest : public testing_support::SceneFixture {
 protected:
  // Present only to show that no request arrives; this fixture never calls InstallHttp().
  LoopbackServer server_;
};

TEST_F(ResourceCacheWithoutHttpTest, DownloadFailsAtOnceWithAReason) {
  auto* c = engine().CreateGameObject("Cache")->AddComponent<ResourceCacheText>();
  c->asset_path = server_.Url("/ok");
  c->StartCoroutine(c->_StartReadFromNetwork());
  // Five frames without any real-time waiting are enough for all three attempts, because none of
  // them waits for a network.
  Step(5);
  EXPECT_TRUE(c->IsError());
  EXPECT_EQ(c->GetAsset(""), nullptr);
  EXPECT_EQ(server_.hits(), 0);
  EXPECT_EQ(log().Count(LogLevel::Error), 3) << log().Dump();
  EXPECT_NE(log().Dump().find("request failed. no HTTP on this platform"), std::string::npos) << log().Dump();
}

TEST_F(ResourceCacheTest, DestroyingOwnerAbandonsDownload) {
  auto* c = MakeCache<ResourceCacheText>(server_.Url("/slow"));
  c->StartCoroutine(c->_StartReadFromNetwork());
  // /slow is still holding its reply after three quick frames, so the owner is destroyed in the
  // middle of the download. The cache pointer must not be used after that.
  Step(3);
  engine::Destroy(c->game_object());
  Step(3);
  EXPECT_EQ(ready_calls_, 0);
  EXPECT_EQ(log().Count(LogLevel::Error), 0) << log().Dump();
}

TEST_F(ResourceCacheTest, IsNetworkDownloadIsCaseSensitive) {
  // The match needs the full lower-case prefix including both slashes, so "http:/a" counts as a
  // built-in path. Only the string is examined; nothing is requested.
  struct Case {
    const char* path;
    bool network;
  } cases[] = {{"http://a/b", true}, {"https://a/b", true},    {"HTTP://a/b", false}, {"Https://a/b", false},
               {"ftp://a/b", false}, {"Stage/Stage01", false}, {"", false},           {"http:/a", false}};
  auto* c = MakeCache<ResourceCache>("");
  for (const auto& k : cases) {
    c->asset_path = k.path;
    EXPECT_EQ(c->IsNetworkDownload(), k.network) << k.path;
  }
}

TEST_F(ResourceCacheTest, BuiltInLoadReportsOnNextFrame) {
  auto* c = MakeCache<ResourceCache>("Scenes/Boot");
  c->StartCoroutine(c->_StartRead());
  // Starting the coroutine does not finish the load, even for a built-in resource; the state
  // changes during the next frame.
  EXPECT_FALSE(c->IsReady());
  Step();
  ASSERT_TRUE(c->IsReady());
  EXPECT_NE(c->GetAsset("")->text.find("objects"), std::string::npos);
  EXPECT_EQ(ready_calls_, 1);

  // A missing resource is an error, not a ready cache with nothing in it.
  auto* missing = MakeCache<ResourceCache>("Nowhere/Nothing");
  missing->StartCoroutine(missing->_StartRead());
  Step();
  EXPECT_TRUE(missing->IsError());
  // Still 1 from the first cache: a failed load does not run the callback.
  EXPECT_EQ(ready_calls_, 1);
  EXPECT_TRUE(log().Contains(LogLevel::Error, "Nowhere/Nothing"));

  // The base download form loads nothing.
  auto* base = MakeCache<ResourceCache>("http://127.0.0.1:1/");
  base->StartCoroutine(base->_StartReadFromNetwork());
  Step(2);
  // Neither flag is set, so waiting for this base form to settle would never end by itself.
  EXPECT_FALSE(base->IsReady());
  EXPECT_FALSE(base->IsError());
}

TEST(ResourceCacheSimpleCSVTest, CreateCellSplitsAtFirstHyphen) {
  // A split needs text on both sides of the hyphen; otherwise the whole string stays in txt_0.
  // Later hyphens belong to the second part ("AB--C" gives "AB" and "-C"). A line break may stand
  // before the hyphen but not after it, so "A-B\nC" stays whole while "A\nB-C" splits.
  struct Case {
    const char* txt;
    const char* txt_0;
    const char* txt_1;
  } cases[] = {
      {"A-B-C", "A", "B-C"},
      {"A-", "A-", ""},
      {"-A", "-A", ""},
      {"A", "A", ""},
      {"", "", ""},
      {"-", "-", ""},
      {"箱-支柱", "箱", "支柱"},
      {"AB--C", "AB", "-C"},
      {"A-B\nC", "A-B\nC", ""},
      {"A\nB-C", "A\nB", "C"},
  };
  for (const auto& k : cases) {
    auto cell = ResourceCacheSimpleCSV::SHEET_CELL::CreateCell(k.txt);
    EXPECT_EQ(cell.txt, k.txt);
    EXPECT_EQ(cell.txt_0, k.txt_0) << k.txt;
    EXPECT_EQ(cell.txt_1, k.txt_1) << k.txt;
  }
  ResourceCacheSimpleCSV csv;
  EXPECT_TRUE(csv.sheets.empty());
  // These constants are pinned, so changing either one means updating this test as well.
  EXPECT_STREQ(game::ReleaseVersion::VERSION, "0.0.3");
  EXPECT_EQ(game::ReleaseVersion::BUNDLE_VERSION_CODE, 3);
}

}  // namespace
