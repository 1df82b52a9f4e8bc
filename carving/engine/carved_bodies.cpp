#include "carving/engine/carved_bodies.h"

#include <algorithm>

namespace orvicel {

void CarvedBodies::add(std::uint64_t firstUnit, std::uint64_t endUnit) {
  if (endUnit > firstUnit) bodies_.push_back({firstUnit, endUnit});
}

void CarvedBodies::startBuffer(std::uint64_t firstUnit, std::uint64_t endUnit) {
  // The reverse scan walks the buffers backwards, and a new region may lie
  // anywhere: a kept body begins before the buffer, so the bodies stay in
  // the order of their first units.
  std::erase_if(bodies_, [&](const Body& body) { return body.end <= firstUnit || body.first >= endUnit; });
  nextBody_ = 0;
  coveredEnd_ = 0;
}

bool CarvedBodies::covers(std::uint64_t unit) {
  while (nextBody_ < bodies_.size() && bodies_[nextBody_].first <= unit) {
    coveredEnd_ = std::max(coveredEnd_, bodies_[nextBody_].end);
    ++nextBody_;
  }
  return unit < coveredEnd_;
}

}  // namespace orvicel
