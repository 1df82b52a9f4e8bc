/*
 * Holds one command per feature in an array indexed by the feature's value, plus listeners told
 * when an explorer opens. A command counts as offered only when it has a handler and its optional
 * check, if given, returns true, and run() calls the handler only then.
 */
#include "app/explorer/win32/explorer_command_table.h"

#include <utility>

namespace orvicel::win32 {
namespace {

constexpr std::size_t slotOf(ExplorerFeature feature) { return static_cast<std::size_t>(feature); }

}  // namespace

// switchView must stay the last feature so the array holds a slot for each one.
static_assert(slotOf(ExplorerFeature::switchView) + 1 == explorerFeatureCount);

void ExplorerCommandTable::add(ExplorerFeature feature, ExplorerCommandHandler handler, std::function<bool()> offered) {
  // A second add for the same feature replaces the first.
  commands_[slotOf(feature)] = {std::move(handler), std::move(offered)};
}

void ExplorerCommandTable::addOpenedListener(std::function<void(HWND)> listener) {
  openedListeners_.push_back(std::move(listener));
}

bool ExplorerCommandTable::offers(ExplorerFeature feature) const {
  const Command& command = commands_[slotOf(feature)];
  return command.handler && (!command.offered || command.offered());
}

void ExplorerCommandTable::run(ExplorerFeature feature, HWND explorer, const std::optional<FocusedRow>& row) const {
  if (offers(feature)) commands_[slotOf(feature)].handler(explorer, row);
}

void ExplorerCommandTable::explorerOpened(HWND explorer) const {
  for (const std::function<void(HWND)>& listener : openedListeners_) listener(explorer);
}

}  // namespace orvicel::win32
