/*
 * Counts every reported play and stores the newest ones up to the limit.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

void NullAudioBackend::OnPlay(const AudioPlay& play) {
  ++total_;
  // With a limit of 0 the full check below would pop from an empty deque.
  if (max_records_ == 0) return;
  if (plays_.size() == max_records_) plays_.pop_front();
  plays_.push_back(play);
}

}  // namespace engine
