/*
 * Generates the built-in shapes and reads meshes from JSON text. The curved shapes, the plane and
 * the quad append vertices first and then pass index triples to AddFacing, which settles the
 * winding from the normals, so normals must be in place before triangles. File text goes first to
 * MeshScanner, a fast reader for the plain form; when that declines, the mesh is cleared and
 * ReadMeshJson reads the same text through a JSON tree. Both routes then meet in FromText, which
 * runs Check and fills in normals if there are none.
 */
#include "engine/render/Mesh.h"

#include "engine/assets/FieldCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Mathf.h"

namespace engine {

namespace {

// Appends a triangle wound so that its front faces the way its vertex normals point; drops
// triangles without area (the poles of a sphere).
void AddFacing(Mesh& m, std::int32_t a, std::int32_t b, std::int32_t c) {
  // The three indices must already have both a vertex and a normal, since both arrays are read
  // unchecked.
  Vector3 pa = m.vertices[a], pb = m.vertices[b], pc = m.vertices[c];
  Vector3 face = Vector3::Cross(pb - pa, pc - pa);
  // The cross product's length is twice the triangle's area, so this drops triangles whose doubled
  // area is below about 1e-7. Such a face has no dependable direction to compare with the normals.
  if (face.sqr_magnitude() < 1e-14f) return;
  Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
  // Swapping two corners reverses the winding and so flips the face towards the summed normals.
  if (Vector3::Dot(face, n) < 0) std::swap(b, c);
  m.triangles.insert(m.triangles.end(), {a, b, c});
}

// Pushing to all three arrays together keeps them the same length, which Check requires; the
// returned index is what triangles refer to.
std::int32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
  m.vertices.push_back(p);
  m.normals.push_back(n);
  m.uv.push_back(uv);
  return static_cast<std::int32_t>(m.vertices.size() - 1);
}

// A grid of rings around y: ring r has longitude + 1 vertices (the seam is doubled for the
// texture). `ring(r)` gives the ring's polar angle from +y and its vertical offset.
template <class RingFn>
void AddRings(Mesh& m, int rings, int longitude, RingFn ring) {
  // Indices are offset by the vertices already present, so the grid can be added to a mesh that is
  // not empty.
  const auto first = static_cast<std::int32_t>(m.vertices.size());
  for (int r = 0; r < rings; ++r) {
    auto [theta, dy] = ring(r);
    // The last column repeats the first one's position with u = 1 instead of 0. Sharing the vertex
    // would squeeze the whole texture backwards into the last strip.
    for (int j = 0; j <= longitude; ++j) {
      float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(longitude);
      Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      // The unit normal scaled by 0.5 is the point on a sphere of radius 0.5, then shifted by the
      // ring's offset. The v coordinate runs from 1 on the first ring to 0 on the last, so at
      // least two rings are needed to avoid dividing by zero.
      AddVertex(m, n * 0.5f + Vector3{0, dy, 0}, n,
                {static_cast<float>(j) / static_cast<float>(longitude),
                 1.0f - static_cast<float>(r) / static_cast<float>(rings - 1)});
    }
  }
  const std::int32_t stride = longitude + 1;
  for (int r = 0; r + 1 < rings; ++r)
    for (int j = 0; j < longitude; ++j) {
      // The corners of one grid cell: a and b on ring r, c and d below them on the next ring. With
      // longitude 24 the stride is 25, so r = 1, j = 2 gives a = 27, b = 28, c = 52, d = 53 when
      // first is 0. At a pole two corners coincide, and AddFacing drops one of the two triangles.
      std::int32_t a = first + r * stride + j, b = a + 1, c = a + stride, d = c + 1;
      AddFacing(m, a, b, c);
      AddFacing(m, b, d, c);
    }
}

// Builds a flat disc as a fan around a centre vertex. It has its own rim vertices because their
// normals point along y, unlike those of the side wall; sharing them would smooth away the sharp
// edge.
void AddCap(Mesh& m, float y, float ny, int segments) {
  std::int32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  std::int32_t first = static_cast<std::int32_t>(m.vertices.size());
  for (int j = 0; j < segments; ++j) {
    float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
    float c = std::cos(phi), s = std::sin(phi);
    AddVertex(m, {0.5f * c, y, 0.5f * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  // The rim has no doubled seam, so the modulo joins the last segment back to the first rim
  // vertex.
  for (int j = 0; j < segments; ++j) AddFacing(m, centre, first + j, first + (j + 1) % segments);
}

// Testing the element types up front gives one message about the expected shape, whichever element
// is wrong.
Vector3 ReadVec3(const Json& j) {
  if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
    throw LoadError("expected [x, y, z]");
  return {detail::ReadFloat(j[0]), detail::ReadFloat(j[1]), detail::ReadFloat(j[2])};
}
Vector2 ReadVec2(const Json& j) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) throw LoadError("expected [u, v]");
  return {detail::ReadFloat(j[0]), detail::ReadFloat(j[1])};
}

// Declared early because FromText calls it ahead of its definition further down.
void ReadMeshJson(const Json& j, const std::string& shown, Mesh& out);

// Reads element by element and puts the index in front of an error, as in "element 3: expected [x,
// y, z]".
template <class V, class F>
std::vector<V> ReadArray(const Json& j, F read) {
  if (!j.is_array()) throw LoadError(std::string("expected an array, got ") + JsonTypeName(j));
  std::vector<V> out;
  out.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    try {
      out.push_back(read(j[i]));
    } catch (const LoadError& e) {
      throw LoadError("element " + std::to_string(i) + ": " + e.what());
    }
  }
  return out;
}

}  // namespace

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Starts as a zero-sized box at the first vertex. Starting from a default box would pull the
  // origin into the bounds of a mesh that lies elsewhere.
  Bounds b(vertices[0], Vector3{});
  for (const Vector3& v : vertices) b.Encapsulate(v);
  return b;
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vector3{});
  // Comparing t + 2 with the size skips an incomplete last triple without an unsigned subtraction:
  // with 7 indices t takes 0 and 3, then stops at 6.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    // A negative index becomes a huge size_t here, so the single upper-bound test below rejects it
    // too.
    auto a = static_cast<std::size_t>(triangles[t]), b = static_cast<std::size_t>(triangles[t + 1]),
         c = static_cast<std::size_t>(triangles[t + 2]);
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // Left unnormalised on purpose: its length grows with the triangle's area, which is what
    // weights the sum at each shared vertex.
    Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (Vector3& n : normals) n = n.normalized();
}

// The messages begin with the quoted field name because FromText puts the file name and the word
// "field" in front of them. Normals and uv may be empty, but otherwise must match the vertex
// count.
std::string Mesh::Check() const {
  if (triangles.size() % 3 != 0)
    return "\"triangles\": " + std::to_string(triangles.size()) + " indices is not a multiple of 3";
  // The sign is tested before the cast, so a negative index is reported with its own value.
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (triangles[i] < 0 || static_cast<std::size_t>(triangles[i]) >= vertices.size())
      return "\"triangles\": index " + std::to_string(triangles[i]) + " at position " + std::to_string(i) +
             " is out of range (" + std::to_string(vertices.size()) + " vertices)";
  if (!normals.empty() && normals.size() != vertices.size())
    return "\"normals\": " + std::to_string(normals.size()) + " for " + std::to_string(vertices.size()) + " vertices";
  if (!uv.empty() && uv.size() != vertices.size())
    return "\"uv\": " + std::to_string(uv.size()) + " for " + std::to_string(vertices.size()) + " vertices";
  return {};
}

Mesh Mesh::Box() {
  Mesh m;
  m.name = "Box";
  const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& n : normals) {
    // u x v = n, so corners 0-1-2-3 run clockwise seen from outside.
    Vector3 v = std::fabs(n.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    // v is chosen never to be parallel to n, so u is a unit vector. For n = (0, 0, 1), v = (0, 1,
    // 0) and u = (1, 0, 0), which puts the first corner at (-0.5, -0.5, 0.5).
    Vector3 u = Vector3::Cross(v, n);
    Vector3 c = n * 0.5f;
    auto k = static_cast<std::int32_t>(m.vertices.size());
    AddVertex(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
    AddVertex(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
    AddVertex(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
    AddVertex(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
    // The corner order already gives the right winding, so AddFacing is not needed. Six faces make
    // 24 vertices and 36 indices.
    m.triangles.insert(m.triangles.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
  }
  return m;
}

Mesh Mesh::Sphere(int longitude, int latitude) {
  Mesh m;
  m.name = "Sphere";
  // Fewer than three columns or two bands would enclose no volume, so smaller arguments are raised
  // instead of refused.
  longitude = std::max(longitude, 3);
  latitude = std::max(latitude, 2);
  AddRings(m, latitude + 1, longitude, [&](int r) {
    // The angle runs from 0 at the top pole to pi at the bottom one; with latitude 16, ring 8 is
    // the equator.
    return std::pair{Mathf::PI * static_cast<float>(r) / static_cast<float>(latitude), 0.0f};
  });
  return m;
}

Mesh Mesh::Capsule(int longitude, int cap_rings) {
  Mesh m;
  m.name = "Capsule";
  longitude = std::max(longitude, 3);
  cap_rings = std::max(cap_rings, 1);
  // Rings 0..cap_rings: the top half-sphere raised by 0.5; then the same angles below the equator
  // lowered by 0.5. The two equator rings bound the straight middle.
  AddRings(m, 2 * (cap_rings + 1), longitude, [&](int r) {
    bool top = r <= cap_rings;
    // The equator angle is used twice, so the lower rings step back by one. With cap_rings 8, ring
    // 8 and ring 9 both get k = 8 (a quarter turn), at offsets 0.5 and -0.5, and ring 17 gets k =
    // 16, the bottom pole.
    int k = top ? r : r - 1;
    float theta = 0.5f * Mathf::PI * static_cast<float>(k) / static_cast<float>(cap_rings);
    return std::pair{theta, top ? 0.5f : -0.5f};
  });
  return m;
}

Mesh Mesh::Cylinder(int segments) {
  Mesh m;
  m.name = "Cylinder";
  segments = std::max(segments, 3);
  const auto first = static_cast<std::int32_t>(m.vertices.size());
  // The wall is two rings with horizontal normals and a doubled seam column, ring 0 at the top;
  // the caps are added afterwards with separate vertices.
  for (int ring = 0; ring < 2; ++ring) {
    float y = ring == 0 ? 1.0f : -1.0f;
    for (int j = 0; j <= segments; ++j) {
      float phi = 2.0f * Mathf::PI * static_cast<float>(j) / static_cast<float>(segments);
      Vector3 n{std::cos(phi), 0, std::sin(phi)};
      AddVertex(m, Vector3{n.x * 0.5f, y, n.z * 0.5f}, n,
                {static_cast<float>(j) / static_cast<float>(segments), ring == 0 ? 1.0f : 0.0f});
    }
  }
  const std::int32_t stride = segments + 1;
  for (int j = 0; j < segments; ++j) {
    std::int32_t a = first + j, b = a + 1, c = a + stride, d = c + 1;
    AddFacing(m, a, b, c);
    AddFacing(m, b, d, c);
  }
  AddCap(m, 1.0f, 1.0f, segments);
  AddCap(m, -1.0f, -1.0f, segments);
  return m;
}

Mesh Mesh::Plane() {
  Mesh m;
  m.name = "Plane";
  constexpr int CELLS = 10;
  for (int z = 0; z <= CELLS; ++z)
    for (int x = 0; x <= CELLS; ++x)
      AddVertex(m, {static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f}, {0, 1, 0},
                {static_cast<float>(x) / CELLS, static_cast<float>(z) / CELLS});
  for (int z = 0; z < CELLS; ++z)
    for (int x = 0; x < CELLS; ++x) {
      // Each row holds CELLS + 1 = 11 vertices, so x = 2, z = 1 gives a = 13, b = 14, c = 24, d =
      // 25.
      std::int32_t a = z * (CELLS + 1) + x, b = a + 1, c = a + CELLS + 1, d = c + 1;
      AddFacing(m, a, b, c);
      AddFacing(m, b, d, c);
    }
  return m;
}

Mesh Mesh::Quad() {
  Mesh m;
  m.name = "Quad";
  const Vector3 n{0, 0, -1};
  AddVertex(m, {-0.5f, -0.5f, 0}, n, {0, 0});
  AddVertex(m, {0.5f, -0.5f, 0}, n, {1, 0});
  AddVertex(m, {-0.5f, 0.5f, 0}, n, {0, 1});
  AddVertex(m, {0.5f, 0.5f, 0}, n, {1, 1});
  // Corners 0, 1, 2 give a cross product along +z, against the normals, so AddFacing stores them
  // as 0, 2, 1.
  AddFacing(m, 0, 1, 2);
  AddFacing(m, 1, 3, 2);
  return m;
}

Mesh Mesh::Primitive(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Sphere: return Sphere();
    case PrimitiveType::Capsule: return Capsule();
    case PrimitiveType::Cylinder: return Cylinder();
    case PrimitiveType::Box: return Box();
    case PrimitiveType::Plane: return Plane();
    case PrimitiveType::Quad: return Quad();
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return Box();
}

std::shared_ptr<Mesh> Mesh::LoadFromResources(Resources& r, const std::string& path) {
  static constexpr std::string_view PREFIX = "Primitives/";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // does not scan the rest of the path.
  if (path.rfind(PREFIX, 0) == 0) {
    std::string shape = path.substr(PREFIX.size());
    const std::pair<const char*, PrimitiveType> shapes[] = {
        {"Box", PrimitiveType::Box},         {"Cube", PrimitiveType::Box},          {"Sphere", PrimitiveType::Sphere},
        {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},
        {"Quad", PrimitiveType::Quad}};
    // The match is exact and case-sensitive. Each call builds a new mesh, and "Cube" yields one
    // named "Box".
    for (const auto& [n, t] : shapes)
      if (shape == n) return std::make_shared<Mesh>(Primitive(t));
    throw LoadError("mesh \"" + path + "\": no such primitive (Box, Sphere, Capsule, Cylinder, Plane, Quad)");
  }
  auto file = r.ResolveOrThrow(path, {".json"});
  auto m = FromText(r.ReadFileOrThrow(file), path + ".json");
  // The file format has no name key, so the name comes from the last path segment.
  m->name = path.substr(path.rfind('/') + 1);
  return m;
}

std::shared_ptr<Mesh> Mesh::FromText(std::string_view text, const std::string& shown, bool scan) {
  auto m = std::make_shared<Mesh>();
  // Generated meshes are long lists of plain numbers: read them directly (a JSON tree of them
  // costs a slow phone a large part of a stage's first build); anything else takes the general
  // path, with its messages.
  if (!scan || !detail::ScanMeshJson(text, *m)) {
    *m = Mesh{};
    // The scanner may have filled some arrays before it gave up, which is why the mesh is emptied
    // before this second reading.
    ReadMeshJson(ParseJson(text, shown, MAX_JSON_DEPTH, RepeatedKeys::Refuse), shown, *m);
  }
  // The scanner does not compare indices or array lengths, so this check covers both routes. It
  // runs ahead of the normals so that they are computed from valid triangles.
  if (std::string err = m->Check(); !err.empty()) throw LoadError(shown + ": field " + err);
  if (m->normals.empty()) m->RecalculateNormals();
  return m;
}

namespace {

void ReadMeshJson(const Json& j, const std::string& shown, Mesh& out) {
  if (!j.is_object()) throw LoadError(shown + ": a mesh is a JSON object");
  Mesh* m = &out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    try {
      if (key == "vertices")
        m->vertices = ReadArray<Vector3>(*it, ReadVec3);
      else if (key == "normals")
        m->normals = ReadArray<Vector3>(*it, ReadVec3);
      else if (key == "uv")
        m->uv = ReadArray<Vector2>(*it, ReadVec2);
      else if (key == "triangles")
        m->triangles = ReadArray<std::int32_t>(*it, [](const Json& e) {
          // A number written as 3.0 is not an integer to the JSON library and is refused. The
          // upper limit here is only what int32 can hold; Check compares indices with the vertex
          // count.
          if (!e.is_number_integer()) throw LoadError("expected a vertex index");
          long long v = e.get<long long>();
          if (v < 0 || v > INT32_MAX) throw LoadError("vertex index " + std::to_string(v) + " out of range");
          return static_cast<std::int32_t>(v);
        });
      else
        throw LoadError("unknown key");
    } catch (const LoadError& e) {
      throw LoadError(shown + ": field \"" + key + "\": " + e.what());
    }
  }
}

// A strict scanner over the text of one mesh file (see ScanMeshJson): each step consumes what it
// expects, or fails.
class MeshScanner {
 public:
  // Only pointers into the text are kept, so the text must outlive the scanner.
  explicit MeshScanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(Mesh& m) {
    bool seen[4] = {false, false, false, false};
    if (!Take('{')) return false;
    do {
      std::string_view key;
      if (!Key(key) || !Take(':')) return false;
      const int k = key == "vertices" ? 0 : key == "normals" ? 1 : key == "uv" ? 2 : key == "triangles" ? 3 : -1;
      // A repeated key fails here, so that the general reader, told to refuse repeated keys, can
      // report it.
      if (k < 0 || seen[k]) return false;
      seen[k] = true;
      const bool ok = k == 0   ? Rows<Vector3>(m.vertices)
                      : k == 1 ? Rows<Vector3>(m.normals)
                      : k == 2 ? Rows<Vector2>(m.uv)
                               : Indices(m.triangles);
      if (!ok) return false;
    } while (Take(','));
    // A comma must be followed by another key, so a trailing comma fails, and so does an empty
    // object. Only white space may follow the closing brace.
    if (!Take('}')) return false;
    Space();
    return p_ == end_;
  }

 private:
  void Space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // On a mismatch the character is left in place, so callers can also use this to test for an
  // optional comma.
  bool Take(char c) {
    Space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  // Accepts lower-case letters alone; a key with an escape or any other character fails and goes
  // to the general reader.
  bool Key(std::string_view& key) {
    if (!Take('"')) return false;
    const char* start = p_;
    while (p_ != end_ && *p_ >= 'a' && *p_ <= 'z') ++p_;
    key = std::string_view(start, static_cast<std::size_t>(p_ - start));
    return p_ != end_ && *p_++ == '"';
  }
  // A plain decimal: -?(0|[1-9][0-9]*)(.[0-9]+)?, at most 15 digits in all, so that the digits are
  // an exact double and one multiplication or division by an exact power of ten rounds it as a
  // correct decimal conversion does. An integer converts as the general reader's integers do
  // ("-0" is 0).
  bool Number(double& out, bool& integer) {
    Space();
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    // JSON does not allow leading zeros, so "01" is refused while "0" and "0.1" pass.
    if (*p_ == '0' && p_ + 1 != end_ && p_[1] >= '0' && p_[1] <= '9') return false;
    std::int64_t digits = 0;
    int count = 0, decimals = 0;
    // Digits beyond the fifteenth are counted but not accumulated, so the integer cannot overflow
    // before the count is rejected below.
    for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_, ++count)
      if (count < 15) digits = digits * 10 + (*p_ - '0');
    integer = !(p_ != end_ && *p_ == '.');
    if (!integer) {
      ++p_;
      if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
      for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_, ++count, ++decimals)
        if (count < 15) digits = digits * 10 + (*p_ - '0');
    }
    if (count > 15 || (p_ != end_ && (*p_ == 'e' || *p_ == 'E'))) return false;
    static constexpr double kTens[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (integer) {
      out = static_cast<double>(negative ? -digits : digits);
    } else {
      // At least one digit stands before the point, so decimals is at most 14 and stays inside the
      // table. For "0.125", digits is 125 and decimals is 3, giving 125 / 1000.
      const double magnitude = static_cast<double>(digits) / kTens[decimals];
      out = negative ? -magnitude : magnitude;
    }
    return true;
  }
  template <class V>
  bool Rows(std::vector<V>& out) {
    constexpr int kWidth = sizeof(V) / sizeof(float);
    static_assert(sizeof(V) == kWidth * sizeof(float), "a row is its floats alone");
    if (!Take('[')) return false;
    Space();
    // An empty array is handled apart because the loop below demands at least one row.
    if (p_ != end_ && *p_ == ']') return ++p_, true;
    do {
      if (!Take('[')) return false;
      float f[kWidth];
      for (int i = 0; i < kWidth; ++i) {
        double d = 0;
        bool integer = false;
        if ((i > 0 && !Take(',')) || !Number(d, integer)) return false;
        f[i] = static_cast<float>(d);
      }
      if (!Take(']')) return false;
      V v;
      // Copies the floats in declaration order, so V's members must be laid out in the order the
      // file lists them.
      std::memcpy(&v, f, sizeof v);
      out.push_back(v);
    } while (Take(','));
    return Take(']');
  }
  bool Indices(std::vector<std::int32_t>& out) {
    if (!Take('[')) return false;
    Space();
    if (p_ != end_ && *p_ == ']') return ++p_, true;
    do {
      double d = 0;
      bool integer = false;
      // Fifteen digits fit a double exactly, so the range test and the cast lose nothing.
      if (!Number(d, integer) || !integer || d < 0 || d > INT32_MAX) return false;
      out.push_back(static_cast<std::int32_t>(d));
    } while (Take(','));
    return Take(']');
  }

  const char* p_;
  const char* end_;
};

}  // namespace

// Arrays are appended to while scanning, so the output has to start empty.
bool detail::ScanMeshJson(std::string_view text, Mesh& out) {
  out = Mesh{};
  return MeshScanner(text).Read(out);
}

}  // namespace engine
