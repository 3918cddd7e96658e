#include "engine/render/gl/Screenshot.h"

#include <cstring>

#include "engine/render/gl/GlApi.h"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine::gl {

Picture ReadFramebuffer(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = p.rgba.data() + row * y;
    std::uint8_t* b = p.rgba.data() + row * (height - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  // The window's alpha is not part of the picture.
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

bool WritePng(const std::filesystem::path& file, const Picture& p, std::string* error) {
  if (p.width <= 0 || p.height <= 0) {
    if (error) *error = "screenshot " + file.string() + ": empty picture";
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
    if (error) *error = "screenshot " + file.string() + ": cannot be written";
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& file, Picture* p, std::string* error) {
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  if (!px) {
    if (error) *error = "picture " + file.string() + ": " + stbi_failure_reason();
    return false;
  }
  p->width = w;
  p->height = h;
  p->rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(px);
  return true;
}

}  // namespace engine::gl
