/*
 * Closing asks first only when the distance between the two 32-bit millisecond ticks, taken either
 * way round, is more than one minute.
 */
#include "app/explorer/close_question.h"

namespace orvicel {

bool closeAsksFirst(std::uint32_t nowTick, std::uint32_t scanStartTick) {
  const std::uint32_t distance = nowTick >= scanStartTick ? nowTick - scanStartTick : scanStartTick - nowTick;
  return distance > closeQuietMilliseconds;
}

}  // namespace orvicel
