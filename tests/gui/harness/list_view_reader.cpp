/*
 * Reads list views through their window messages: counts of rows and columns, column titles, cell
 * texts, and selection and check state. Text is copied through readWholeText, which retries with a
 * doubled buffer until the text fits. Cell and state queries check their row and column first and
 * throw std::out_of_range for any index outside the control.
 */
#include "tests/gui/harness/list_view_reader.h"

#include <commctrl.h>

#include <cwchar>
#include <functional>
#include <stdexcept>
#include <string>

namespace orvicel::test::gui {
namespace {

// List view calls copy at most a given number of characters and do not say
// how long the whole text is: retry with a larger buffer while it comes back
// full. copy(buffer, capacity) returns the number of characters copied.
std::wstring readWholeText(const std::function<std::size_t(wchar_t*, int)>& copy) {
  // Starts at 256 characters and doubles on each retry, with no upper limit.
  for (std::size_t capacity = 256;; capacity *= 2) {
    std::wstring text(capacity, L'\0');
    const std::size_t length = copy(text.data(), static_cast<int>(capacity));
    // A result that fills the buffer up to its terminator may be cut short: with capacity 256, a
    // copy of 255 gives 256, which is not below 256, so the read is retried with 512.
    if (length + 1 < capacity) {
      text.resize(length);
      return text;
    }
  }
}

void requireRow(HWND listView, int row) {
  // The row count is queried on each check, so the bound follows the control's current contents.
  if (row < 0 || row >= listViewRowCount(listView)) {
    throw std::out_of_range("list view has no row " + std::to_string(row));
  }
}

void requireColumn(HWND listView, int column) {
  if (column < 0 || column >= listViewColumnCount(listView)) {
    throw std::out_of_range("list view has no column " + std::to_string(column));
  }
}

}  // namespace

int listViewRowCount(HWND listView) { return ListView_GetItemCount(listView); }

// Columns are counted through the list view's header control.
int listViewColumnCount(HWND listView) { return Header_GetItemCount(ListView_GetHeader(listView)); }

std::vector<std::wstring> listViewColumnTitles(HWND listView) {
  std::vector<std::wstring> titles;
  for (int column = 0; column < listViewColumnCount(listView); ++column) {
    titles.push_back(readWholeText([&](wchar_t* buffer, int capacity) -> std::size_t {
      LVCOLUMNW request{};
      request.mask = LVCF_TEXT;
      request.pszText = buffer;
      request.cchTextMax = capacity;
      if (!ListView_GetColumn(listView, column, &request)) {
        throw std::runtime_error("LVM_GETCOLUMN failed for column " + std::to_string(column));
      }
      // LVM_GETCOLUMN does not return the length, so it is measured up to the terminator.
      return std::wcslen(buffer);
    }));
  }
  return titles;
}

std::wstring listViewCellText(HWND listView, int row, int column) {
  requireRow(listView, row);
  requireColumn(listView, column);
  return readWholeText([&](wchar_t* buffer, int capacity) -> std::size_t {
    LVITEMW request{};
    request.iSubItem = column;
    request.pszText = buffer;
    request.cchTextMax = capacity;
    // LVM_GETITEMTEXTW returns the number of characters copied, which readWholeText needs.
    return static_cast<std::size_t>(
        SendMessageW(listView, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&request)));
  });
}

std::vector<std::wstring> listViewRowTexts(HWND listView, int row) {
  std::vector<std::wstring> texts;
  for (int column = 0; column < listViewColumnCount(listView); ++column) {
    // Each cell call checks the row and column again.
    texts.push_back(listViewCellText(listView, row, column));
  }
  return texts;
}

bool listViewRowSelected(HWND listView, int row) {
  requireRow(listView, row);
  return (ListView_GetItemState(listView, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

std::vector<int> listViewSelectedRows(HWND listView) {
  std::vector<int> rows;
  // Searching from -1 finds the first selected row; the walk ends when the next search returns -1.
  for (int row = ListView_GetNextItem(listView, -1, LVNI_SELECTED); row != -1;
       row = ListView_GetNextItem(listView, row, LVNI_SELECTED)) {
    rows.push_back(row);
  }
  return rows;
}

bool listViewRowChecked(HWND listView, int row) {
  requireRow(listView, row);
  // A check box is state image 1 when clear and 2 when ticked; rows without
  // one have state image 0.
  constexpr UINT kTickedImage = 2;
  // The state image index is in bits 12 to 15 of the item state, so the masked state is shifted
  // right by 12.
  const UINT stateImage = (ListView_GetItemState(listView, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12;
  return stateImage == kTickedImage;
}

}  // namespace orvicel::test::gui
