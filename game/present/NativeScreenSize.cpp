/*
 * Forwards both queries to the engine's Screen on each call and caches nothing.
 */
#include "game/present/NativeScreenSize.h"

#include "engine/platform/Screen.h"

namespace kestrel::NativeScreenSize {

int NativeScreenSize::GetWidth() { return engine::Screen::width(); }
int NativeScreenSize::GetHeight() { return engine::Screen::height(); }

}  // namespace kestrel::NativeScreenSize
