#include "engine/assets/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"

namespace engine {

namespace fs = std::filesystem;

Resources::Resources(fs::path root) : root_(std::move(root)) {
  std::error_code ec;
  // Resolved once here because ResolveOrThrow compares canonical paths; weakly_canonical also
  // accepts a root that does not exist.
  canonical_root_ = fs::weakly_canonical(root_, ec);
  if (ec) canonical_root_ = root_;
}

std::string Resources::CheckPath(std::string_view path) {
  if (path.empty()) return "empty path";
  if (path.front() == '/' || path.front() == '\\') return "absolute paths are not allowed";
  if (path.size() > 1 && path[1] == ':') return "absolute paths are not allowed";
  if (path.find('\0') != std::string_view::npos) return "NUL character in path";
  if (path.find('\\') != std::string_view::npos) return "backslashes are not allowed";
  std::size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" start becomes 2, the size, and the empty last
  // segment is refused.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == "..") return "\"..\" is not allowed";
    if (part.empty()) return "empty path segment";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

fs::path Resources::ResolveOrThrow(std::string_view path, std::initializer_list<const char*> extensions) const {
  std::string err = CheckPath(path);
  if (!err.empty()) throw LoadError("resource \"" + std::string(path) + "\": " + err);
  std::string not_a_file;  // what stands where a file was looked for, if anything does
  for (const char* ext : extensions) {
    fs::path candidate = root_ / (std::string(path) + ext);
    std::error_code ec;
    fs::file_status st = fs::status(candidate, ec);
    if (!fs::is_regular_file(st)) {
      // Never opened: a FIFO would block the loader and a device would feed it anything.
      if (not_a_file.empty() && fs::exists(st))
        not_a_file = candidate.string() + " is " +
                     (fs::is_directory(st)        ? "a directory"
                      : fs::is_fifo(st)           ? "a FIFO"
                      : fs::is_character_file(st) ? "a character device"
                      : fs::is_block_file(st)     ? "a block device"
                      : fs::is_socket(st)         ? "a socket"
                                                  : "not a regular file") +
                     ", not a file";
      continue;
    }
    // Symbolic links must not lead out of the root.
    fs::path canon = CanonicalOf(candidate, ec);
    if (ec) continue;
    auto rel = canon.lexically_relative(canonical_root_);
    if (rel.empty() || *rel.begin() == "..")
      throw LoadError("resource \"" + std::string(path) + "\": leads outside the resource root");
    return candidate;
  }
  if (!not_a_file.empty()) throw LoadError("resource \"" + std::string(path) + "\": " + not_a_file);
  throw LoadError("resource \"" + std::string(path) + "\": not found under " + root_.string());
}

fs::path Resources::CanonicalOf(const fs::path& file, std::error_code& ec) const {
  // A file that is no link is where its folder's canonical path says; folders are resolved once
  // (each step of a canonical path is a look-up, dear in a browser's file system). A folder swapped
  // for a link while the game runs is not seen.
  const fs::file_status own = fs::symlink_status(file, ec);
  if (ec || fs::is_symlink(own)) return fs::weakly_canonical(file, ec);
  const std::string folder = file.parent_path().string();
  auto it = canonical_folders_.find(folder);
  if (it == canonical_folders_.end()) {
    fs::path canon = fs::weakly_canonical(file.parent_path(), ec);
    if (ec) return {};
    it = canonical_folders_.emplace(folder, std::move(canon)).first;
  }
  return it->second / file.filename();
}

std::string Resources::ReadFileOrThrow(const fs::path& file) const {
  // Binary mode keeps the bytes as stored, which the WAV reader's offsets depend on.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw LoadError(file.string() + ": cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Resources& CurrentResources() { return Engine::Require().resources(); }

std::shared_ptr<TextAsset> TextAsset::LoadFromResources(Resources& r, const std::string& path) {
  // With both x.json and x.txt present, "x" gives the .json file; the final "" tries the path
  // unchanged.
  auto file = r.ResolveOrThrow(path, {".json", ".txt", ".csv", ""});
  auto t = std::make_shared<TextAsset>();
  t->text = r.ReadFileOrThrow(file);
  t->path = path;
  return t;
}

}  // namespace engine
