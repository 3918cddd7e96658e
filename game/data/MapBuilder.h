#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "game/data/MapData.h"

namespace game {

class MapControll;
class GameView;

/// Places copies of a map's source objects at the cells of a sheet: cell (column c, row v) is at
/// local (object_space_ x c, -object_space_ x v, 0) under the controller's "Clones".
class MapBuilder : public engine::Behaviour {
 public:
  enum class DIR : std::int32_t { NONE = 0, LEFT = 1, RIGHT = 2, UP = 3, DOWN = 4 };
  struct GRID_ITEM_COURCE {
    DIR dir_in = DIR::NONE;
    DIR dir_out = DIR::NONE;
    engine::Vector3 center_pos;
  };
  struct GRID_ITEM {
    std::vector<GRID_ITEM_COURCE> cource_list;
  };
  struct GRID_POS {
    std::int32_t h = 0;
    std::int32_t v = 0;
  };

  static void Describe(engine::TypeBuilder<MapBuilder>& b) { b.Field("object_space_", &MapBuilder::object_space_); }

  /// Finds the own MapControll, (re)fills the own MapObjectSetting, and the MapData on
  /// "SystemCore"/"MapData". Runs on every ClearAll.
  void Init();
  /// Init; forgets the start and goal cells; empties the grid and the point lists.
  void ClearAll();
  /// Builds the named sheet. An unknown sheet (or a missing MapData or controller) logs an error
  /// and builds nothing.
  void Create(const std::string& map_name);
  engine::Vector3 CalcPos(int c, int v) const;

  engine::Transform* GetBuildingCameraPosition() const { return building_camera_position.get(); }
  engine::Transform* GetBuildingCameraPosition2() const { return building_camera_position2.get(); }
  void SetGameView(GameView* view);
  GameView* game_view() const;

  const std::optional<MapData::CellInfo>& cell_start() const { return cell_start_; }
  const std::optional<MapData::CellInfo>& cell_goal() const { return cell_goal_; }
  const std::vector<std::vector<GRID_ITEM>>& map_grid_data() const { return map_grid_data_; }

  // The vocabulary of course cells.
  static DIR CheckDirStr(const std::string& s);
  static int DirH(DIR dir);
  static int DirV(DIR dir);
  engine::Quaternion GetStraightDirRot(DIR dir) const;
  engine::Quaternion GetCurveDirRot(DIR dir_in, DIR dir_out) const;

  engine::Ref<engine::Transform> building_camera_position;
  engine::Ref<engine::Transform> building_camera_position2;
  std::map<std::string, std::vector<GRID_POS>> gridpos_list;
  std::map<std::string, std::vector<engine::Vector3>> dpos_list;
  engine::Vector3 vy{0, 1, 0};

 private:
  void Place(engine::Transform* source, const MapData::CellInfo& cell);

  float object_space_ = 1.0f;
  engine::Ref<MapControll> map_controll_;
  engine::Ref<MapData> map_data_;
  std::optional<MapData::CellInfo> cell_start_;
  std::optional<MapData::CellInfo> cell_goal_;
  engine::Ref<GameView> game_view_;
  std::vector<std::vector<GRID_ITEM>> map_grid_data_;
  bool isinit_ = false;
};

}  // namespace game
