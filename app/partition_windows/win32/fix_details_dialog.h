// FIXDETAILS, the repair's plan as a tree with a check box per row: the
// lost entries of the partition table (each with the found volumes it
// holds), the logical drives the extended partition lost, and the damaged
// boot records. A branch's box sets its rows; the table rows never
// outnumber the free slots. OK keeps the choice, Cancel drops it.
#pragma once

#include <windows.h>

#include <string>

#include "app/partition_windows/partition_fix_details.h"

namespace orvicel::win32 {

// Posted by the tree when a row's box was toggled (lParam: the HTREEITEM),
// after the tree has changed its state: the rules then decide.
inline constexpr UINT msgFixDetailsCheckToggled = WM_APP + 0x134;

// True when the user pressed OK (`details` then holds their choice).
bool editFixDetails(HINSTANCE instance, HWND owner, const std::u16string& diskText, FixDetails& details);

}  // namespace orvicel::win32
