#pragma once
// Builds the giants' templates (tall, middle and background giant), their animator controllers,
// clips, body-piece meshes and materials from one bone table. Header-only so that the tool and the
// test that checks the committed output is current compile the very same code.
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tools/giantgen/BodyShapes.h"
#include "game/combat/DestroyBodyParts.h"

namespace giantgen {

using Json = nlohmann::ordered_json;

// Holds positions, sizes and Euler angles alike. Only positions and sizes may be multiplied by a
// kind's scale.
struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// Rounds to four decimals, which keeps floating-point noise out of the text: 0.38 * 0.7 is written
// as 0.266.
inline double R4(double v) {
  double r = std::round(v * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0.0" in the output
}
inline constexpr double kPi = 3.14159265358979323846;

inline Json J(V3 v) { return Json::array({R4(v.x), R4(v.y), R4(v.z)}); }
inline Json J(double x, double y, double z) { return J(V3{x, y, z}); }

// Decides which collider is written and how Bone::size is read. The visible mesh does not depend
// on it; ShapeOf picks that by piece name.
enum class Shape { Box, Sphere, Capsule };

/// One bone of the giant's skeleton, in the tall giant's units (the middle giant is scaled).
struct Bone {
  const char* name;
  int parent;        // index into the table, -1 for the root bone "spine"
  V3 offset;         // local position under the parent
  const char* zone;  // hit-zone tag of the live part
  Shape shape;
  V3 size;    // box size, or (radius, height, 0) for capsules along y, (radius, 0, 0) for spheres
  V3 center;  // collider centre in bone space
  double mass;
  const char* piece;  // visible "BodyMesh" piece drawn on this bone, or "" (its shape: ShapeOf)
};

// Trunk bones without their own piece carry small colliders buried in the neighbouring trunk
// colliders: a shot meets the hips' or the chest's box first, and those two never switch off.
inline const std::vector<Bone>& Bones() {
  static const std::vector<Bone> bones = {
      {"spine", -1, {0, 6.0, 0}, "MainSpine", Shape::Box, {2.4, 1.4, 1.4}, {0, 0.1, 0}, 8, "Hips"},
      {"thigh.L", 0, {-0.7, -0.3, 0}, "UnderBody", Shape::Capsule, {0.5, 3.0, 0}, {0, -1.5, 0}, 4, "LeftThighs"},
      {"shin.L", 1, {0, -3.0, 0}, "UnderBody", Shape::Capsule, {0.42, 2.6, 0}, {0, -1.3, 0}, 3, "LeftShin"},
      {"foot.L", 2, {0, -2.6, 0}, "UnderBody", Shape::Box, {0.8, 0.45, 1.4}, {0, -0.1, 0.35}, 1.5, "LeftAnkle"},
      {"thigh.R", 0, {0.7, -0.3, 0}, "UnderBody", Shape::Capsule, {0.5, 3.0, 0}, {0, -1.5, 0}, 4, "RightThighs"},
      {"shin.R", 4, {0, -3.0, 0}, "UnderBody", Shape::Capsule, {0.42, 2.6, 0}, {0, -1.3, 0}, 3, "RightShin"},
      {"foot.R", 5, {0, -2.6, 0}, "UnderBody", Shape::Box, {0.8, 0.45, 1.4}, {0, -0.1, 0.35}, 1.5, "RightAnkle"},
      {"spine.001", 0, {0, 0.8, 0}, "UpperBody", Shape::Sphere, {0.25, 0, 0}, {0, 0, 0}, 3, "Belly"},
      {"spine.002", 7, {0, 1.0, 0}, "UpperBody", Shape::Box, {2.8, 2.8, 1.6}, {0, 0.9, 0}, 6, "Chest"},
      {"spine.003", 8, {0, 1.6, 0}, "UpperBody", Shape::Sphere, {0.25, 0, 0}, {0, 0, 0}, 2, ""},
      {"shoulder.L", 9, {-0.6, 0.5, 0}, "UpperBody", Shape::Sphere, {0.2, 0, 0}, {0, 0, 0}, 1, ""},
      {"upper_arm.L",
       10,
       {-0.9, 0.0, 0},
       "UpperBody",
       Shape::Capsule,
       {0.42, 2.4, 0},
       {0, -1.2, 0},
       2.5,
       "LeftShoulder"},
      {"forearm.L", 11, {0, -2.4, 0}, "UpperBody", Shape::Capsule, {0.36, 2.2, 0}, {0, -1.1, 0}, 2, "LeftArm"},
      {"hand.L", 12, {0, -2.2, 0}, "UpperBody", Shape::Sphere, {0.5, 0, 0}, {0, -0.4, 0}, 1, "LeftHand"},
      {"shoulder.R", 9, {0.6, 0.5, 0}, "UpperBody", Shape::Sphere, {0.2, 0, 0}, {0, 0, 0}, 1, ""},
      {"upper_arm.R",
       14,
       {0.9, 0.0, 0},
       "UpperBody",
       Shape::Capsule,
       {0.42, 2.4, 0},
       {0, -1.2, 0},
       2.5,
       "RightShoulder"},
      {"forearm.R", 15, {0, -2.4, 0}, "UpperBody", Shape::Capsule, {0.36, 2.2, 0}, {0, -1.1, 0}, 2, "RightArm"},
      {"hand.R", 16, {0, -2.2, 0}, "UpperBody", Shape::Sphere, {0.5, 0, 0}, {0, -0.4, 0}, 1, "RightHand"},
      {"spine.004", 9, {0, 0.6, 0}, "UpperBody", Shape::Sphere, {0.25, 0, 0}, {0, 0, 0}, 1, "Neck"},
      {"spine.005", 18, {0, 0.5, 0}, "Head", Shape::Sphere, {1.05, 0, 0}, {0, 0.95, 0.05}, 3, "Head"},
  };
  return bones;
}

/// The table's masses are relative; a giant's parts weigh this many times more, so that the push of
/// a shot (a fixed impulse) sends a limb flying at a believable speed rather than hundreds of
/// units per second.
inline constexpr double kMassScale = 20.0;

// Exact match, or -1 when there is none. Clip and RestPos index with the result directly, so bone
// names in tracks must be spelled as in Bones().
inline int BoneIndex(std::string_view name) {
  const auto& b = Bones();
  for (std::size_t i = 0; i < b.size(); ++i)
    if (name == b[i].name) return static_cast<int>(i);
  return -1;
}

/// "spine/spine.001/..." from the root bone down to bone i.
inline std::string BonePath(int i) {
  const auto& b = Bones();
  std::string p = b[static_cast<std::size_t>(i)].name;
  // Climbs to the root and prepends each ancestor: index 3 grows from foot.L to
  // spine/thigh.L/shin.L/foot.L. Callers put the skeleton they mean in front, such as Bone/ or
  // Shadow/Bone/.
  for (int k = b[static_cast<std::size_t>(i)].parent; k >= 0; k = b[static_cast<std::size_t>(k)].parent)
    p = std::string(b[static_cast<std::size_t>(k)].name) + "/" + p;
  return p;
}

// Climbs from i until it meets top or passes the root. A bone counts as below itself, which gives
// the cut bone of a broken copy its own body. IsBelow(3, 1) visits 3, 2, 1 and is true; IsBelow(1,
// 3) visits 1, 0 and is false.
inline bool IsBelow(int i, int top) {
  for (int k = i; k >= 0; k = Bones()[static_cast<std::size_t>(k)].parent)
    if (k == top) return true;
  return false;
}

struct Kind {
  std::string name;  // "Tall", "Middle"
  std::string tag;   // "TallEnemy", "MiddleEnemy"
  double scale;
  std::string body_material;  // the skin
  // What each piece wears, by piece name: a material path; pieces not listed show the skin.
  std::map<std::string, std::string> clothes;
  std::string hair_material;
  std::string belt_material;  // the band round the waist (a second colour between the clothes)
  std::string hat_material;   // "" for no hat
  // What a rock thrower of this kind wears instead (material → material), so that it has a
  // colour of its own; see ThrowerLook.
  std::map<std::string, std::string> thrower_wears;
};

inline std::vector<Kind> Kinds() {
  // The tall giant: a long, lean figure in a mustard shirt, navy trousers, boots, a belt and a
  // wide hat; the middle one: a stocky, bearded figure in a violet tunic with a gold sash, shorts
  // and sandals over a darker skin. A rock thrower of either kind wears a raspberry shirt.
  const std::string shirt = "Materials/GiantTallShirt", trousers = "Materials/GiantTallTrousers",
                    boots = "Materials/GiantTallBoots";
  const std::string tunic = "Materials/GiantMiddleTunic", shorts = "Materials/GiantMiddleShorts",
                    sandals = "Materials/GiantMiddleSandals";
  const std::string thrower_shirt = "Materials/GiantThrowerShirt";
  return {{"Tall",
           "TallEnemy",
           1.0,
           "Materials/GiantBody",
           {{"Hips", trousers},
            {"LeftThighs", trousers},
            {"RightThighs", trousers},
            {"LeftShin", trousers},
            {"RightShin", trousers},
            {"LeftAnkle", boots},
            {"RightAnkle", boots},
            {"Belly", shirt},
            {"Chest", shirt},
            {"LeftShoulder", shirt},
            {"RightShoulder", shirt}},
           "Materials/GiantTallHair",
           "Materials/GiantTallBelt",
           "Materials/GiantTallHat",
           {{shirt, thrower_shirt}}},
          {"Middle",
           "MiddleEnemy",
           0.7,
           "Materials/GiantMiddleBody",
           {{"Hips", shorts},
            {"LeftThighs", shorts},
            {"RightThighs", shorts},
            {"LeftAnkle", sandals},
            {"RightAnkle", sandals},
            {"Belly", tunic},
            {"Chest", tunic},
            {"LeftShoulder", tunic},
            {"RightShoulder", tunic}},
           "Materials/GiantMiddleHair",
           "Materials/GiantMiddleSash",
           "",
           {{tunic, thrower_shirt}}}};
}

/// The look of one body piece in the tall giant's bone space: its skin, the flesh-coloured cut
/// surfaces, and (for the head) the face. A cut surface closes each end
/// where a limb can come off; while the limb is on, the neighbouring piece covers it, so it
/// shows only on a stump and on the piece that flies off.
struct PieceShape {
  shapes::Builder skin, cut;
  shapes::Builder hair, mouth, eyes, pupils, hat;  // the head only
};

/// The kind's figure: the middle giant is stockier (its trunk and legs wider for their height)
/// and bearded with a knot of hair; the tall one is lean, with a V of a chest and a wide hat.
/// Each limb carries a ball at its joint that covers its parent's cut surface at any bend, so
/// that surface shows only once the limb is off. The colliders and the limb table are untouched.
inline PieceShape ShapeOf(const std::string& piece, const Kind& k) {
  using shapes::P;
  PieceShape s;
  const bool stocky = k.name == "Middle";
  const double w = stocky ? 1.12 : 1.0;  // breadth of the trunk and legs
  auto cap = [&](P c, P n, double r) { s.cut.Disc(c, n, r, r); };
  const P up{0, 1, 0}, down{0, -1, 0};
  auto ends = [&](double y0, double y1, double r0, double r1) {
    cap({0, y0 - 0.01, 0}, up, r0 * 0.92);
    cap({0, y1 + 0.01, 0}, down, r1 * 0.92);
  };
  const double side = piece.rfind("Left", 0) == 0 ? -1.0 : 1.0;  // the body's left is -x
  if (piece == "Hips") {
    s.skin.Blob({0, 0.05, 0}, {1.2 * w, 0.72, 0.72 * w}, 0.7);
    for (double x : {-0.7, 0.7}) cap({x, -0.6, 0}, down, 0.42);
  } else if (piece == "LeftThighs" || piece == "RightThighs") {
    s.skin.Tube(0.35, -3.2, 0.56 * w, 0.44 * w, 0.08);
    s.skin.Blob({0, 0, 0}, {0.57 * w, 0.57, 0.57 * w}, 1.0, 12, 8);  // the hip joint, over the hips' cut surface
    ends(0.35, -3.2, 0.56, 0.44);
  } else if (piece == "LeftShin" || piece == "RightShin") {
    s.skin.Tube(0.25, -2.75, 0.45 * w, 0.34 * w, 0.12);  // a calf
    // The knee: round enough to cover the thigh's cut surface however far the leg bends.
    s.skin.Blob({0, 0, 0}, {0.49 * w, 0.49, 0.49 * w}, 1.0, 12, 8);
    ends(0.25, -2.75, 0.45, 0.34);
  } else if (piece == "LeftAnkle" || piece == "RightAnkle") {
    s.skin.Blob({0, -0.12, 0.32}, {0.46, 0.3, 0.84}, 0.6);
    if (!stocky) s.skin.Tube(0.32, -0.08, 0.42, 0.44, 0.0, 1.0, 1.0, 0.02, 12, 2);  // the boot's shaft
    s.skin.Blob({0, 0, 0}, {0.39, 0.39, 0.39}, 1.0, 12, 8);  // the ankle, over the shin's cut surface
    cap({0, 0.17, 0}, up, 0.3);
  } else if (piece == "Belly") {
    if (stocky)
      s.skin.Blob({0, 0.42, 0.14}, {1.22, 0.74, 0.9}, 0.8);  // a round belly
    else
      s.skin.Blob({0, 0.45, 0.02}, {1.04, 0.62, 0.66}, 0.75);
  } else if (piece == "Chest") {
    s.skin.Blob({0, 0.95, 0}, {1.4 * w, 1.45, 0.82 * w}, 0.6, 16, 12, stocky ? 0.06 : 0.14);
    for (double x : {-1.5, 1.5}) cap({x, 2.05, 0}, down, 0.4);
  } else if (piece == "LeftShoulder" || piece == "RightShoulder") {
    s.skin.Tube(0.3, -2.55, 0.5, 0.4, 0.08);
    // The shoulder's cap of muscle, set outward so the cut surface on the body's side stays clear.
    s.skin.Blob({side * 0.16, 0.02, 0}, {0.56, 0.56, 0.56}, 0.9, 12, 8);
    s.skin.Blob({0, 0, 0}, {0.45, 0.45, 0.45}, 1.0, 12, 8);  // the joint, over the chest's cut surface
    ends(0.3, -2.55, 0.47, 0.38);
  } else if (piece == "LeftArm" || piece == "RightArm") {
    s.skin.Tube(0.2, -2.35, 0.41, 0.27, 0.1);                // narrow at the wrist, so the hand covers its end
    s.skin.Blob({0, 0, 0}, {0.42, 0.42, 0.42}, 1.0, 12, 8);  // the elbow, over the upper arm's cut surface
    ends(0.2, -2.35, 0.39, 0.27);
  } else if (piece == "LeftHand" || piece == "RightHand") {
    s.skin.Blob({0, -0.38, 0.04}, {0.42, 0.5, 0.34}, 0.75);                   // a big fist
    s.skin.Blob({-side * 0.34, -0.28, 0.16}, {0.13, 0.25, 0.13}, 1.0, 8, 6);  // the thumb, toward the body
    s.skin.Blob({0, 0, 0}, {0.33, 0.33, 0.33}, 1.0, 12, 8);  // the wrist, over the forearm's cut surface
    cap({0, 0.07, 0}, up, 0.19);  // within the fist's section, so no rim of it shows at the wrist
  } else if (piece == "Neck") {
    s.skin.Tube(0.85, -0.25, 0.42 * w, 0.48 * w);
    cap({0, 0.84, 0}, up, 0.39);
  } else if (piece == "Head") {
    s.skin.Blob({0, 0.98, 0.05}, {0.92, 1.02, 0.9}, 0.85, 18, 12);
    cap({0, -0.07, 0}, down, 0.38);
    // Jaw, nose and ears are part of the skin, so they fade to grey with it; they are large so
    // that the face reads as one at a hundred metres.
    s.skin.Blob({0, 0.55, 0.25}, {0.74, 0.5, 0.68}, 0.8, 14, 8);
    s.skin.Blob({0, 0.82, 1.0}, {0.17, 0.25, 0.2}, 1.0, 10, 8);
    for (double x : {-0.92, 0.92}) s.skin.Blob({x, 0.95, 0}, {0.12, 0.24, 0.17}, 1.0, 8, 6);
    for (double x : {-0.36, 0.36}) s.hair.Blob({x, 1.33, 0.9}, {0.25, 0.07, 0.09}, 1.0, 8, 4);  // brows
    if (stocky) {
      s.hair.Blob({0, 1.2, -0.22}, {0.95, 0.78, 0.8}, 0.85, 18, 10);  // hair back from the brow
      s.hair.Blob({0, 2.02, -0.3}, {0.3, 0.3, 0.3}, 1.0, 10, 6);      // a knot on top
      s.hair.Blob({0, 0.2, 0.58}, {0.7, 0.4, 0.46}, 0.8, 14, 8);      // the beard, under the mouth
      s.hair.Blob({0, 0.66, 0.98}, {0.36, 0.07, 0.09}, 1.0, 10, 4);   // the moustache
    } else {
      s.hair.Blob({0, 1.25, -0.1}, {0.96, 0.8, 0.93}, 0.85, 18, 10);
      s.hat.Blob({0, 1.66, 0}, {1.5, 0.07, 1.45}, 1.0, 18, 4);      // the brim
      s.hat.Blob({0, 1.86, -0.02}, {0.84, 0.34, 0.8}, 0.7, 16, 8);  // the crown
    }
    s.mouth.Blob({0, 0.5, 0.96}, {0.28, 0.07, 0.08}, 1.0, 12, 6);
    // Eyes for the head that flies off (the live head's eyes sit on its bone).
    for (double x : {-0.38, 0.38}) {
      s.eyes.Blob({x, 1.05, 0.9}, {0.225, 0.225, 0.15}, 1.0, 10, 8);
      s.pupils.Blob({x, 1.05, 1.03}, {0.1, 0.1, 0.05}, 1.0, 8, 6);
    }
  }
  return s;
}

/// The band round the waist, in the root bone's space: over the seam of the hips and the belly,
/// with a buckle (or, on the sash, a knot with its ends hanging at the side).
inline shapes::Builder BeltShape(const Kind& k) {
  shapes::Builder b;
  const bool sash = k.name == "Middle";
  const double w = sash ? 1.12 : 1.0;
  b.Tube(0.88, 0.52, 1.02 * w, 1.0 * w, 0.04, 1.0, 0.66, 0.0, 16, 2);
  if (sash) {
    b.Blob({0.9, 0.66, 0.38}, {0.2, 0.2, 0.16}, 1.0, 8, 6);
    b.Blob({0.98, 0.2, 0.38}, {0.12, 0.42, 0.08}, 1.0, 8, 6);
  } else {
    b.Blob({0, 0.7, 0.68}, {0.2, 0.15, 0.06}, 0.6, 8, 6);
  }
  return b;
}

inline std::string MeshPath(const Kind& k, const std::string& piece) {
  return "Prefabs/Enemies/Meshes/" + k.name + "/" + piece;
}

inline Json Collider(const Bone& b, double s) {
  switch (b.shape) {
    case Shape::Box: return Json{{"type", "BoxCollider"}, {"size", J(b.size * s)}, {"center", J(b.center * s)}};
    case Shape::Sphere:
      return Json{{"type", "SphereCollider"}, {"radius", R4(b.size.x * s)}, {"center", J(b.center * s)}};
    case Shape::Capsule:
      return Json{{"type", "CapsuleCollider"},
                  {"radius", R4(b.size.x * s)},
                  {"height", R4(b.size.y * s)},
                  {"direction", 1},
                  {"center", J(b.center * s)}};
  }
  return Json::object();
}

inline Json Joint(const std::string& connected) {
  return Json{{"type", "CharacterJoint"}, {"connectedBody", connected}, {"anchor", J(0, 0, 0)},
              {"axis", J(1, 0, 0)},       {"swingAxis", J(0, 0, 1)},    {"lowTwistLimit", -30},
              {"highTwistLimit", 30},     {"swing1Limit", 45},          {"swing2Limit", 45}};
}

inline Json Look(const std::string& name, const std::string& mesh, const std::string& bone_ref,
                 const std::string& material) {
  return Json{{"name", name},
              {"components", Json::array({Json{{"type", "SkinnedMeshRenderer"},
                                               {"mesh", mesh},
                                               {"rootBone", bone_ref},
                                               {"materials", Json::array({material})}}})}};
}

/// A "BodyMesh" piece: the skin (with the body and the cut material, as the grey-out expects)
/// and, below it, the cut surfaces and the face, which disappear with the piece. `detached`
/// gives a head its own eyes.
inline Json Piece(const Kind& k, const std::string& piece, const std::string& bone_ref, bool detached = false) {
  const auto cloth = k.clothes.find(piece);
  const std::string skin = cloth != k.clothes.end() ? cloth->second : k.body_material;
  const std::string base = MeshPath(k, piece);
  const PieceShape shape = ShapeOf(piece, k);
  Json kids = Json::array();
  if (!shape.cut.empty()) {
    kids.push_back(Look("Cut", base + "Cut", bone_ref, "Materials/GiantCut"));
  }
  if (!shape.hair.empty()) kids.push_back(Look("Hair", base + "Hair", bone_ref, k.hair_material));
  if (!shape.hat.empty()) kids.push_back(Look("Hat", base + "Hat", bone_ref, k.hat_material));
  if (!shape.mouth.empty()) kids.push_back(Look("Mouth", base + "Mouth", bone_ref, "Materials/GiantMouth"));
  if (detached && !shape.eyes.empty()) {
    kids.push_back(Look("Eyes", base + "Eyes", bone_ref, "Materials/GiantEye"));
    kids.push_back(Look("Pupils", base + "Pupils", bone_ref, "Materials/GiantPupil"));
  }
  Json node{{"name", piece},
            {"components", Json::array({Json{{"type", "SkinnedMeshRenderer"},
                                             {"mesh", base},
                                             {"rootBone", bone_ref},
                                             {"materials", Json::array({skin, "Materials/GiantCut"})}}})}};
  if (!kids.empty()) node["children"] = kids;
  return node;
}

/// Every mesh of one piece, by resource path.
inline std::map<std::string, Json> PieceMeshes(const Kind& k, const std::string& piece) {
  const PieceShape shape = ShapeOf(piece, k);
  const std::string base = MeshPath(k, piece);
  std::map<std::string, Json> out;
  out[base] = shape.skin.ToJson(k.scale);
  const std::pair<const char*, const shapes::Builder*> parts[] = {{"Cut", &shape.cut},   {"Hair", &shape.hair},
                                                                  {"Hat", &shape.hat},   {"Mouth", &shape.mouth},
                                                                  {"Eyes", &shape.eyes}, {"Pupils", &shape.pupils}};
  for (const auto& [suffix, b] : parts)
    if (!b->empty()) out[base + suffix] = b->ToJson(k.scale);
  return out;
}

/// Nested bone transforms; `extra(i, node)` adds components and children to bone i's node;
/// `keep(i)` limits the tree to some bones (with their ancestors kept by the caller's choice).
template <class Extra, class Keep>
Json BoneTree(int i, double s, Extra extra, Keep keep) {
  const Bone& b = Bones()[static_cast<std::size_t>(i)];
  Json node{{"name", b.name}, {"position", J(b.offset * s)}};
  extra(i, node);
  Json kids = node.contains("children") ? node["children"] : Json::array();
  for (std::size_t c = 0; c < Bones().size(); ++c)
    if (Bones()[c].parent == i && keep(static_cast<int>(c)))
      kids.push_back(BoneTree(static_cast<int>(c), s, extra, keep));
  if (!kids.empty()) node["children"] = kids;
  return node;
}

/// The component that dresses the giant as a rock thrower when its stage makes it one.
inline Json ThrowerLook(const Kind& k) {
  Json from = Json::array(), to = Json::array();
  for (const auto& [worn, instead] : k.thrower_wears) {
    from.push_back(worn);
    to.push_back(instead);
  }
  return Json{{"type", "ThrowerLook"}, {"from_", from}, {"to_", to}};
}

inline Json GiantTemplate(const Kind& k) {
  const double s = k.scale;
  const std::string live = "Bone/";
  auto all = [](int) { return true; };

  // The physical skeleton: one kinematic part per bone, jointed to its parent's part.
  Json bone_root{
      {"name", "Bone"},
      {"children",
       Json::array({BoneTree(
           0, s,
           [&](int i, Json& node) {
             const Bone& b = Bones()[static_cast<std::size_t>(i)];
             node["tag"] = b.zone;
             Json comps = Json::array();
             comps.push_back(Json{{"type", "Rigidbody"}, {"mass", b.mass * kMassScale}, {"isKinematic", true}});
             comps.push_back(Collider(b, s));
             if (b.parent >= 0) comps.push_back(Joint(live + BonePath(b.parent)));
             comps.push_back(Json{{"type", "PartsController"},
                                  {"blood_eff_", "Effects/Blood." + std::string(b.name)},
                                  {"parts_", "Shadow/Bone/" + BonePath(i)}});
             node["components"] = comps;
             Json kids = Json::array();
             if (std::string_view(b.name) == "spine.005") {
               for (int side : {-1, 1}) {
                 kids.push_back(Json{
                     {"name", side < 0 ? "EyeL" : "EyeR"},
                     {"tag", "Eye"},
                     {"position", J(V3{0.38 * side, 1.05, 0.9} * s)},
                     {"components", Json::array({Json{{"type", "Animator"}, {"controller", "Anim/Giant/Eye"}}})},
                     {"children",
                      Json::array({Json{
                          {"name", "Ball"},
                          {"scale", J(V3{0.45, 0.45, 0.3} * s)},
                          {"components", Json::array({Json{{"type", "MeshRenderer"},
                                                           {"mesh", "Primitives/Sphere"},
                                                           {"materials", Json::array({"Materials/GiantEye"})}}})},
                          {"children",
                           Json::array({Json{
                               {"name", "Pupil"},
                               {"position", J(0, 0, 0.42)},
                               {"scale", J(0.45, 0.45, 0.3)},
                               {"components",
                                Json::array({Json{{"type", "MeshRenderer"},
                                                  {"mesh", "Primitives/Sphere"},
                                                  {"materials", Json::array({"Materials/GiantPupil"})}}})}}})}}})}});
               }
             }
             if (std::string_view(b.name) == "hand.R") {
               kids.push_back(Json{
                   {"name", "RockResource"},
                   {"position", J(V3{0, -0.7, 0.5} * s)},
                   {"children",
                    Json::array({Json{{"template", "Prefabs/Props/Rock"}, {"name", "Rock"}, {"active", false}}})}});
             }
             if (!kids.empty()) node["children"] = kids;
           },
           all)})}};

  Json shadow{{"name", "Shadow"},
              {"components", Json::array({Json{{"type", "Animator"}, {"controller", "Anim/Giant/" + k.name + "Shadow"}},
                                          Json{{"type", "ShadowAnimationEventFunction"}}})},
              {"children", Json::array({Json{{"name", "Bone"},
                                             {"children", Json::array({BoneTree(
                                                              0, s, [](int, Json&) {}, all)})}}})}};

  Json body = Json::array();
  for (std::size_t i = 0; i < Bones().size(); ++i)
    if (*Bones()[i].piece) body.push_back(Piece(k, Bones()[i].piece, live + BonePath(static_cast<int>(i))));
  body.push_back(
      Json{{"name", "Belt"},
           {"components", Json::array({Json{{"type", "SkinnedMeshRenderer"},
                                            {"mesh", MeshPath(k, "Belt")},
                                            {"rootBone", live + BonePath(0)},
                                            {"materials", Json::array({k.belt_material, "Materials/GiantCut"})}}})}});

  // Detached copies: the chain from the root bone to the cut bone (transforms that snap to the
  // live parts) and the limb below it as a small ragdoll of its own.
  Json broken = Json::array();
  for (const game::LimbRow& row : game::LIMB_TABLE) {
    const int top = BoneIndex(row.bone);
    const std::string copy = std::string(row.copy);
    auto keep = [&](int c) { return IsBelow(c, top) || IsBelow(top, c); };
    Json tree = BoneTree(
        0, s,
        [&](int i, Json& node) {
          const Bone& b = Bones()[static_cast<std::size_t>(i)];
          Json comps = Json::array({Json{{"type", "ShadowPartsController"}, {"parts_", live + BonePath(i)}}});
          if (IsBelow(i, top)) {
            node["tag"] = "Untagged";
            comps.push_back(Json{{"type", "Rigidbody"}, {"mass", b.mass * kMassScale}});
            comps.push_back(Collider(b, s));
            if (i != top) comps.push_back(Joint("BrokenParts/" + copy + "/Bone/" + BonePath(b.parent)));
          }
          node["components"] = comps;
        },
        keep);
    Json pieces = Json::array();
    for (std::string_view p : row.hidden)
      if (!p.empty()) {
        const int bi = [&] {
          for (std::size_t i = 0; i < Bones().size(); ++i)
            if (p == Bones()[i].piece) return static_cast<int>(i);
          return -1;
        }();
        pieces.push_back(Piece(k, std::string(p), "BrokenParts/" + copy + "/Bone/" + BonePath(bi), true));
      }
    broken.push_back(
        Json{{"name", copy},
             {"active", false},
             {"children", Json::array({Json{{"name", "Bone"}, {"children", Json::array({tree})}},
                                       Json{{"name", "BodyMesh"}, {"children", pieces}},
                                       // the cut's sound, as the piece comes off
                                       Json{{"name", "CutSound"},
                                            {"components", Json::array({Json{{"type", "AudioSource"},
                                                                             {"clip", "Sounds/Cut"},
                                                                             {"finishWhenDisabled", true}}})}}})}});
  }

  Json upper = Json::array(), under = Json::array();
  for (std::size_t i = 0; i < Bones().size(); ++i) {
    const std::string zone = Bones()[i].zone;
    if (zone == "UpperBody") upper.push_back(live + BonePath(static_cast<int>(i)));
    if (zone == "UnderBody") under.push_back(live + BonePath(static_cast<int>(i)));
  }
  const std::string head = live + BonePath(BoneIndex("spine.005"));

  // Each part's blood burst lives outside the skeleton (a cut part switches off with its
  // children) and starts at the middle of the part's collider; the head has the larger one.
  Json effects = Json::array();
  for (std::size_t i = 0; i < Bones().size(); ++i) {
    const Bone& b = Bones()[i];
    const bool is_head = std::string_view(b.name) == "spine.005";
    effects.push_back(
        Json{{"template", is_head ? "Prefabs/Effects/HeadBlood" : "Prefabs/Effects/Blood"},
             {"name", "Blood." + std::string(b.name)},
             {"overrides",
              Json{{".", Json{{"components", Json{{"EffectBurst", Json{{"anchor", live + BonePath(static_cast<int>(i))},
                                                                       {"anchorOffset", J(b.center * s)}}}}}}}}}});
  }

  return Json{{"name", k.name + "Giant"},
              {"tag", k.tag},
              {"rotation", J(0, 180, 0)},
              {"components", Json::array({Json{{"type", "EnemyController"},
                                               {"head_", head},
                                               {"parts_upper_", upper},
                                               {"parts_under_", under},
                                               {"parts_main_spine_", live + BonePath(0)},
                                               {"parts_head_", head},
                                               {"throw_", false}},
                                          ThrowerLook(k)})},
              {"children", Json::array({bone_root, shadow, Json{{"name", "BodyMesh"}, {"children", body}},
                                        Json{{"name", "BrokenParts"}, {"children", broken}},
                                        Json{{"name", "LookPoint"}, {"position", J(V3{0, 11, 12} * s)}},
                                        Json{{"name", "Effects"}, {"children", effects}}})}};
}

// ---- animation ----

/// A looping or one-shot clip of local Euler angles (and optional local positions) keyed on
/// shadow bones; `keys` maps a bone to (time, angles) pairs.
struct Track {
  // A name from Bones(); Clip expands it to the full path.
  std::string bone;
  std::string property;  // "localEulerAngles" or "localPosition"
  // In ascending time. Position keys hold the full local position, rest offset included.
  std::vector<std::pair<double, V3>> keys;
};

inline Json Clip(double length, bool loop, const std::vector<Track>& tracks, Json events = Json::array()) {
  Json curves = Json::array();
  for (const Track& t : tracks) {
    Json keys = Json::array();
    for (const auto& [time, v] : t.keys) keys.push_back(Json{{"time", R4(time)}, {"value", J(v)}});
    curves.push_back(Json{{"path", "Bone/" + BonePath(BoneIndex(t.bone))}, {"property", t.property}, {"keys", keys}});
  }
  Json c{{"length", length}, {"loop", loop}, {"curves", curves}};
  if (!events.empty()) c["events"] = events;
  return c;
}

/// A swing of `amp` degrees about x with phase `phase` (in cycles), sampled at quarter cycles.
inline std::vector<std::pair<double, V3>> Swing(double length, double amp, double phase, double bias = 0,
                                                double z = 0) {
  std::vector<std::pair<double, V3>> k;
  for (int i = 0; i <= 8; ++i) {
    const double t = length * i / 8.0;
    k.push_back({t, {bias + amp * std::sin(2 * kPi * (i / 8.0 + phase)), 0, z}});
  }
  return k;
}

inline std::vector<std::pair<double, V3>> Hold(V3 v, double length) { return {{0, v}, {length, v}}; }

inline V3 RestPos(const std::string& bone, double s) {
  return Bones()[static_cast<std::size_t>(BoneIndex(bone))].offset * s;
}

inline Json WalkClip(int style, double s) {
  const double L = 1.2;
  const double stride[5] = {25, 35, 22, 18, 28};
  std::vector<Track> t = {
      {"thigh.L", "localEulerAngles", Swing(L, stride[style], 0.0)},
      {"thigh.R", "localEulerAngles", Swing(L, stride[style], 0.5)},
      {"shin.L", "localEulerAngles", Swing(L, 15, 0.25, 15)},
      {"shin.R", "localEulerAngles", Swing(L, 15, 0.75, 15)},
  };
  switch (style) {
    case 0:
      t.push_back({"upper_arm.L", "localEulerAngles", Swing(L, 20, 0.5)});
      t.push_back({"upper_arm.R", "localEulerAngles", Swing(L, 20, 0.0)});
      break;
    case 1:  // arms reaching forward
      t.push_back({"upper_arm.L", "localEulerAngles", Swing(L, 8, 0.5, -80)});
      t.push_back({"upper_arm.R", "localEulerAngles", Swing(L, 8, 0.0, -80)});
      break;
    case 2:  // hunched
      t.push_back({"spine.002", "localEulerAngles", Hold({25, 0, 0}, L)});
      t.push_back({"upper_arm.L", "localEulerAngles", Swing(L, 30, 0.5, -10)});
      t.push_back({"upper_arm.R", "localEulerAngles", Swing(L, 30, 0.0, -10)});
      break;
    case 3:  // swaying
      t.push_back({"spine.002", "localEulerAngles", {{0, {0, 0, -8}}, {L / 2, {0, 0, 8}}, {L, {0, 0, -8}}}});
      t.push_back({"forearm.L", "localEulerAngles", Hold({-40, 0, 0}, L)});
      t.push_back({"forearm.R", "localEulerAngles", Hold({-40, 0, 0}, L)});
      break;
    case 4:  // head bobbing, arms loose
      t.push_back({"spine.004", "localEulerAngles", Swing(L, 12, 0.0, 10)});
      t.push_back({"upper_arm.L", "localEulerAngles", Swing(L, 35, 0.5)});
      t.push_back({"upper_arm.R", "localEulerAngles", Swing(L, 35, 0.0)});
      break;
  }
  const V3 hip = RestPos("spine", s);
  t.push_back({"spine",
               "localPosition",
               {{0, hip},
                {L / 4, {hip.x, hip.y + 0.15 * s, hip.z}},
                {L / 2, hip},
                {3 * L / 4, {hip.x, hip.y + 0.15 * s, hip.z}},
                {L, hip}}});
  return Clip(L, true, t);
}

// Yields both limps, mirrored by lost_right. The remaining thigh swings by 30 degrees, the other
// is held at -20, and the hips tilt 12 degrees to one side or the other and dip by 0.4 * s once
// per cycle.
inline Json LimpClip(bool lost_right, double s) {
  const double L = 1.6;
  const std::string good = lost_right ? "thigh.L" : "thigh.R";
  const std::string bad = lost_right ? "thigh.R" : "thigh.L";
  const V3 hip = RestPos("spine", s);
  return Clip(L, true,
              {{good, "localEulerAngles", Swing(L, 30, 0.0)},
               {bad, "localEulerAngles", Hold({-20, 0, 0}, L)},
               {"spine", "localEulerAngles", Hold({0, 0, lost_right ? 12.0 : -12.0}, L)},
               {"spine", "localPosition", {{0, hip}, {L / 2, {hip.x, hip.y - 0.4 * s, hip.z}}, {L, hip}}},
               {"upper_arm.L", "localEulerAngles", Swing(L, 25, 0.5)},
               {"upper_arm.R", "localEulerAngles", Swing(L, 25, 0.0)}});
}

// Lowers the hips from 6.0 * s to 1.6 * s and pitches the body by 75 degrees at the root. The neck
// turns back by 60, which leaves the head at 15. The upper arms swing between -125 and -55, half a
// cycle apart.
inline Json CrawlClip(double s) {
  const double L = 1.6;
  const V3 hip = RestPos("spine", s);
  const V3 low{hip.x, 1.6 * s, hip.z};
  return Clip(L, true,
              {{"spine", "localPosition", Hold(low, L)},
               {"spine", "localEulerAngles", Hold({75, 0, 0}, L)},
               {"spine.004", "localEulerAngles", Hold({-60, 0, 0}, L)},
               {"upper_arm.L", "localEulerAngles", Swing(L, 35, 0.0, -90)},
               {"upper_arm.R", "localEulerAngles", Swing(L, 35, 0.5, -90)},
               {"forearm.L", "localEulerAngles", Swing(L, 20, 0.25, -20)},
               {"forearm.R", "localEulerAngles", Swing(L, 20, 0.75, -20)}});
}

/// The throw: reach down and pick the rock up (PickUpRock), wind up over the head, release
/// (ThrowRock) and come back to the walk's rest pose.
inline Json ThrowClip() {
  const double L = 2.2;
  Json events =
      Json::array({Json{{"time", 0.5}, {"function", "PickUpRock"}}, Json{{"time", 1.4}, {"function", "ThrowRock"}}});
  return Clip(
      L, false,
      {{"spine.002",
        "localEulerAngles",
        {{0, {0, 0, 0}}, {0.5, {40, 0, 0}}, {1.1, {-15, 0, 0}}, {1.4, {25, 0, 0}}, {L, {0, 0, 0}}}},
       {"upper_arm.R",
        "localEulerAngles",
        {{0, {0, 0, 0}}, {0.5, {-40, 0, 0}}, {1.1, {-170, 0, 0}}, {1.4, {-70, 0, 0}}, {L, {0, 0, 0}}}},
       {"forearm.R",
        "localEulerAngles",
        {{0, {0, 0, 0}}, {0.5, {-10, 0, 0}}, {1.1, {-60, 0, 0}}, {1.4, {-5, 0, 0}}, {L, {0, 0, 0}}}},
       {"thigh.L", "localEulerAngles", {{0, {0, 0, 0}}, {1.1, {-20, 0, 0}}, {1.4, {-30, 0, 0}}, {L, {0, 0, 0}}}},
       {"thigh.R", "localEulerAngles", {{0, {0, 0, 0}}, {1.1, {15, 0, 0}}, {L, {0, 0, 0}}}}},
      events);
}

inline Json ShadowController(const Kind& k) {
  const std::string dir = "Anim/Giant/" + k.name + "/";
  auto trig = [](const char* p) { return Json::array({Json{{"parameter", p}}}); };
  auto to_throw = [&](const char* throw_state) { return Json{{"to", throw_state}, {"conditions", trig("ThrowRock")}}; };
  Json states = Json::array();
  for (int w = 0; w < 5; ++w) {
    Json tr = Json::array();
    for (int o = 0; o < 5; ++o)
      if (o != w)
        tr.push_back(
            Json{{"to", "Walk" + std::to_string(o)},
                 {"conditions", Json::array({Json{{"parameter", "WalkType"}, {"mode", "equals"}, {"value", o}}})}});
    tr.push_back(to_throw("Throw"));
    states.push_back(Json{{"name", "Walk" + std::to_string(w)},
                          {"clip", dir + "Walk" + std::to_string(w)},
                          {"speedParameter", "Speed"},
                          {"transitions", tr}});
  }
  states.push_back(
      Json{{"name", "Throw"},
           {"clip", dir + "Throw"},
           {"transitions", Json::array({Json{{"to", "Walk0"}, {"hasExitTime", true}, {"exitTime", 1.0}}})}});
  for (const char* limp : {"LostRightLeg", "LostLeftLeg"}) {
    const std::string throw_state = std::string("Throw") + limp;
    states.push_back(Json{{"name", limp},
                          {"clip", dir + limp},
                          {"speedParameter", "Speed"},
                          {"transitions", Json::array({to_throw(throw_state.c_str())})}});
    states.push_back(
        Json{{"name", throw_state},
             {"clip", dir + "Throw"},
             {"transitions", Json::array({Json{{"to", limp}, {"hasExitTime", true}, {"exitTime", 1.0}}})}});
  }
  states.push_back(Json{{"name", "Crawl"}, {"clip", dir + "Crawl"}, {"speedParameter", "Speed"}});
  Json any = Json::array();
  for (const char* t : {"Crawl", "LostRightLeg", "LostLeftLeg"})
    any.push_back(Json{{"to", t}, {"conditions", trig(t)}, {"canTransitionToSelf", false}});
  return Json{
      {"parameters",
       Json::array({Json{{"name", "WalkType"}, {"type", "int"}, {"default", 0}},
                    Json{{"name", "Speed"}, {"type", "float"}, {"default", 1}},
                    Json{{"name", "ThrowRock"}, {"type", "trigger"}}, Json{{"name", "Crawl"}, {"type", "trigger"}},
                    Json{{"name", "LostRightLeg"}, {"type", "trigger"}},
                    Json{{"name", "LostLeftLeg"}, {"type", "trigger"}}})},
      {"layers",
       Json::array({Json{
           {"name", "Base Layer"}, {"defaultState", "Walk0"}, {"states", states}, {"anyStateTransitions", any}}})}};
}

inline Json EyeController() {
  return Json{
      {"parameters", Json::array({Json{{"name", "Damage"}, {"type", "trigger"}}})},
      {"layers",
       Json::array({Json{
           {"name", "Base Layer"},
           {"defaultState", "Idle"},
           {"states",
            Json::array({Json{{"name", "Idle"}, {"clip", nullptr}},
                         Json{{"name", "Damage"},
                              {"clip", "Anim/Giant/EyeDamage"},
                              {"transitions",
                               Json::array({Json{{"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1.0}}})}}})},
           {"anyStateTransitions",
            Json::array({Json{{"to", "Damage"}, {"conditions", Json::array({Json{{"parameter", "Damage"}}})}}})}}})}};
}

inline Json EyeDamageClip() {
  // The eye's "Ball" swells and settles back; the eye itself keeps its own (randomised) scale.
  return Json{
      {"length", 0.4},
      {"loop", false},
      {"curves", Json::array({Json{{"path", "Ball"},
                                   {"property", "localScale"},
                                   {"keys", Json::array({Json{{"time", 0}, {"value", J(0.45, 0.45, 0.3)}},
                                                         Json{{"time", 0.1}, {"value", J(0.8, 0.8, 0.4)}},
                                                         Json{{"time", 0.4}, {"value", J(0.45, 0.45, 0.3)}}})}}})}};
}

// ---- the background giant: its own skeleton naming, decorative only: no eyes, and tinted
// towards the distance, so it never reads as one of the enemies ----

inline const char* kBackgroundRoot = "Humanoid.16 (metarig).003";

inline Json BackgroundGiant() {
  const double s = 3.0;
  struct B {
    const char* name;
    const char* parent;
    V3 offset;
    V3 box;
    V3 center;
  };
  const std::vector<B> bones = {
      {"spine", "", {0, 6.0, 0}, {2.4, 1.4, 1.4}, {0, 0.1, 0}},
      {"thigh.L", "spine", {-0.7, -0.3, 0}, {0.95, 3.0, 0.95}, {0, -1.5, 0}},
      {"shin.L", "thigh.L", {0, -3.0, 0}, {0.8, 2.8, 0.8}, {0, -1.4, 0}},
      {"thigh.R", "spine", {0.7, -0.3, 0}, {0.95, 3.0, 0.95}, {0, -1.5, 0}},
      {"shin.R", "thigh.R", {0, -3.0, 0}, {0.8, 2.8, 0.8}, {0, -1.4, 0}},
      {"spine.001", "spine", {0, 0.8, 0}, {2.2, 1.0, 1.3}, {0, 0.4, 0}},
      {"spine.002", "spine.001", {0, 1.0, 0}, {2.8, 2.8, 1.6}, {0, 0.9, 0}},
      {"spine.003", "spine.002", {0, 1.6, 0}, {0, 0, 0}, {0, 0, 0}},
      {"upper_arm.L", "spine.003", {-1.5, 0.5, 0}, {0.8, 2.4, 0.8}, {0, -1.2, 0}},
      {"forearm.L", "upper_arm.L", {0, -2.4, 0}, {0.7, 2.6, 0.7}, {0, -1.3, 0}},
      {"upper_arm.R", "spine.003", {1.5, 0.5, 0}, {0.8, 2.4, 0.8}, {0, -1.2, 0}},
      {"forearm.R", "upper_arm.R", {0, -2.4, 0}, {0.7, 2.6, 0.7}, {0, -1.3, 0}},
      {"spine.004", "spine.003", {0, 0.5, 0}, {0.8, 0.5, 0.8}, {0, 0.2, 0}},
      {"spine.005", "spine.004", {0, 0.3, 0}, {0, 0, 0}, {0, 0, 0}},
      {"spine.006", "spine.005", {0, 0.2, 0}, {1.9, 2.0, 1.8}, {0, 0.95, 0.05}},
  };
  auto path = [&](const std::string& name) {
    std::string p = name;
    for (std::string cur = name;;) {
      const B* b = nullptr;
      for (const B& x : bones)
        if (cur == x.name) b = &x;
      if (!b || !*b->parent) break;
      p = std::string(b->parent) + "/" + p;
      cur = b->parent;
    }
    return std::string(kBackgroundRoot) + "/" + p;
  };
  std::function<Json(const B&)> tree = [&](const B& b) {
    Json node{{"name", b.name}, {"position", J(b.offset * s)}};
    Json kids = Json::array();
    for (const B& c : bones)
      if (std::string_view(c.parent) == b.name) kids.push_back(tree(c));
    if (!kids.empty()) node["children"] = kids;
    return node;
  };
  Json body = Json::array();
  for (const B& b : bones)
    if (b.box.x > 0)
      body.push_back(
          Json{{"name", b.name},
               {"components",
                Json::array({Json{{"type", "SkinnedMeshRenderer"},
                                  {"mesh", std::string("Prefabs/Enemies/Meshes/Background/") + b.name},
                                  {"rootBone", path(b.name)},
                                  {"materials", Json::array({"Materials/GiantBackground", "Materials/GiantCut"})}}})}});
  return Json{{"name", "BackgroundGiant"},
              {"rotation", J(0, 180, 0)},
              {"components", Json::array({Json{{"type", "Animator"}, {"controller", "Anim/Giant/Background"}},
                                          Json{{"type", "GrandeEnemyController"}}})},
              {"children", Json::array({Json{{"name", kBackgroundRoot}, {"children", Json::array({tree(bones[0])})}},
                                        Json{{"name", "BodyMesh"}, {"children", body}},
                                        Json{{"name", "LookPoint"}, {"position", J(V3{0, 11, 12} * s)}}})}};
}

/// The small enemies' figure in their body's space (the body's collider spans y -1 to 1, the
/// head sphere sits at y 0.9): a tunic with arms, legs in trousers with shoes, hands and hair.
/// Each is one rigid piece that moves with the body.
inline std::map<std::string, Json> SmallMeshes() {
  using shapes::P;
  shapes::Builder clothes, legs, hands, hair;
  clothes.Blob({0, 0.02, 0}, {0.36, 0.42, 0.27}, 0.7, 14, 10, 0.12);
  for (double x : {-0.45, 0.45}) {
    const int m = clothes.Mark();
    clothes.Tube(0.36, -0.3, 0.12, 0.09, 0.05, 1.0, 1.0, 0.0, 10, 4);
    clothes.Move(m, {x, 0, 0});
    hands.Blob({x, -0.37, 0.02}, {0.1, 0.11, 0.09}, 1.0, 10, 8);
  }
  for (double x : {-0.17, 0.17}) {
    const int m = legs.Mark();
    legs.Tube(-0.3, -0.92, 0.14, 0.11, 0.04, 1.0, 1.0, 0.0, 10, 4);
    legs.Move(m, {x, 0, 0});
    legs.Blob({x, -0.95, 0.07}, {0.13, 0.08, 0.2}, 0.7, 10, 6);
  }
  hands.Tube(0.55, 0.38, 0.13, 0.15, 0.0, 1.0, 1.0, 0.0, 10, 2);  // the neck
  hair.Blob({0, 1.06, -0.05}, {0.53, 0.4, 0.53}, 0.9, 14, 8);
  // The walker's belt; the archer's hood (behind the face, with a point), cloak and quiver.
  shapes::Builder belt, hood, quiver;
  belt.Tube(-0.14, -0.28, 0.39, 0.39, 0.0, 1.0, 0.78, 0.0, 14, 1);
  belt.Blob({0, -0.21, 0.31}, {0.08, 0.06, 0.03}, 0.6, 8, 4);
  hood.Blob({0, 1.0, -0.26}, {0.58, 0.6, 0.44}, 0.9, 14, 8);
  hood.Blob({0, 1.42, -0.5}, {0.17, 0.24, 0.17}, 1.0, 8, 6);
  hood.Blob({0, 0.08, -0.28}, {0.4, 0.5, 0.07}, 0.8, 12, 6);  // the cloak down the back
  {
    const int m = quiver.Mark();
    quiver.Tube(0.62, -0.12, 0.1, 0.09, 0.0, 1.0, 1.0, 0.0, 10, 2);
    quiver.Move(m, {0.2, 0, -0.4});
    for (double x : {0.15, 0.25}) quiver.Blob({x, 0.72, -0.4}, {0.04, 0.12, 0.07}, 1.0, 6, 4);  // fletching
  }
  const std::string dir = "Prefabs/Enemies/Meshes/Small/";
  return {{dir + "Clothes", clothes.ToJson(1.0)}, {dir + "Legs", legs.ToJson(1.0)}, {dir + "Hands", hands.ToJson(1.0)},
          {dir + "Hair", hair.ToJson(1.0)},       {dir + "Belt", belt.ToJson(1.0)}, {dir + "Hood", hood.ToJson(1.0)},
          {dir + "Quiver", quiver.ToJson(1.0)}};
}

inline std::map<std::string, Json> BackgroundMeshes() {
  // Rounded pieces of the template's sizes, scaled like its skeleton.
  std::map<std::string, Json> out;
  const double s = 3.0;
  const std::vector<std::tuple<const char*, V3, V3>> boxes = {
      {"spine", {2.4, 1.4, 1.4}, {0, 0.1, 0}},         {"thigh.L", {0.95, 3.0, 0.95}, {0, -1.5, 0}},
      {"shin.L", {0.8, 2.8, 0.8}, {0, -1.4, 0}},       {"thigh.R", {0.95, 3.0, 0.95}, {0, -1.5, 0}},
      {"shin.R", {0.8, 2.8, 0.8}, {0, -1.4, 0}},       {"spine.001", {2.2, 1.0, 1.3}, {0, 0.4, 0}},
      {"spine.002", {2.8, 2.8, 1.6}, {0, 0.9, 0}},     {"upper_arm.L", {0.8, 2.4, 0.8}, {0, -1.2, 0}},
      {"forearm.L", {0.7, 2.6, 0.7}, {0, -1.3, 0}},    {"upper_arm.R", {0.8, 2.4, 0.8}, {0, -1.2, 0}},
      {"forearm.R", {0.7, 2.6, 0.7}, {0, -1.3, 0}},    {"spine.004", {0.8, 0.5, 0.8}, {0, 0.2, 0}},
      {"spine.006", {1.9, 2.0, 1.8}, {0, 0.95, 0.05}},
  };
  for (const auto& [n, size, c] : boxes) {
    shapes::Builder b;
    b.Blob({c.x, c.y, c.z}, {size.x * 0.5, size.y * 0.5, size.z * 0.5}, 0.8, 12, 8);
    out[std::string("Prefabs/Enemies/Meshes/Background/") + n] = b.ToJson(s);
  }
  return out;
}

inline Json BackgroundController() {
  return Json{{"parameters", Json::array({Json{{"name", "Speed"}, {"type", "float"}, {"default", 1}}})},
              {"layers", Json::array({Json{{"name", "Base Layer"},
                                           {"states", Json::array({Json{{"name", "Walk"},
                                                                        {"clip", "Anim/Giant/BackgroundWalk"},
                                                                        {"speedParameter", "Speed"}}})}}})}};
}

// Clip does not fit here, because it takes its paths from Bones() and starts them at Bone/. These
// are spelled out for the background skeleton and start at the template's root, which holds the
// Animator. A renamed bone there must be renamed here too.
inline Json BackgroundWalkClip() {
  const double L = 2.0;
  const std::string r = std::string(kBackgroundRoot) + "/spine/";
  auto curve = [&](const std::string& p, std::vector<std::pair<double, V3>> keys) {
    Json k = Json::array();
    for (const auto& [t, v] : keys) k.push_back(Json{{"time", R4(t)}, {"value", J(v)}});
    return Json{{"path", r + p}, {"property", "localEulerAngles"}, {"keys", k}};
  };
  return Json{{"length", L},
              {"loop", true},
              {"curves", Json::array({curve("thigh.L", Swing(L, 20, 0.0)), curve("thigh.R", Swing(L, 20, 0.5)),
                                      curve("spine.001/spine.002/spine.003/upper_arm.L", Swing(L, 15, 0.5)),
                                      curve("spine.001/spine.002/spine.003/upper_arm.R", Swing(L, 15, 0.0))})}};
}

inline Json Material(double r, double g, double b, double shine) {
  return Json{{"shader", "Standard"},
              {"colors", Json{{"_Color", Json::array({r, g, b, 1.0})}}},
              {"floats", Json{{"_ShnIntense", shine}}}};
}

/// Every generated file: resource path (without ".json") → content.
inline std::map<std::string, Json> Generate() {
  std::map<std::string, Json> out;
  for (const Kind& k : Kinds()) {
    out["Prefabs/Enemies/" + k.name + "Giant"] = GiantTemplate(k);
    out["Anim/Giant/" + k.name + "Shadow"] = ShadowController(k);
    const std::string dir = "Anim/Giant/" + k.name + "/";
    for (int w = 0; w < 5; ++w) out[dir + "Walk" + std::to_string(w)] = WalkClip(w, k.scale);
    out[dir + "LostRightLeg"] = LimpClip(true, k.scale);
    out[dir + "LostLeftLeg"] = LimpClip(false, k.scale);
    out[dir + "Crawl"] = CrawlClip(k.scale);
    out[dir + "Throw"] = ThrowClip();
    for (const Bone& b : Bones())
      if (*b.piece)
        for (auto& [path, mesh] : PieceMeshes(k, b.piece)) out[path] = mesh;
    out[MeshPath(k, "Belt")] = BeltShape(k).ToJson(k.scale);
  }
  out["Anim/Giant/Eye"] = EyeController();
  out["Anim/Giant/EyeDamage"] = EyeDamageClip();
  out["Prefabs/Enemies/BackgroundGiant"] = BackgroundGiant();
  out["Anim/Giant/Background"] = BackgroundController();
  out["Anim/Giant/BackgroundWalk"] = BackgroundWalkClip();
  for (auto& [p, m] : BackgroundMeshes()) out[p] = m;
  for (auto& [p, m] : SmallMeshes()) out[p] = m;
  // The palette: each kind its own colour, all of them well away from the grey of the dead
  // (0.5, 0.5, 0.5): the tall giant mustard over navy, the middle giant violet with gold, the
  // walkers red, the archers forest green, the rock throwers raspberry, the background giant the
  // pale blue of the distance.
  out["Materials/SmallTrousers"] = Material(0.24, 0.22, 0.3, 0.2);
  out["Materials/SmallHair"] = Material(0.28, 0.18, 0.1, 0.3);
  out["Materials/SmallSkin"] = Material(0.95, 0.74, 0.58, 0.5);
  out["Materials/SmallWalkerShirt"] = Material(0.86, 0.16, 0.14, 0.4);
  out["Materials/SmallBelt"] = Material(0.2, 0.13, 0.08, 0.4);
  out["Materials/SmallArcherCloak"] = Material(0.14, 0.42, 0.2, 0.3);
  out["Materials/GiantBody"] = Material(0.88, 0.66, 0.54, 0.5);
  out["Materials/GiantMiddleBody"] = Material(0.62, 0.43, 0.31, 0.5);
  out["Materials/GiantTallShirt"] = Material(0.9, 0.68, 0.2, 0.3);
  out["Materials/GiantTallTrousers"] = Material(0.17, 0.22, 0.42, 0.2);
  out["Materials/GiantTallBoots"] = Material(0.26, 0.16, 0.1, 0.5);
  out["Materials/GiantTallBelt"] = Material(0.3, 0.17, 0.08, 0.5);
  out["Materials/GiantTallHat"] = Material(0.42, 0.27, 0.14, 0.3);
  out["Materials/GiantTallHair"] = Material(0.36, 0.22, 0.12, 0.3);
  out["Materials/GiantMiddleTunic"] = Material(0.46, 0.24, 0.62, 0.3);
  out["Materials/GiantMiddleSash"] = Material(0.95, 0.76, 0.2, 0.6);
  out["Materials/GiantMiddleShorts"] = Material(0.36, 0.3, 0.22, 0.2);
  out["Materials/GiantMiddleSandals"] = Material(0.42, 0.3, 0.18, 0.3);
  out["Materials/GiantMiddleHair"] = Material(0.12, 0.1, 0.09, 0.4);
  out["Materials/GiantThrowerShirt"] = Material(0.88, 0.3, 0.56, 0.3);
  out["Materials/GiantBackground"] = Json{{"shader", "Standard"},
                                          {"colors", Json{{"_Color", Json::array({0.68, 0.8, 0.9, 1.0})}}},
                                          {"floats", Json{{"_ShnIntense", 0.0}, {"_Rim", 0.0}, {"_Outline", 0.0}}}};
  out["Materials/GiantCut"] = Material(0.8, 0.26, 0.24, 0.7);
  out["Materials/GiantMouth"] = Material(0.45, 0.12, 0.12, 0.3);
  out["Materials/GiantEye"] = Material(0.95, 0.95, 0.9, 0.9);
  out["Materials/GiantPupil"] = Material(0.08, 0.07, 0.06, 0.9);
  out["Materials/GiantRock"] = Material(0.45, 0.42, 0.38, 0.1);
  return out;
}

/// The text written for one file: one-space indentation and a final newline.
inline std::string Text(const Json& j) { return j.dump(1) + "\n"; }

}  // namespace giantgen
