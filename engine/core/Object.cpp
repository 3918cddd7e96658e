#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
// Instance ids only need to be unique within the process; they carry no state between runs.
std::atomic<std::uint64_t> next_instance_id{1};
}  // namespace

Object::Object() : id_(next_instance_id++), handle_(std::make_shared<ObjectHandle>()) { handle_->object = this; }

Object::~Object() { handle_->object = nullptr; }

}  // namespace engine
