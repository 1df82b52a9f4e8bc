// What the listing under way was started for, and so what showing it does:
// whether its place joins the history, whether the tree selects its
// folder, and whether the list keeps its focused row (a refresh). A move
// to a new place joins the history and the tree follows; the tree's own
// pick joins the history only; a place of the history, or the folder
// listed again, joins nothing. Each shown listing starts the next from
// a new place.
#pragma once

#include <cstdint>

namespace orvicel {

enum class NavigationMove : std::uint8_t { newPlace, fromTree, inHistory };

class ListingPurpose {
 public:
  void moveTo(NavigationMove move);
  // The folder shown is listed again: the history stays as it is.
  void stayInHistory() { keepHistory_ = true; }
  void started(bool refresh) { refreshing_ = refresh; }

  struct Shown {
    bool joinsHistory = false;
    bool treeFollows = false;
    bool refreshed = false;
  };
  // The listing is shown (`cancelled`: the user stopped it part way).
  Shown shown(bool cancelled);

 private:
  bool refreshing_ = false;
  bool keepHistory_ = false;
  bool fromTree_ = false;
};

}  // namespace orvicel
