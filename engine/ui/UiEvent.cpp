/*
 * Runs the calls that templates bind to UI events and reads those calls from JSON. Reading fills a
 * local call and checks it before handing it over. At invocation the target is resolved again, so
 * one that has gone since is skipped silently, while a missing handler is only warned about.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace detail {

void InvokePersistentCall(const PersistentCall& call) {
  GameObject* target = call.target.get();
  // A target already marked for destruction counts as gone even while its reference still
  // resolves.
  if (!target || target->destroy_pending()) return;
  if (!target->SendMessage(call.method, call.argument))
    Log::Warning("UI event: no handler \"" + call.method + "\" on \"" + target->transform()->GetPath() + "\"");
}

// No exception from f leaves here, so a caller looping over listeners can carry on.
void GuardedListenerCall(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Log::Exception(std::string("UI event listener: ") + e.what());
  } catch (...) {
    Log::Exception("UI event listener: unknown exception");
  }
}

}  // namespace detail

void FieldCodec<PersistentCall>::Read(const Json& j, PersistentCall& v, ReadContext& ctx) {
  if (!j.is_object()) throw LoadError(std::string("expected a call {\"target\", \"method\"}, got ") + JsonTypeName(j));
  PersistentCall out;
  bool has_target = false, has_method = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const Json& val = it.value();
    try {
      if (k == "target") {
        FieldCodec<Ref<GameObject>>::Read(val, out.target, ctx);
        has_target = true;
      } else if (k == "method") {
        FieldCodec<std::string>::Read(val, out.method, ctx);
        if (out.method.empty()) throw LoadError("empty method name");
        has_method = true;
      } else if (k == "argument") {
        // Integers must be tested first because is_number() accepts them too: 3 takes this branch,
        // 3.0 the next.
        if (val.is_number_integer()) {
          int i = 0;
          FieldCodec<int>::Read(val, i, ctx);
          out.argument = i;
        } else if (val.is_number()) {
          out.argument = detail::ReadFloat(val);
        } else if (val.is_string()) {
          out.argument = val.get<std::string>();
        } else {
          throw LoadError(std::string("expected an integer, a number or a string, got ") + JsonTypeName(val));
        }
      } else {
        throw LoadError("unknown key");
      }
    } catch (const LoadError& e) {
      throw LoadError("\"" + k + "\": " + e.what());
    }
  }
  if (!has_target) throw LoadError("missing \"target\"");
  if (!has_method) throw LoadError("missing \"method\"");
  // Assigned last, so a throw above leaves v unchanged.
  v = std::move(out);
}

}  // namespace engine
