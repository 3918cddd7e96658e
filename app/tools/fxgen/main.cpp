// Writes the generated meshes of the effects, props and gun under an asset root (default: ./assets).
//   g++ -std=c++20 -O1 -I. app/tools/fxgen/main.cpp -o /tmp/fxgen && /tmp/fxgen assets
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/tools/fxgen/FxGen.h"

int main(int argc, char** argv) {
  const std::filesystem::path root = argc > 1 ? argv[1] : "assets";
  int written = 0;
  for (const auto& [path, json] : fxgen::Generate()) {
    const std::filesystem::path file = root / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << fxgen::Text(json);
    if (!out) {
      std::cerr << "fxgen: cannot write " << file << "\n";
      return 1;
    }
    ++written;
  }
  std::cout << "fxgen: " << written << " files under " << root << "\n";
  return 0;
}
