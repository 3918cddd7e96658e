#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::gl {

/// An RGBA picture, rows top-down.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

/// Reads the current read framebuffer (rows come bottom-up from GL and are turned top-down).
Picture ReadFramebuffer(int width, int height);
/// Writes a PNG; false with a reason in `error` (naming the file).
bool WritePng(const std::filesystem::path& file, const Picture& picture, std::string* error);
/// Reads a PNG (for tests and tools); false with a reason in `error`.
bool ReadPng(const std::filesystem::path& file, Picture* picture, std::string* error);

}  // namespace engine::gl
