/*
 * Offers the position-log command while an exploration is set, and shows the log with the
 * exploration's lists and the volume's cluster base and sectors per cluster.
 */
#include "app/win32/explorer_position_log.h"

namespace orvicel::win32 {

void ExplorerPositionLog::addTo(ExplorerCommandTable& table) {
  table.add(
      ExplorerFeature::positionLog, [this](HWND explorer, const auto&) { show(explorer); },
      [this] { return exploration_ != nullptr; });
}

void ExplorerPositionLog::show(HWND explorer) {
  // The command tests exploration_ alone, so the volume is checked here.
  if (exploration_ == nullptr || volume_ == nullptr) return;
  log_.show(explorer, exploration_->lists,
            {.clusterBase = volume_->clusterBase, .sectorsPerCluster = volume_->sectorsPerCluster});
}

}  // namespace orvicel::win32
