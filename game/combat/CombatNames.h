#pragma once

// Object paths and material keys that more than one part of the stage and the combat rely on:
// the contract with the templates under assets/, kept in one place.
namespace game::names {

/// Under the stage session's object.
inline constexpr const char* kStageController = "Size/StageController";
inline constexpr const char* kCameraRig = "Size/Camera";
/// Under the camera rig: the object carrying the main camera.
inline constexpr const char* kRigMainCamera = "Center/Rot/Zoom/MainCamera";

/// The stage session's object, found by name.
inline constexpr const char* kGameView = "GameView";

/// Under a stage template: the player, the enemies' holder, the area giants throw from.
inline constexpr const char* kStagePlayer = "Player";
inline constexpr const char* kStageEnemies = "Enemies";
inline constexpr const char* kRockArea = "RockArea";

/// Under a rock: the intact stone and its fragments.
inline constexpr const char* kRockIntact = "Rot/Dammy";
inline constexpr const char* kRockDebris = "Rot/Debris";

/// Under a giant (and under each of its detached limbs): the skeleton root, which settles on death.
inline constexpr const char* kSkeleton = "Bone";

/// Under an enemy: what its head turns toward, and its visible mesh (greyed out on death).
inline constexpr const char* kLookPoint = "LookPoint";
inline constexpr const char* kBodyMesh = "BodyMesh";
/// Under the player: where enemies aim what they throw or shoot.
inline constexpr const char* kThrowPoint = "ThrowPoint";

/// Material keys of the characters' shader: the base colour and the highlight strength.
inline constexpr const char* kColor = "_Color";
inline constexpr const char* kShineIntensity = "_ShnIntense";

}  // namespace game::names
