#pragma once
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/LoadError.h"
#include "engine/core/Log.h"

namespace engine {

class AudioClip;

/// The resource root: built-in assets addressed by relative, extension-less paths
/// ("Stage/Stage01"). Paths are never absolute, never contain "..", and never lead outside the
/// root (symbolic links included). Loaded assets are cached by type and path.
class Resources {
 public:
  explicit Resources(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  /// Empty when `path` is an acceptable resource path, else the reason it is not.
  static std::string CheckPath(std::string_view path);

  /// The file for `path` with the first of `extensions` that exists ("" = the path as given).
  /// Throws LoadError naming the path when it is unsafe or no such file exists.
  std::filesystem::path ResolveOrThrow(std::string_view path, std::initializer_list<const char*> extensions) const;
  /// Whole content of a file below the root. Throws LoadError.
  std::string ReadFileOrThrow(const std::filesystem::path& file) const;

  /// The asset of type A at `path`, loaded once through A::LoadFromResources. Throws LoadError.
  template <class A>
  std::shared_ptr<const A> LoadOrThrow(const std::string& path) {
    const std::type_index type(typeid(A));
    if (auto it = cache_.find(KeyView{type, path}); it != cache_.end())
      return std::static_pointer_cast<const A>(it->second);
    std::string err = CheckPath(path);
    if (!err.empty()) throw LoadError("resource \"" + path + "\": " + err);
    std::shared_ptr<const A> a = A::LoadFromResources(*this, path);
    cache_[Key{type, path}] = a;
    return a;
  }
  /// As LoadOrThrow, but logs the error and returns null.
  template <class A>
  std::shared_ptr<const A> LoadAsset(const std::string& path) {
    try {
      return LoadOrThrow<A>(path);
    } catch (const LoadError& e) {
      Log::Error(e.what());
      return nullptr;
    }
  }
  /// Forgets cached assets (a later load reads the files again).
  void ClearCache() { cache_.clear(); }

  /// A sound file that is not there yet (a page downloads it after the game starts) and the shape
  /// of its decoded clip. Until it arrives, loading it gives a silent clip of that shape and
  /// length (AudioClip::waiting), so that everything timed by the clip runs as with the file.
  struct LaterSound {
    int channels = 0;
    int frequency = 0;
    int frames = 0;
  };
  /// `file` is the resource path with its extension ("Sounds/Music.ogg").
  void ExpectLaterSound(const std::string& file, LaterSound shape) { later_sounds_[file] = shape; }
  const LaterSound* FindLaterSound(const std::string& file) const {
    auto it = later_sounds_.find(file);
    return it == later_sounds_.end() ? nullptr : &it->second;
  }
  /// Once a later file is there: loads read it from then on.
  void ForgetLaterSound(const std::string& file) { later_sounds_.erase(file); }
  /// The stand-ins made for later sounds, with their files; taken once the files are there.
  struct WaitingClip {
    std::shared_ptr<AudioClip> clip;
    std::string file;
  };
  void AddWaitingClip(std::shared_ptr<AudioClip> clip, std::string file) {
    waiting_clips_.push_back({std::move(clip), std::move(file)});
  }
  std::vector<WaitingClip> TakeWaitingClips() { return std::exchange(waiting_clips_, {}); }

  /// Static form on the current engine: `Resources::Load<TextAsset>("TenjinSettingData")`.
  template <class A>
  static std::shared_ptr<const A> Load(const std::string& path);

 private:
  struct Key {
    std::type_index type;
    std::string path;
    bool operator==(const Key&) const = default;
  };
  // A cached asset is found without copying its path: a stage's build looks up thousands.
  struct KeyView {
    std::type_index type;
    std::string_view path;
  };
  struct KeyHash {
    using is_transparent = void;  // NOLINT(readability-identifier-naming): the standard library's name
    // The type by the address of its name: one per type in the program, and unlike hash_code()
    // it does not hash the name's text on every look-up.
    static std::size_t Hash(std::type_index t, std::string_view p) {
      return std::hash<const void*>()(t.name()) ^ std::hash<std::string_view>()(p);
    }
    std::size_t operator()(const Key& k) const { return Hash(k.type, k.path); }
    std::size_t operator()(const KeyView& k) const { return Hash(k.type, k.path); }
  };
  struct KeyEq {
    using is_transparent = void;  // NOLINT(readability-identifier-naming): the standard library's name
    bool operator()(const Key& a, const Key& b) const { return a == b; }
    bool operator()(const KeyView& a, const Key& b) const { return a.type == b.type && a.path == b.path; }
    bool operator()(const Key& a, const KeyView& b) const { return a.type == b.type && a.path == b.path; }
  };
  /// `file`'s canonical path (symbolic links resolved), its folder's taken from a cache.
  std::filesystem::path CanonicalOf(const std::filesystem::path& file, std::error_code& ec) const;

  std::filesystem::path root_;
  std::filesystem::path canonical_root_;
  mutable std::unordered_map<std::string, std::filesystem::path> canonical_folders_;
  std::unordered_map<Key, std::shared_ptr<const void>, KeyHash, KeyEq> cache_;
  std::unordered_map<std::string, LaterSound> later_sounds_;
  std::vector<WaitingClip> waiting_clips_;
};

Resources& CurrentResources();

template <class A>
std::shared_ptr<const A> Resources::Load(const std::string& path) {
  return CurrentResources().LoadAsset<A>(path);
}

/// A text file among the resources (".json", ".txt", ".csv" or no extension).
class TextAsset {
 public:
  std::string text;
  std::string path;
  static std::shared_ptr<TextAsset> LoadFromResources(Resources& r, const std::string& path);
};

}  // namespace engine
