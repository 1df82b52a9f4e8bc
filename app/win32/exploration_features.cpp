/*
 * Builds one explorer's features: the constructor points each feature at this exploration's
 * volume, loop and found partitions, then gathers every feature's commands, plus help and About
 * when given, into one command table. The destructor removes the exploration from the sessions,
 * and closeWindows shuts the windows opened beside the explorer.
 */
#include "app/win32/exploration_features.h"

#include <utility>

namespace orvicel::win32 {

ExplorationFeatures::ExplorationFeatures(const ProgramFeatures& program, ExploredByFeatures explored)
    : sessions_(program.sessions),
      source_(std::move(explored.source)),
      hexView_(program.carved),
      properties_(program.carved),
      miniatures_(program.instance),
      foundPartitions_(program.instance, program.partitionOpened) {
  // One decryption object from encrypted viewing is shared by the hex view and the Miniatures
  // view.
  EntryDecryption& decryption = program.encryptedViewing.decryption();
  program.encryptedViewing.explore(source_.protectedSource);
  hexView_.explore(&source_.volume, &decryption);
  properties_.explore(&source_.volume);
  positionLog_.explore(&source_.volume, &source_.exploration);
  miniatures_.explore(&source_.volume, &program.carved, &decryption);
  foundPartitions_.explore(&explored.foundPartitions, &source_.loop);
  foundPartitions_.offerRepair(explored.disk.has_value());
  foundPartitions_.describeDisk(std::move(explored.disk), std::move(explored.diskGroupHeader));
  sessions_.explore(&source_);

  program.encryptedViewing.addTo(commands_);
  hexView_.addTo(commands_);
  properties_.addTo(commands_);
  miniatures_.addTo(commands_);
  program.search.addTo(commands_);
  positionLog_.addTo(commands_);
  foundPartitions_.addTo(commands_);
  sessions_.addTo(commands_);
  // Help and About are added only when their callbacks are set; each callback is copied into its
  // command.
  if (program.openHelp) {
    commands_.add(ExplorerFeature::onlineHelp,
                  [open = program.openHelp](HWND explorer, const auto&) { open(explorer); });
  }
  if (program.showAbout) {
    commands_.add(ExplorerFeature::about, [show = program.showAbout](HWND explorer, const auto&) { show(explorer); });
  }
}

ExplorationFeatures::~ExplorationFeatures() { sessions_.forget(source_); }

void ExplorationFeatures::closeWindows() {
  hexView_.closeWindow();
  positionLog_.closeWindow();
  foundPartitions_.closeList();
}

}  // namespace orvicel::win32
