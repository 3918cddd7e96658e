/*
 * Binds the probe's fields and message handlers to names, then puts them to use at run time. Awake
 * and Update both read through the references with Follow and then send a message by name, which
 * reaches Ping or PingWith through the bindings in Describe.
 */
#include "fuzz/FuzzProbe.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fuzzing {

void FuzzProbe::Describe(engine::TypeBuilder<FuzzProbe>& b) {
  b.Field("speed", &FuzzProbe::speed)
      .Field("weight", &FuzzProbe::weight)
      .Field("count", &FuzzProbe::count)
      .Field("small", &FuzzProbe::small)
      .Field("flag", &FuzzProbe::flag)
      .Field("label", &FuzzProbe::label)
      .Field("mode", &FuzzProbe::mode)
      .Field("size", &FuzzProbe::size)
      .Field("offset", &FuzzProbe::offset)
      .Field("extra", &FuzzProbe::extra)
      .Field("area", &FuzzProbe::area)
      .Field("turn", &FuzzProbe::turn)
      .Field("tint", &FuzzProbe::tint)
      .Field("target", &FuzzProbe::target)
      .Field("anchor", &FuzzProbe::anchor)
      .Field("peer", &FuzzProbe::peer)
      .Field("others", &FuzzProbe::others)
      .Field("curve", &FuzzProbe::curve)
      .Field("names", &FuzzProbe::names)
      .Field("text", &FuzzProbe::text)
      .Field("spawn", &FuzzProbe::spawn)
      .Message("Ping", &FuzzProbe::Ping)
      .Message("PingWith", &FuzzProbe::PingWith);
}

void FuzzProbe::Follow() {
  // Adding up sizes forces a real read through each reference that is set; null ones are skipped.
  if (target) seen_ += target->name().size();
  if (anchor) seen_ += anchor->child_count();
  if (peer) seen_ += peer->label.size();
  for (const auto& o : others)
    if (o) seen_ += o->game_object()->name().size();
  if (text) seen_ += text->text.size();
}

void FuzzProbe::Awake() {
  Follow();
  game_object()->SendMessage("Ping");
}

void FuzzProbe::Update() {
  Follow();
  // Building from inside an update, once per probe: a template that spawns itself grows by one
  // generation a frame, which the harness's few frames keep small.
  if (spawn && count == 1 && !spawned_) {
    // Set before building, so the attempt counts even if Instantiate throws.
    spawned_ = true;
    engine::Instantiate(*spawn, transform());
  }
  game_object()->BroadcastMessage("PingWith", 1);
}

}  // namespace fuzzing
