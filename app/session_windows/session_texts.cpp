/*
 * Maps each session step, and the initializing and suspending stages, to its status text from the
 * language table. It also builds the progress window's title from an action word and the file
 * name. The texts are read from uiStrings on each call, and the returned views point into that
 * table's buffers.
 */
#include "app/session_windows/session_texts.h"

#include "app/language/ui_string_table.h"

namespace orvicel {
namespace {

// The view stops at the buffer's first zero unit, so a text shorter than its fixed buffer gives
// only the text.
std::u16string_view text(const auto& buffer) { return std::u16string_view(buffer.data()); }

std::u16string_view fileNamePart(std::u16string_view path) {
  // Both separators count; a path with neither is its own file name, so "C:\s\a.ovs" gives
  // "a.ovs".
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

// For example, "Saving" and "C:\s\a.ovs" give "Saving a.ovs".
std::u16string titled(std::u16string_view action, std::u16string_view path) {
  std::u16string title(action);
  title += u' ';
  title += fileNamePart(path);
  return title;
}

}  // namespace

std::u16string_view sessionStepText(SessionStep step) {
  const UiStringTable& t = uiStrings;
  switch (step) {
    // Each save step takes the text of its list: the start cluster cache uses the deleted-entries
    // text, and the entry list uses the lost-files text.
    case SessionStep::savingStartClusterCache: return text(t.szActionSavingDeletedEntriesList);
    case SessionStep::savingEntryList: return text(t.szActionSavingLostFilesList);
    case SessionStep::savingRebuildList: return text(t.szActionSavingRebuildFilesList);
    case SessionStep::savingRawList: return text(t.szActionSavingRAWFilesList);
    case SessionStep::savingAllocationMap: return text(t.szActionSavingAllocationMap);
    case SessionStep::savingLostNames: return text(t.szActionSavingLostFilesStringEntries);
    case SessionStep::savingRawNames: return text(t.szActionSavingRAWFilesStringEntries);
    case SessionStep::savingRebuildNames: return text(t.szActionSavingRebuildFilesStringEntries);
    case SessionStep::finalizing: return text(t.szActionFinalizing);
    // The load steps mirror the save steps, each with its own loading text.
    case SessionStep::loadingStartClusterCache: return text(t.szActionLoadingDeletedFilesList);
    case SessionStep::loadingEntryList: return text(t.szActionLoadingLostFilesList);
    case SessionStep::loadingRebuildList: return text(t.szActionLoadingRebuildFilesList);
    case SessionStep::loadingRawList: return text(t.szActionLoadingRAWFilesList);
    case SessionStep::loadingAllocationMap: return text(t.szActionLoadingAllocationMap);
    case SessionStep::loadingLostNames: return text(t.szActionLoadingLostFilesStringEntries);
    case SessionStep::loadingRawNames: return text(t.szActionLoadingRAWFilesStringEntries);
    case SessionStep::loadingRebuildNames: return text(t.szActionLoadingRebuildFilesStringEntries);
  }
  // A step outside the listed values gives an empty view.
  return {};
}

std::u16string_view sessionInitializingText() { return text(uiStrings.szActionInitializing); }
std::u16string_view sessionSuspendingText() { return text(uiStrings.szActionSuspendingScan); }

std::u16string sessionSaveTitle(std::u16string_view path) { return titled(text(uiStrings.szSavingString), path); }
std::u16string sessionLoadTitle(std::u16string_view path) { return titled(text(uiStrings.szLoadingString), path); }

}  // namespace orvicel
