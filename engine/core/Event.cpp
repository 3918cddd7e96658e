/*
 * Keeps the slot bookkeeping behind events and connections. Removal only marks a slot; erasing
 * waits until no raise is running, so the indexes a raise walks by stay valid. A Connection holds
 * the list weakly, so either may go first.
 */
#include "engine/core/Event.h"

#include <algorithm>

namespace engine {

namespace detail {

int ListenerList::Insert(std::shared_ptr<ListenerSlot> slot) {
  // Ids count up from 1, which leaves 0 free to mean an empty Connection.
  const int id = slot->id = next_id_++;
  slots_.push_back(std::move(slot));
  return id;
}

void ListenerList::Remove(int id) {
  for (auto& s : slots_)
    if (s->id == id && !s->removed) {
      s->removed = true;
      dirty_ = true;
      break;
    }
  Compact();
}

void ListenerList::Clear() {
  for (auto& s : slots_) s->removed = true;
  dirty_ = !slots_.empty();
  Compact();
}

bool ListenerList::Contains(int id) const {
  return std::any_of(slots_.begin(), slots_.end(), [id](const auto& s) { return s->id == id && s->Live(); });
}

std::size_t ListenerList::LiveCount() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s->Live(); }));
}

void ListenerList::EndRaise() {
  --raising_;
  // Owners may have died during the raise; their listeners go with the removed ones.
  dirty_ = true;
  Compact();
}

void ListenerList::Compact() {
  // With two nested raises raising_ falls 2, 1, 0: the inner EndRaise returns here with dirty_
  // still set, and the outer one erases.
  if (raising_ > 0 || !dirty_) return;
  dirty_ = false;
  std::erase_if(slots_, [](const std::shared_ptr<ListenerSlot>& s) { return !s->Live(); });
}

}  // namespace detail

void Connection::Disconnect() {
  if (auto l = list_.lock(); l && id_ != 0) l->Remove(id_);
  list_.reset();
  id_ = 0;
}

bool Connection::connected() const {
  auto l = list_.lock();
  return l && id_ != 0 && l->Contains(id_);
}

}  // namespace engine
