/*
 * Moves pictures between the framebuffer, memory and PNG files, always as tightly packed RGBA
 * bytes. ReadFramebuffer needs a current GL context, while the PNG functions work on memory and
 * files alone. WritePng encodes the whole picture before it opens the file, so a failed encoding
 * leaves an existing file as it was. Failures return false, and the error pointer may be null.
 */
#include "engine/render/gl/Screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/render/gl/GlApi.h"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine::gl {

Picture ReadFramebuffer(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  // Rows must follow each other without padding, as the buffer is sized and flipped on that
  // assumption.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from both ends inwards; with an odd height the middle row stays put, as row 2 of 5
  // does.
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

namespace {
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}
}  // namespace

bool WritePng(const std::filesystem::path& file, const Picture& p, std::string* error) {
  if (p.width <= 0 || p.height <= 0) {
    if (error) *error = "screenshot " + file.string() + ": empty picture";
    return false;
  }
  std::string png;
  if (!stbi_write_png_to_func(AppendBytes, &png, p.width, p.height, 4, p.rgba.data(), p.width * 4) || png.empty()) {
    if (error) *error = "screenshot " + file.string() + ": the picture could not be encoded";
    return false;
  }
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = "screenshot " + file.string() + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Pipes and devices can be written too, but only a regular file is synced to disk or removed
  // after a failure.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int err = 0;
  // write() may take only part of the data, so the loop goes on from where it stopped; an
  // interrupted call leaves err at 0 and is tried again.
  for (std::size_t at = 0; at < png.size() && err == 0;) {
    const ssize_t n = ::write(fd, png.data() + at, png.size() - at);
    if (n > 0)
      at += static_cast<std::size_t>(n);
    else if (n == 0)
      err = ENOSPC;
    else if (errno != EINTR)
      err = errno;
  }
  if (err == 0 && regular && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  // Some file systems report a failed write only at close; an earlier error is kept, being the
  // first cause.
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) {
    // A cut-short picture is worse than none: it looks like a screenshot and is not one.
    if (regular) ::unlink(file.c_str());
    if (error) *error = "screenshot " + file.string() + ": cannot be written: " + std::strerror(err);
    return false;
  }
  return true;
}

bool ReadPng(const std::filesystem::path& file, Picture* p, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes the decoder deliver RGBA whatever the file holds; n receives the file's own
  // channel count and is not used.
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
