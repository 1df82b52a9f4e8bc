#include "app/common/win32/allocation_box.h"

#include <windows.h>

#include <string>

#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {

void showAllocationFailureBox(AllocationFailure failure) {
  const std::u16string text(allocationFailureText(failure));
  if (text.empty()) return;
  // An empty caption stays empty: a null one would make the system write "Error".
  const std::u16string caption(allocationFailureCaption(failure));
  MessageBoxW(nullptr, asWide(text.c_str()), asWide(caption.c_str()), MB_OK);
}

}  // namespace orvicel::win32
