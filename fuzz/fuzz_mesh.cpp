// Mesh files: any text is read as a mesh both by the direct reader of plain mesh files and by the
// general JSON reader alone. The two agree: the same mesh, bit for bit, or the same refusal, which
// names the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/assets/LoadError.h"
#include "engine/render/Mesh.h"
#include "fuzz/FuzzEngine.h"

namespace {

constexpr const char* kFile = "fuzz/mesh.json";

template <class V>
bool Same(const std::vector<V>& a, const std::vector<V>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(V)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::AsText(data, size);
  std::shared_ptr<engine::Mesh> direct, general;
  std::string direct_error, general_error;
  try {
    direct = engine::Mesh::FromText(text, kFile);
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, kFile);
    direct_error = e.what();
  }
  try {
    general = engine::Mesh::FromText(text, kFile, false);
  } catch (const engine::LoadError& e) {
    general_error = e.what();
  }
  if (direct_error != general_error)
    fuzzing::Violation("the readers disagree: \"" + direct_error + "\" against \"" + general_error + "\"");
  if (direct && general &&
      !(Same(direct->vertices, general->vertices) && Same(direct->normals, general->normals) &&
        Same(direct->uv, general->uv) && direct->triangles == general->triangles))
    fuzzing::Violation("the readers read different meshes");
  return 0;
}
