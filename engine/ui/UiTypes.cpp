/*
 * Registers the UI component types with a TypeRegistry, each under a string equal to its class
 * name. Plain components pass one type, while the drawable kinds also pass Graphic.
 */
#include "engine/assets/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ConfettiBurst.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RaycastTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& registry) {
  registry.Register<RectTransform>("RectTransform");
  registry.Register<Canvas>("Canvas");
  registry.Register<CanvasScaler>("CanvasScaler");
  registry.Register<Graphic>("Graphic");
  // Graphic, the second type here, is already registered by this point; keep that order when
  // adding another kind.
  registry.Register<Image, Graphic>("Image");
  registry.Register<Text, Graphic>("Text");
  registry.Register<RaycastTarget, Graphic>("RaycastTarget");
  registry.Register<Button>("Button");
  registry.Register<EventTrigger>("EventTrigger");
  registry.Register<ConfettiBurst>("ConfettiBurst");
}

}  // namespace engine
