/*
 * Positions the dummy banner and rectangle views. The banner switches its two parts on or off,
 * while the rectangle converts screen pixels into its canvas's local space. A position given while
 * the rectangle is inactive waits in _nextPosition until OnEnable applies it, and
 * _scheduledRepositionOnShow marks that wait. Steps whose UI references are unset do nothing.
 */
#include "game/ads/dummy/DmyAdViews.h"

#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kestrel {

void DmyAdBanner::AutoInit() {
  // Returning early keeps a repeated call, such as the one in SetPosition, from adding the click
  // listener twice.
  if (_initialized) return;
  DmyAdBase::AutoInit();
  engine::Ref<DmyAdBanner> self(this);
  if (auto* b = clickButtonTop.get())
    b->on_click().AddListener(engine::Ref<engine::Object>(this), [self] {
      if (self) self->OnClick();
    });
}

void DmyAdBanner::SetPosition(std::optional<AppAdPosition> position) {
  AutoInit();
  if (!position) return;
  if (auto* top = topBanner.get()) top->SetActive(*position == AppAdPosition::Top);
  if (auto* bottom = bottomBanner.get()) bottom->SetActive(*position == AppAdPosition::Bottom);
}

void DmyAdBanner::Describe(engine::TypeBuilder<DmyAdBanner>& b) {
  b.Field("topBanner", &DmyAdBanner::topBanner)
      .Field("bottomBanner", &DmyAdBanner::bottomBanner)
      .Field("clickButtonTop", &DmyAdBanner::clickButtonTop);
}

void DmyAdRectangle::OnEnable() {
  AutoInit();
  if (_scheduledRepositionOnShow && _nextPosition) Place(*_nextPosition);
  _scheduledRepositionOnShow = false;
  _nextPosition.reset();
}

void DmyAdRectangle::SetPosition(std::optional<PxRectanglePosition> position) {
  if (!position) return;
  if (game_object()->active_in_hierarchy()) {
    _scheduledRepositionOnShow = false;
    _nextPosition.reset();
    Place(*position);
    return;
  }
  _nextPosition = position;
  _scheduledRepositionOnShow = true;
}

void DmyAdRectangle::Place(const PxRectanglePosition& position) {
  engine::RectTransform* b = body.get();
  if (!b) return;
  engine::Canvas* canvas = b->canvas();
  if (!canvas) return;
  auto* canvas_rect = canvas->GetComponent<engine::RectTransform>();
  // X is an offset from the screen's middle and Y a distance down from its top: on 1080 x 1920,
  // (0, 200) becomes (540, 1720), measured from the bottom left.
  const engine::Vector2 screen{position.AdCenterPosPxXOnScreen + static_cast<float>(engine::Screen::width()) * 0.5f,
                               static_cast<float>(engine::Screen::height()) - position.AdUpPosPxYOnScreen};
  engine::Vector2 local{};
  bool ok = canvas_rect ? canvas_rect->ScreenPointToLocalPoint(screen, local)
                        : canvas->RootLayout().ScreenToLocal(screen, local);
  if (!ok) return;
  // The converted point is the wanted top edge, so a body 250 high with its pivot at mid-height
  // moves down by 125.
  local.y -= b->rect().height * 0.5f;
  b->set_anchored_position(local);
}

engine::Vector2 DmyAdRectangle::GetRectangleSizeOnScreen() const {
  engine::RectTransform* b = body.get();
  if (!b) return {};
  engine::Canvas* canvas = nullptr;
  // The walk starts at the body itself and takes the nearest canvas that is active and enabled,
  // passing over disabled ones.
  for (engine::Transform* t = b->transform(); t; t = t->parent())
    if (auto* c = t->game_object()->GetComponent<engine::Canvas>(); c && c->is_active_and_enabled()) {
      canvas = c;
      break;
    }
  if (!canvas) return {};
  engine::Vector3 corners[4];
  b->GetWorldCorners(corners);
  // Corner 1 is top left and corner 3 bottom right: (390, 1720) and (690, 1470) give 300 x 250.
  const engine::Vector3 top_left = corners[1], bottom_right = corners[3];
  return {bottom_right.x - top_left.x, top_left.y - bottom_right.y};
}

void DmyAdRectangle::Describe(engine::TypeBuilder<DmyAdRectangle>& b) { b.Field("body", &DmyAdRectangle::body); }

}  // namespace kestrel
