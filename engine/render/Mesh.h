#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {

class Resources;

/// The built-in shapes, each of unit size around the origin.
enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Box = 3, Plane = 4, Quad = 5 };

/// Triangle geometry in the owner's local space: positions with optional per-vertex normals and
/// texture coordinates, and triangles as vertex index triples. A triangle's front face is the one
/// from which its corners run clockwise; then Cross(b - a, c - a) points out of that face.
struct Mesh {
  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;  // empty, or one per vertex
  std::vector<Vector2> uv;       // empty, or one per vertex
  std::vector<std::int32_t> triangles;

  /// The box around every vertex (zero-sized at the origin for an empty mesh).
  Bounds bounds() const;
  /// Area-weighted normals from the triangles.
  void RecalculateNormals();
  /// Empty when the arrays are consistent; else what is wrong (first fault only).
  std::string Check() const;

  /// 1 x 1 x 1 box; each face has its own four vertices.
  static Mesh Box();
  /// Sphere of diameter 1.
  static Mesh Sphere(int longitude = 24, int latitude = 16);
  /// Capsule along y, 2 high with radius 0.5.
  static Mesh Capsule(int longitude = 24, int cap_rings = 8);
  /// Cylinder along y, 2 high with radius 0.5, with caps.
  static Mesh Cylinder(int segments = 24);
  /// 10 x 10 plane in x-z facing up, 10 x 10 quads.
  static Mesh Plane();
  /// 1 x 1 quad in x-y facing -z (towards a camera that looks along +z).
  static Mesh Quad();
  static Mesh Primitive(PrimitiveType t);

  /// "Primitives/Box" (or "Cube"), "Primitives/Sphere", "Primitives/Capsule", "Primitives/Cylinder",
  /// "Primitives/Plane", "Primitives/Quad" give the built-in shapes; any other path is a JSON file
  /// {"vertices": [[x, y, z], ...], "triangles": [i, ...], "normals"?: [...], "uv"?: [[u, v], ...]}
  /// (normals are computed when absent). Throws LoadError naming the file and the field.
  static std::shared_ptr<Mesh> LoadFromResources(Resources& r, const std::string& path);
  /// A mesh file's text (`shown` names it in errors), checked, with normals made where it has
  /// none. `scan` false: always through the general JSON reader (the fast path's tests compare).
  /// Throws LoadError.
  static std::shared_ptr<Mesh> FromText(std::string_view text, const std::string& shown, bool scan = true);
};

namespace detail {
/// Reads a mesh file of the usual shape without building a JSON tree: one object of the keys
/// "vertices", "normals", "uv" and "triangles", each at most once, holding arrays of [x, y, z],
/// [u, v] and vertex indices, the numbers plain decimals (no exponent, at most 15 digits). Gives
/// the values the general reader gives (each number correctly rounded to a double, then to a
/// float); false, with `out` unspecified, for any other text, which the general reader then reads
/// and reports on. The mesh is not checked.
bool ScanMeshJson(std::string_view text, Mesh& out);
}  // namespace detail

}  // namespace engine
