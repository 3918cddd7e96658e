// realpath() for the page's in-memory file system, answered by the file system in one lookup.
// The C library's own walks the path a component at a time and asks readlink() of each, and
// every such call resolves the whole path again from the root in JavaScript and fails with an
// exception for anything that is not a link; the engine resolves every asset path it opens this
// way (to keep symbolic links inside the asset root), which made that walk a tenth of a second
// of a slow phone's boot. The answer is the same: the absolute path with every link followed, or
// the same errno.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// clang-format off
// 0, or the errno of the failed lookup (ENAMETOOLONG when the answer does not fit in `size`).
EM_JS(int, LookUpRealPath, (const char* path, char* out, int size), {
  try {
    var lookup = FS.lookupPath(UTF8ToString(path), {follow : true});
    var full = FS.getPath(lookup.node);
    if (lengthBytesUTF8(full) >= size) return 37;  // ENAMETOOLONG
    stringToUTF8(full, out, size);
    return 0;
  } catch (e) {
    if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
    return e.errno;
  }
});
// clang-format on

}  // namespace

extern "C" char* realpath(const char* __restrict path, char* __restrict resolved) {
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  if (!*path) {
    errno = ENOENT;
    return nullptr;
  }
  char buffer[PATH_MAX];
  if (const int error = LookUpRealPath(path, buffer, PATH_MAX)) {
    errno = error;
    return nullptr;
  }
  if (resolved) return std::strcpy(resolved, buffer);
  return strdup(buffer);
}
