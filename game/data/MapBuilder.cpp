/*
 * Turns a named sheet of cells into placed copies of source objects, and hands prepared point
 * lists to the controller as paths. Data runs from MapData's sheet through the MapObjectSetting
 * table to the controller's containers. ClearAll empties dpos_list, so point lists have to be
 * filled after it and before Create. The direction helpers work apart from this and change no
 * state.
 */
#include "game/data/MapBuilder.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/data/KeyFrameList.h"
#include "game/data/MapControll.h"
#include "game/data/MapObjectSetting.h"
#include "game/shell/GlobalObject.h"
#include "game/stage/GameView.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void MapBuilder::Init() {
  isinit_ = true;
  map_controll_ = GetComponent<MapControll>();
  if (auto* setting = GetComponent<MapObjectSetting>()) setting->Init();
  // Cleared first, so that a repeated Init doesn't keep an old MapData when the lookup below
  // fails.
  map_data_ = nullptr;
  if (GlobalObject* core = GlobalObject::GetInstance("SystemCore"))
    if (engine::Transform* t = core->transform()->Find("MapData"))
      map_data_ = t->game_object()->GetComponent<MapData>();
}

void MapBuilder::ClearAll() {
  Init();
  cell_start_.reset();
  cell_goal_.reset();
  map_grid_data_.clear();
  gridpos_list.clear();
  dpos_list.clear();
}

// Rows count downwards, hence the minus sign: with object_space_ 2, column 3 and row 4 give (6,
// -8, 0).
Vector3 MapBuilder::CalcPos(int c, int v) const {
  return {object_space_ * static_cast<float>(c), -object_space_ * static_cast<float>(v), 0.0f};
}

void MapBuilder::Place(engine::Transform* source, const MapData::CellInfo& cell) {
  auto copy = engine::Instantiate(*source->game_object(), map_controll_->clones());
  if (copy) copy->transform()->set_local_position(CalcPos(cell.column, cell.verce));
}

void MapBuilder::Create(const std::string& map_name) {
  building_camera_position = nullptr;
  building_camera_position2 = nullptr;
  if (!isinit_) Init();
  const MapData::SheetInfo* sheet = map_data_ ? map_data_->GetSheetInfo(map_name) : nullptr;
  if (!sheet || !map_controll_) {
    engine::Log::Error("MapBuilder.Create: no sheet \"" + map_name + "\"" +
                       (map_data_ ? "" : " (no MapData on SystemCore/MapData)") +
                       (map_controll_ ? "" : " (no MapControll)"));
    return;
  }
  // Has to come before sources() and clones() are read, since the controller finds its containers
  // here; on later calls it returns at once.
  map_controll_->Init();

  // Clamped before the cast, as a negative count would become a huge unsigned size.
  const auto rows = static_cast<std::size_t>(std::max(sheet->ver_count_, 0));
  const auto cols = static_cast<std::size_t>(std::max(sheet->cols_count_, 0));
  map_grid_data_.assign(rows, std::vector<GRID_ITEM>(cols));

  // Either start marker will do; the first one in the sheet's cell order is taken.
  cell_start_ = sheet->FindCell("S→", "S←");
  cell_goal_ = sheet->FindCell("G");

  engine::Transform* sources = map_controll_->sources();
  auto* setting = GetComponent<MapObjectSetting>();
  if (sources && setting && map_controll_->clones()) {
    for (const auto& [text, source_name] : setting->obj_name_map()) {
      engine::Transform* source = sources->Find(source_name);
      if (!source) continue;
      // Start and goal are single: just the first matching cell gets a copy, while other texts get
      // one per matching cell.
      if (text == "S→" || text == "S←" || text == "G") {
        if (auto cell = sheet->FindCell(text)) Place(source, *cell);
      } else {
        for (const MapData::CellInfo& cell : sheet->FindCellList(text)) Place(source, cell);
      }
    }
  }

  for (const auto& [name, points] : dpos_list) map_controll_->SetPosList(name, KeyFrameList::CreateFromPosList(points));
}

void MapBuilder::SetGameView(GameView* view) { game_view_ = view; }

GameView* MapBuilder::game_view() const { return game_view_.get(); }

MapBuilder::DIR MapBuilder::CheckDirStr(const std::string& s) {
  if (s == "←") return DIR::LEFT;
  if (s == "↑") return DIR::UP;
  if (s == "→") return DIR::RIGHT;
  if (s == "↓") return DIR::DOWN;
  return DIR::NONE;
}

int MapBuilder::DirH(DIR dir) { return dir == DIR::LEFT ? -1 : (dir == DIR::RIGHT ? 1 : 0); }

int MapBuilder::DirV(DIR dir) { return dir == DIR::UP ? -1 : (dir == DIR::DOWN ? 1 : 0); }

Quaternion MapBuilder::GetStraightDirRot(DIR dir) const {
  const float angle = dir == DIR::LEFT || dir == DIR::RIGHT ? 90.0f : 0.0f;
  return Quaternion::AngleAxis(angle, vy);
}

Quaternion MapBuilder::GetCurveDirRot(DIR dir_in, DIR dir_out) const {
  struct Row {
    DIR in, out;
    float angle;
  };
  // Each bend is listed for both ways of travel with one angle: DOWN to RIGHT and, backwards, LEFT
  // to UP are both 90.
  static constexpr Row ROWS[] = {
      {DIR::DOWN, DIR::RIGHT, 90.0f},  {DIR::RIGHT, DIR::UP, 0.0f},   {DIR::DOWN, DIR::LEFT, 0.0f},
      {DIR::RIGHT, DIR::DOWN, 270.0f}, {DIR::LEFT, DIR::UP, 90.0f},   {DIR::LEFT, DIR::DOWN, 180.0f},
      {DIR::UP, DIR::LEFT, 270.0f},    {DIR::UP, DIR::RIGHT, 180.0f},
  };
  for (const Row& r : ROWS)
    if (r.in == dir_in && r.out == dir_out) return Quaternion::AngleAxis(r.angle, vy);
  return Quaternion::AngleAxis(0.0f, vy);
}

}  // namespace game
