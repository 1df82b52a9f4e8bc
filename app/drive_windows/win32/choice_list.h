// The drive dialogs' drop-down lists: fixed choices, picked by position.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {

// Fills list `id` with the choices and selects position `selected` (none
// when the list has no such position).
inline void fillChoiceList(HWND dialog, int id, std::span<const std::u16string_view> choices, std::size_t selected) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (const std::u16string_view choice : choices) {
    const std::u16string text(choice);
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asWide(text.c_str())));
  }
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, selected < choices.size() ? selected : static_cast<WPARAM>(-1), 0);
}

// The position picked in list `id`; none while nothing is.
inline std::optional<std::uint8_t> pickedChoice(HWND dialog, int id) {
  const LRESULT picked = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  if (picked < 0 || picked > 0xFF) return std::nullopt;
  return static_cast<std::uint8_t>(picked);
}

}  // namespace orvicel::win32
