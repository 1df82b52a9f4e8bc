/*
 * Loads every program icon at its fixed size into a vector that runs parallel to the resource
 * table, and finds an icon by name and size. Index i of the loaded vector holds the icon of entry
 * i of iconResources, so the table's order and the loading order must stay the same.
 * loadNamedIcons must run before uiIcon or makeIconList return anything, and destroyNamedIcons
 * frees the icons. Some names appear at two sizes (CLOSE, NEXT), and the size tells them apart.
 */
#include "app/icons/win32/named_icons.h"

#include <array>
#include <vector>

namespace orvicel::win32 {

namespace {

constexpr int buttonSize = 16;
constexpr int largeButtonSize = 24;
constexpr int driveSize = 32;
constexpr int logoSize = 64;
constexpr int warningSize = 48;

constexpr std::array<LPCWSTR, 8> driveIcons{L"TAB-001", L"DRIVE", L"PHYSICAL-DRIVE", L"SD-PENDRIVE",
                                            L"USB-DRIVES", L"RAID", L"CD-DRIVE", L"DRIVE-IMAGE"};
constexpr std::array<LPCWSTR, 4> logIcons{L"LOG_TIMER_x16", L"LOG_OK_DONE_x16", L"LOG_ERROR_x16", L"LOG_SKIP_x16"};

// A name ending in 0 is the disabled picture of the name without it.
constexpr LPCWSTR buttonIcons[] = {
    L"OK", L"BROWSE", L"SKIP", L"SKIP0", L"CLOSE", L"CLOSE0", L"ACCEPT", L"ACCEPT0", L"NEXT", L"NEXT0", L"SAVEAS",
    L"SAVEAS0", L"DOOR-OPEN", L"DOOR-OPEN0", L"EYE-MINUS", L"DRIVE_SETTINGS", L"DRIVE_SETTINGS0", L"PLUSMINUS1",
    L"PLUSMINUS0", L"COPY", L"RESCUE", L"UNDO", L"RESTOREDRIVE", L"DETAILS", L"PLAY", L"PAUSE", L"PAUSE0",
    L"EXPLORE", L"EXPLORE0", L"HELP_16x16", L"INFO_16x16", L"BIN_16x16", L"BIN_EMPTY_16x16", L"BIN_RED_16x16",
    L"BIN_GREEN_16x16", L"REVIEW_16x16", L"HELP_16x16_HOOVER", L"INFO_16x16_HOOVER", L"BIN_16x16_HOOVER",
    L"BIN_EMPTY_16x16_HOOVER", L"BIN_RED_16x16_HOOVER", L"BIN_GREEN_16x16_HOOVER", L"REVIEW_16x16_HOOVER",
    L"CLOSESMALL", L"THUMBS_0",
    L"THUMBS_A", L"THUMBS_H", L"THUMBS_ICON_INACTIVE_HOOVER", L"LIST_0", L"LIST_A", L"LIST_H", L"LIST_0H",
    L"TREE_FOLDER_16x16_0", L"TREE_FOLDER_16x16", L"TREE_FOLDER_16x16_HOOVER", L"TREE_FOLDER_16x16_0_HOOVER",
    L"DOUBLE_UP", L"DOUBLE_DOWN"};
constexpr LPCWSTR largeButtonIcons[] = {L"LOAD", L"LOAD0", L"EXIT", L"EXIT0", L"CLOSE", L"CLOSE0", L"NEXT",
                                        L"NEXT0", L"BACK", L"BACK0", L"REFRESH", L"REFRESH0", L"TOOLS", L"TOOLS0"};

// The order of these entries is the order in which icons are loaded, and it fixes their indices in
// loaded.
std::vector<IconResource> allResources() {
  std::vector<IconResource> all;
  all.push_back({L"ORVICELLOGO", logoSize});
  all.push_back({MAKEINTRESOURCEW(292), logoSize});
  all.push_back({MAKEINTRESOURCEW(5), warningSize});
  all.push_back({MAKEINTRESOURCEW(998), warningSize});
  for (LPCWSTR name : driveIcons) all.push_back({name, driveSize});
  for (LPCWSTR name : buttonIcons) all.push_back({name, buttonSize});
  for (LPCWSTR name : largeButtonIcons) all.push_back({name, largeButtonSize});
  for (LPCWSTR name : logIcons) all.push_back({name, buttonSize});
  return all;
}

const std::vector<IconResource>& iconResources() {
  // Built once on first use and then shared.
  static const std::vector<IconResource> all = allResources();
  return all;
}

// Filled by loadNamedIcons; a failed load still stores null, which keeps each index matched to its
// resource.
std::vector<HICON> loaded;

bool sameName(LPCWSTR a, LPCWSTR b) {
  // Numbered resources are compared by number, and named ones case-insensitively.
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  return lstrcmpiW(a, b) == 0;
}

}  // namespace

std::span<const IconResource> namedIconResources() { return iconResources(); }
std::span<const LPCWSTR> driveIconNames() { return driveIcons; }
std::span<const LPCWSTR> logIconNames() { return logIcons; }

void loadNamedIcons() {
  // Loading again first frees the earlier icons, so none are duplicated or leaked.
  destroyNamedIcons();
  HINSTANCE program = GetModuleHandleW(nullptr);
  for (const IconResource& icon : iconResources()) {
    loaded.push_back(static_cast<HICON>(LoadImageW(program, icon.name, IMAGE_ICON, icon.size, icon.size, 0)));
  }
}

void destroyNamedIcons() {
  for (HICON icon : loaded) {
    if (icon != nullptr) DestroyIcon(icon);
  }
  loaded.clear();
}

HICON uiIcon(LPCWSTR name, int size) {
  const auto& all = iconResources();
  // The search runs over what was loaded, so it finds nothing before loadNamedIcons; the first
  // entry matching both size and name is returned.
  for (std::size_t i = 0; i < loaded.size(); ++i) {
    if (all[i].size == size && sameName(all[i].name, name)) return loaded[i];
  }
  return nullptr;
}

HIMAGELIST makeIconList(std::span<const LPCWSTR> names, int size) {
  // The list is created with room for every name and no extra growth.
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32, static_cast<int>(names.size()), 0);
  if (list == nullptr) return nullptr;
  for (LPCWSTR name : names) ImageList_AddIcon(list, uiIcon(name, size));
  return list;
}

}  // namespace orvicel::win32
