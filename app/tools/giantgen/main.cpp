// Writes the giants' generated assets under an asset root (default: ./assets).
//   g++ -std=c++20 -O1 -I. app/tools/giantgen/main.cpp -o /tmp/giantgen && /tmp/giantgen assets
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/tools/giantgen/GiantGen.h"

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : "assets";
  int written = 0;
  for (const auto& [path, json] : giantgen::Generate()) {
    const std::filesystem::path file = root / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << giantgen::Text(json);
    if (!out) {
      std::cerr << "giantgen: cannot write " << file << "\n";
      return 1;
    }
    ++written;
  }
  std::cout << "giantgen: " << written << " files under " << root << "\n";
  return 0;
}
