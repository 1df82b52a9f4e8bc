/*
 * Puts the online help and About commands in front of another ExplorerFeatures. Those two are
 * answered from the functions given at construction, and every other feature's offer and run goes
 * to the features behind.
 */
#include "app/explorer/win32/explorer_help_features.h"

#include <utility>

namespace orvicel::win32 {

ExplorerHelpFeatures::ExplorerHelpFeatures(ExplorerFeatures& others, std::function<void(HWND)> openHelp,
                                           std::function<void(HWND)> showAbout)
    : others_(others), openHelp_(std::move(openHelp)), showAbout_(std::move(showAbout)) {}

const std::function<void(HWND)>* ExplorerHelpFeatures::helpCommand(ExplorerFeature feature) const {
  if (feature == ExplorerFeature::onlineHelp) return &openHelp_;
  if (feature == ExplorerFeature::about) return &showAbout_;
  return nullptr;
}

bool ExplorerHelpFeatures::offers(ExplorerFeature feature) const {
  const std::function<void(HWND)>* command = helpCommand(feature);
  // An empty function means the command is not offered, and it is then not asked of the features
  // behind either.
  return command != nullptr ? static_cast<bool>(*command) : others_.offers(feature);
}

void ExplorerHelpFeatures::run(ExplorerFeature feature, HWND explorer, const std::optional<ScanEntry>& focused) {
  const std::function<void(HWND)>* command = helpCommand(feature);
  if (command == nullptr) {
    others_.run(feature, explorer, focused);
  } else if (*command) {
    (*command)(explorer);
  }
}

}  // namespace orvicel::win32
