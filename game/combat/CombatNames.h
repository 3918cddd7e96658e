#pragma once

// Object paths and material keys that more than one part of the stage and the combat rely on:
// the contract with the templates under assets/, kept in one place.
namespace game::names {

/// Under the stage session's object.
inline constexpr const char* STAGE_CONTROLLER = "Size/StageController";
inline constexpr const char* CAMERA_RIG = "Size/Camera";
/// Under the camera rig: the object carrying the main camera.
inline constexpr const char* RIG_MAIN_CAMERA = "Center/Rot/Zoom/MainCamera";

/// The stage session's object, found by name.
inline constexpr const char* GAME_VIEW = "GameView";

/// Under a stage template: the player, the enemies' holder, the area giants throw from.
inline constexpr const char* STAGE_PLAYER = "Player";
inline constexpr const char* STAGE_ENEMIES = "Enemies";
inline constexpr const char* ROCK_AREA = "RockArea";

/// Under a rock: the intact stone and its fragments.
inline constexpr const char* ROCK_INTACT = "Rot/Dammy";
inline constexpr const char* ROCK_DEBRIS = "Rot/Debris";

/// Under a giant (and under each of its detached limbs): the skeleton root, which settles on death.
inline constexpr const char* SKELETON = "Bone";

/// Under an enemy: what its head turns toward, and its visible mesh (greyed out on death).
inline constexpr const char* LOOK_POINT = "LookPoint";
inline constexpr const char* BODY_MESH = "BodyMesh";
/// Under the player: where enemies aim what they throw or shoot.
inline constexpr const char* THROW_POINT = "ThrowPoint";

/// Material keys of the characters' shader: the base colour and the highlight strength.
inline constexpr const char* COLOR = "_Color";
inline constexpr const char* SHINE_INTENSITY = "_ShnIntense";

}  // namespace game::names
