/*
 * Reads and writes a tree item's state image bits, mapping state image 1 to value 0 and state
 * image 2 to value 1, and finds a child by its lParam.
 */
#include "app/layout/win32/tree_view_helpers.h"

namespace orvicel::win32 {
namespace {

void setStateImage(HWND tree, HTREEITEM item, int image) {
  TVITEMW record{};
  record.mask = TVIF_STATE;
  record.hItem = item;
  record.stateMask = TVIS_STATEIMAGEMASK;
  record.state = INDEXTOSTATEIMAGEMASK(image);
  SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&record));
}

}  // namespace

void treeSetCheckState(HWND tree, HTREEITEM item, int value) {
  if (item != nullptr) setStateImage(tree, item, value + 1);
}

void treeClearCheckState(HWND tree, HTREEITEM item) {
  if (item != nullptr) setStateImage(tree, item, 0);
}

int treeGetCheckState(HWND tree, HTREEITEM item) {
  if (item == nullptr) return 0;
  const auto state = static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item),
                                                    TVIS_STATEIMAGEMASK));
  // Example: a checked item holds state image 2, which shifted right by 12 gives 2 and so returns
  // 1; an item without a state image gives -1.
  return static_cast<int>(state >> 12) - 1;
}

HTREEITEM treeFindChild(HWND tree, HTREEITEM parent, LPARAM value) {
  for (HTREEITEM child = TreeView_GetChild(tree, parent); child != nullptr; child = TreeView_GetNextSibling(tree, child)) {
    TVITEMW record{};
    record.mask = TVIF_PARAM;
    record.hItem = child;
    // Children whose item cannot be read are skipped; the walk follows sibling order, so the first
    // match wins.
    if (SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record)) && record.lParam == value) return child;
  }
  return nullptr;
}

}  // namespace orvicel::win32
