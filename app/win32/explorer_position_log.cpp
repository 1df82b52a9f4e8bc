#include "app/win32/explorer_position_log.h"

namespace orvicel::win32 {

void ExplorerPositionLog::explore(MountedVolume* volume, Exploration* exploration) {
  if (exploration == nullptr) log_.close();
  volume_ = volume;
  exploration_ = exploration;
}

bool ExplorerPositionLog::offers(ExplorerFeature feature) const {
  if (feature == ExplorerFeature::positionLog) return exploration_ != nullptr;
  return others_.offers(feature);
}

void ExplorerPositionLog::run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) {
  if (feature != ExplorerFeature::positionLog) {
    others_.run(feature, explorer, focused);
    return;
  }
  if (exploration_ == nullptr || volume_ == nullptr) return;
  log_.show(explorer, exploration_->lists,
            {.clusterBase = volume_->clusterBase, .sectorsPerCluster = volume_->sectorsPerCluster});
}

}  // namespace orvicel::win32
