#pragma once
#include <array>
#include <string_view>

namespace game {

/// Which loss flag of an enemy a cut limb sets.
enum class LimbFlag { None, LostLeftLeg, LostRightLeg, LostRightArm };

/// One cuttable bone of a giant: the visible pieces under "BodyMesh" that disappear with it, the
/// ready-made detached copy under "BrokenParts" and the path (from "BrokenParts") of the copy's
/// rigid body that takes the bullet's push. The enemy templates must carry every name listed.
struct LimbRow {
  std::string_view bone;
  LimbFlag flag;
  std::array<std::string_view, 3> hidden;  // unused slots are empty
  std::string_view copy;
  std::string_view push_path;
};

inline constexpr std::array<LimbRow, 13> LIMB_TABLE{{
    {"foot.L",
     LimbFlag::LostLeftLeg,
     {"LeftAnkle", "", ""},
     "LeftAnkleShadow",
     "LeftAnkleShadow/Bone/spine/thigh.L/shin.L/foot.L"},
    {"shin.L",
     LimbFlag::LostLeftLeg,
     {"LeftShin", "LeftAnkle", ""},
     "LeftShinShadow",
     "LeftShinShadow/Bone/spine/thigh.L/shin.L"},
    {"thigh.L",
     LimbFlag::LostLeftLeg,
     {"LeftThighs", "LeftShin", "LeftAnkle"},
     "LeftThighsShadow",
     "LeftThighsShadow/Bone/spine/thigh.L"},
    {"foot.R",
     LimbFlag::LostRightLeg,
     {"RightAnkle", "", ""},
     "RightAnkleShadow",
     "RightAnkleShadow/Bone/spine/thigh.R/shin.R/foot.R"},
    {"shin.R",
     LimbFlag::LostRightLeg,
     {"RightShin", "RightAnkle", ""},
     "RightShinShadow",
     "RightShinShadow/Bone/spine/thigh.R/shin.R"},
    {"thigh.R",
     LimbFlag::LostRightLeg,
     {"RightThighs", "RightShin", "RightAnkle"},
     "RightThighsShadow",
     "RightThighsShadow/Bone/spine/thigh.R"},
    {"hand.L",
     LimbFlag::None,
     {"LeftHand", "", ""},
     "LeftHandShadow",
     "LeftHandShadow/Bone/spine/spine.001/spine.002/spine.003/shoulder.L/upper_arm.L/forearm.L/hand.L"},
    {"forearm.L",
     LimbFlag::None,
     {"LeftArm", "LeftHand", ""},
     "LeftArmShadow",
     "LeftArmShadow/Bone/spine/spine.001/spine.002/spine.003/shoulder.L/upper_arm.L/forearm.L"},
    {"upper_arm.L",
     LimbFlag::None,
     {"LeftShoulder", "LeftArm", "LeftHand"},
     "LeftShoulderShadow",
     "LeftShoulderShadow/Bone/spine/spine.001/spine.002/spine.003/shoulder.L/upper_arm.L"},
    {"hand.R",
     LimbFlag::LostRightArm,
     {"RightHand", "", ""},
     "RightHandShadow",
     "RightHandShadow/Bone/spine/spine.001/spine.002/spine.003/shoulder.R/upper_arm.R/forearm.R/hand.R"},
    {"forearm.R",
     LimbFlag::LostRightArm,
     {"RightArm", "RightHand", ""},
     "RightArmShadow",
     "RightArmShadow/Bone/spine/spine.001/spine.002/spine.003/shoulder.R/upper_arm.R/forearm.R"},
    {"upper_arm.R",
     LimbFlag::LostRightArm,
     {"RightShoulder", "RightArm", "RightHand"},
     "RightShoulderShadow",
     "RightShoulderShadow/Bone/spine/spine.001/spine.002/spine.003/shoulder.R/upper_arm.R"},
    {"spine.005",
     LimbFlag::None,
     {"Head", "", ""},
     "HeadShadow",
     "HeadShadow/Bone/spine/spine.001/spine.002/spine.003/spine.004/spine.005"},
}};

/// The row for a bone name, or null for bones that cut nothing (the trunk, the shoulders).
inline const LimbRow* FindLimb(std::string_view bone) {
  for (const LimbRow& r : LIMB_TABLE)
    if (r.bone == bone) return &r;
  return nullptr;
}

}  // namespace game
