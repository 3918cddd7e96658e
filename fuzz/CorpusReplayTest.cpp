// Replays every file of fuzz/corpus/<loader>/ through that loader's fuzz entry point: the seed
// inputs and every input that once crashed a harness. A case fails on a crash, a sanitizer
// report, an invariant the harness checks, or an exception the loader let escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#define TALLORDER_FUZZ_HARNESS(name) extern "C" int TallOrderFuzz_##name(const std::uint8_t*, std::size_t);
#include "FuzzHarnesses.inc"
#undef TALLORDER_FUZZ_HARNESS

namespace {

namespace fs = std::filesystem;

using Entry = int (*)(const std::uint8_t*, std::size_t);

struct Harness {
  const char* name;
  Entry entry;
};

const Harness kHarnesses[] = {
#define TALLORDER_FUZZ_HARNESS(name) {#name, &TallOrderFuzz_##name},
#include "FuzzHarnesses.inc"
#undef TALLORDER_FUZZ_HARNESS
};

struct Case {
  const Harness* harness;
  fs::path file;
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.harness->name << ": " << c.file.filename().string(); }
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Harness& h : kHarnesses) {
    fs::path dir = fs::path(TALLORDER_FUZZ_CORPUS_DIR) / h.name;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (auto& f : files) cases.push_back({&h, f});
  }
  return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string n = std::string(info.param.harness->name) + "_" + info.param.file.filename().string();
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

class FuzzCorpus : public testing::TestWithParam<Case> {};

TEST_P(FuzzCorpus, ReplaysWithoutFault) {
  const Case& c = GetParam();
  std::ifstream in(c.file, std::ios::binary);
  ASSERT_TRUE(in) << c.file;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NO_THROW(c.harness->entry(bytes.data(), bytes.size())) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Corpus, FuzzCorpus, testing::ValuesIn(AllCases()), CaseName);

// Every harness carries a seed corpus; an empty folder would make its replay silently vacuous.
TEST(FuzzCorpusLayout, EveryHarnessHasSeeds) {
  for (const Harness& h : kHarnesses) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(TALLORDER_FUZZ_CORPUS_DIR) / h.name, ec))
      n += e.is_regular_file();
    EXPECT_GT(n, 0u) << "fuzz/corpus/" << h.name << " has no seed inputs";
  }
}

}  // namespace
