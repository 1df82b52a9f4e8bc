/*
 * Runs the modal advanced search dialog. showAdvancedSearchDialog passes a DialogState through
 * DialogBoxParamW, and initialize keeps it and shows the remembered form, or a reset one dated
 * today on first use. Changes to check boxes and the comparison read the whole form back to
 * recompute which groups are enabled. OK turns the form into criteria; only on success does it
 * remember the form and the search data and end the dialog, and only then does the caller get
 * criteria. The memory outlives the dialog, so the next opening shows the form as it was left.
 */
#include "app/search_windows/win32/search_options_dialog.h"

#include <commctrl.h>

#include <array>
#include <string>
#include <variant>

#include "app/common/win32/wide_chars.h"
#include "app/common/win32/window_helpers.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/drive_windows/win32/choice_list.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "platform/clock.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// One unit more than the combos' text limit, for the terminating null.
constexpr std::size_t textCapacity = maxSearchDataUnits + 1;

// readForm casts a picked index straight to the enum, and showForm selects by the enum's value, so
// each list must follow its enum's order.
constexpr std::array<std::u16string_view, 5> comparisonChoices{u"=", u">", u"<", u">=", u"<="};
constexpr std::array<std::u16string_view, 3> kindChoices{u"ASCII", u"UNICODE", u"HEX"};
constexpr std::array<std::u16string_view, 4> unitChoices{u"B", u"kB", u"MB", u"GB"};

// Each attribute box and the choice it sets.
struct AttributeBox {
  int id;
  bool AttributeChoice::*choice;
};
// One table serves readForm, showForm and enableGroups, through the member pointers.
constexpr AttributeBox attributeBoxes[] = {
    {IDC_SEARCH_ARCHIVE, &AttributeChoice::archive},     {IDC_SEARCH_HIDDEN, &AttributeChoice::hidden},
    {IDC_SEARCH_COMPRESSED, &AttributeChoice::compressed}, {IDC_SEARCH_READ_ONLY, &AttributeChoice::readOnly},
    {IDC_SEARCH_SYSTEM, &AttributeChoice::system},       {IDC_SEARCH_ENCRYPTED, &AttributeChoice::encrypted},
    {IDC_SEARCH_DIRECTORY, &AttributeChoice::directory},
};

constexpr int contentControls[] = {IDC_SEARCH_DATA, IDC_SEARCH_DATA_KIND, IDC_SEARCH_CASE_SENSITIVE,
                                   IDC_SEARCH_WHOLE_WORDS, IDC_SEARCH_ONLY_TEXT};
constexpr int sizeControls[] = {IDC_SEARCH_SIZE_TEST, IDC_SEARCH_SIZE_VALUE, IDC_SEARCH_SIZE_SPIN,
                                IDC_SEARCH_SIZE_UNIT, IDC_SEARCH_PERCENT};
constexpr int toleranceControls[] = {IDC_SEARCH_TOLERANCE, IDC_SEARCH_TOLERANCE_SPIN};
constexpr int dateControls[] = {IDC_SEARCH_DAY,  IDC_SEARCH_WITHIN_DAYS, IDC_SEARCH_BEFORE,
                                IDC_SEARCH_AFTER, IDC_SEARCH_DAYS,        IDC_SEARCH_DAYS_SPIN};

// memory is the caller's and outlives the dialog; criteria are set only by a successful OK.
struct DialogState {
  AdvancedSearchMemory& memory;
  std::optional<SearchCriteria> criteria;
};

using StateSlot = BorrowedDialogState<DialogState>;

bool isChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

std::u16string itemText(HWND dialog, int id) {
  std::array<wchar_t, textCapacity> text{};
  GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()));
  return std::u16string(asUtf16(text.data()));
}

void setItemText(HWND dialog, int id, const std::u16string& text) { SetDlgItemTextW(dialog, id, asWide(text.c_str())); }

// Text that does not read as an unsigned number, such as an empty box or "-5", gives 0; larger
// values are clamped, so "500" with a highest of 100 gives 100.
std::uint32_t itemNumber(HWND dialog, int id, std::uint32_t highest) {
  BOOL read = FALSE;
  const UINT value = GetDlgItemInt(dialog, id, &read, FALSE);
  return read ? std::min<std::uint32_t>(value, highest) : 0;
}

// The reset form's day: the local date at midnight.
platform::DateTime today() {
  platform::DateTime day = platform::localNow();
  day.hour = day.minute = day.second = day.millisecond = 0;
  return day;
}

// The fields follow SYSTEMTIME's order, with the day of the week before the day.
SYSTEMTIME systemTimeOf(const platform::DateTime& day) {
  return {day.year, day.month, day.dayOfWeek, day.day, day.hour, day.minute, day.second, day.millisecond};
}

// Also swaps the size icon between two shared resource icons; LR_SHARED icons are managed by the
// system and are not destroyed here. If loading fails, the current icon stays.
void enableGroups(HWND dialog, const SearchOptionsEnables& enables) {
  enableDialogItem(dialog, IDC_SEARCH_MASKS, enables.maskList);
  for (const int id : contentControls) enableDialogItem(dialog, id, enables.contentControls);
  for (const int id : sizeControls) enableDialogItem(dialog, id, enables.sizeControls);
  for (const int id : toleranceControls) enableDialogItem(dialog, id, enables.toleranceControls);
  for (const AttributeBox& box : attributeBoxes) enableDialogItem(dialog, box.id, enables.attributeChecks);
  for (const int id : dateControls) enableDialogItem(dialog, id, enables.dateControls);
  const auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr),
                                                  enables.sizeControls ? L"plusminus1" : L"plusminus0", IMAGE_ICON,
                                                  16, 16, LR_SHARED));
  if (icon != nullptr) SendDlgItemMessageW(dialog, IDC_SEARCH_SIZE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

// The form as the controls hold it now.
SearchForm readForm(HWND dialog) {
  SearchForm form;
  form.masksOn = isChecked(dialog, IDC_SEARCH_MASKS_ON);
  form.maskText = itemText(dialog, IDC_SEARCH_MASKS);
  form.contentOn = isChecked(dialog, IDC_SEARCH_DATA_ON);
  form.searchData = itemText(dialog, IDC_SEARCH_DATA);
  // A combo with nothing picked reads as 0, its first choice.
  form.kind = static_cast<ContentKind>(pickedChoice(dialog, IDC_SEARCH_DATA_KIND).value_or(0));
  form.caseSensitive = isChecked(dialog, IDC_SEARCH_CASE_SENSITIVE);
  form.wholeWords = isChecked(dialog, IDC_SEARCH_WHOLE_WORDS);
  form.recognisedTextOnly = isChecked(dialog, IDC_SEARCH_ONLY_TEXT);
  form.sizeOn = isChecked(dialog, IDC_SEARCH_SIZE_ON);
  form.comparison = static_cast<SizeComparison>(pickedChoice(dialog, IDC_SEARCH_SIZE_TEST).value_or(0));
  form.sizeValue = itemText(dialog, IDC_SEARCH_SIZE_VALUE);
  form.unit = static_cast<SizeUnit>(pickedChoice(dialog, IDC_SEARCH_SIZE_UNIT).value_or(0));
  form.tolerancePercent = itemNumber(dialog, IDC_SEARCH_TOLERANCE, 100);
  form.attributesOn = isChecked(dialog, IDC_SEARCH_ATTRIBUTES_ON);
  for (const AttributeBox& box : attributeBoxes) form.attributes.*box.choice = isChecked(dialog, box.id);
  form.dateOn = isChecked(dialog, IDC_SEARCH_DATE_ON);
  SYSTEMTIME picked{};
  // The day is taken only when the picker holds a valid date; otherwise the form's default day
  // stays.
  if (SendDlgItemMessageW(dialog, IDC_SEARCH_DAY, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked)) == GDT_VALID) {
    form.day = {picked.wYear, picked.wMonth, picked.wDay, 0, 0, 0, 0, picked.wDayOfWeek};
  }
  // When neither of the first two buttons is checked, the mode reads as after.
  form.dateMode = isChecked(dialog, IDC_SEARCH_WITHIN_DAYS) ? DateMode::withinDays
                  : isChecked(dialog, IDC_SEARCH_BEFORE)    ? DateMode::before
                                                            : DateMode::after;
  form.days = itemNumber(dialog, IDC_SEARCH_DAYS, 365);
  return form;
}

// Mirrors readForm control by control, and ends by setting the enables to match the form just
// shown.
void showForm(HWND dialog, const SearchForm& form) {
  check(dialog, IDC_SEARCH_MASKS_ON, form.masksOn);
  setItemText(dialog, IDC_SEARCH_MASKS, form.maskText);
  check(dialog, IDC_SEARCH_DATA_ON, form.contentOn);
  setItemText(dialog, IDC_SEARCH_DATA, form.searchData);
  SendDlgItemMessageW(dialog, IDC_SEARCH_DATA_KIND, CB_SETCURSEL, static_cast<WPARAM>(form.kind), 0);
  check(dialog, IDC_SEARCH_CASE_SENSITIVE, form.caseSensitive);
  check(dialog, IDC_SEARCH_WHOLE_WORDS, form.wholeWords);
  check(dialog, IDC_SEARCH_ONLY_TEXT, form.recognisedTextOnly);
  check(dialog, IDC_SEARCH_SIZE_ON, form.sizeOn);
  SendDlgItemMessageW(dialog, IDC_SEARCH_SIZE_TEST, CB_SETCURSEL, static_cast<WPARAM>(form.comparison), 0);
  setItemText(dialog, IDC_SEARCH_SIZE_VALUE, form.sizeValue);
  SendDlgItemMessageW(dialog, IDC_SEARCH_SIZE_UNIT, CB_SETCURSEL, static_cast<WPARAM>(form.unit), 0);
  SetDlgItemInt(dialog, IDC_SEARCH_TOLERANCE, form.tolerancePercent, FALSE);
  check(dialog, IDC_SEARCH_ATTRIBUTES_ON, form.attributesOn);
  for (const AttributeBox& box : attributeBoxes) check(dialog, box.id, form.attributes.*box.choice);
  check(dialog, IDC_SEARCH_DATE_ON, form.dateOn);
  SYSTEMTIME day = systemTimeOf(form.day);
  SendDlgItemMessageW(dialog, IDC_SEARCH_DAY, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
  const int mode = form.dateMode == DateMode::withinDays ? IDC_SEARCH_WITHIN_DAYS
                   : form.dateMode == DateMode::before   ? IDC_SEARCH_BEFORE
                                                         : IDC_SEARCH_AFTER;
  // CheckRadioButton unchecks every button whose id falls between the first and the last, so
  // IDC_SEARCH_BEFORE must lie within that id range.
  CheckRadioButton(dialog, IDC_SEARCH_WITHIN_DAYS, IDC_SEARCH_AFTER, mode);
  SetDlgItemInt(dialog, IDC_SEARCH_DAYS, form.days, FALSE);
  enableGroups(dialog, enabledGroups(form));
}

// The state is kept first so that later messages find it. The combos get the text limit that
// itemText's buffer allows, and the history and presets fill their lists before the remembered
// form sets their text.
void initialize(HWND dialog, DialogState& state) {
  StateSlot::keep(dialog, state);
  applyUiFontToChildren(dialog);
  for (const int id : {IDC_SEARCH_DATA, IDC_SEARCH_MASKS}) {
    SendDlgItemMessageW(dialog, id, CB_LIMITTEXT, maxSearchDataUnits, 0);
  }
  for (const std::u16string& text : state.memory.history.texts()) {
    SendDlgItemMessageW(dialog, IDC_SEARCH_DATA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asWide(text.c_str())));
  }
  for (const std::u16string_view preset : maskPresets) {
    const std::u16string text(preset);
    SendDlgItemMessageW(dialog, IDC_SEARCH_MASKS, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asWide(text.c_str())));
  }
  fillChoiceList(dialog, IDC_SEARCH_SIZE_TEST, comparisonChoices, 0);
  fillChoiceList(dialog, IDC_SEARCH_DATA_KIND, kindChoices, 0);
  fillChoiceList(dialog, IDC_SEARCH_SIZE_UNIT, unitChoices, 0);
  // The spin ranges match readForm's clamps and stepSizeValue's limit: maxSpunSize, 100 and 365.
  SendDlgItemMessageW(dialog, IDC_SEARCH_SIZE_SPIN, UDM_SETRANGE32, 0, maxSpunSize);
  SendDlgItemMessageW(dialog, IDC_SEARCH_TOLERANCE_SPIN, UDM_SETRANGE32, 0, 100);
  SendDlgItemMessageW(dialog, IDC_SEARCH_DAYS_SPIN, UDM_SETRANGE32, 0, 365);
  // Only the first opening builds a fresh form; later ones show the remembered one.
  if (!state.memory.form) state.memory.form = resetSearchForm(today());
  showForm(dialog, *state.memory.form);
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  setDialogButtonIcon(dialog, IDCANCEL, ButtonIcon::cancel);
  centerWindow(dialog);
  localizeWindow(dialog, u"WINDOW_ADVANCED_SEARCH");
}

// A refusal leaves the dialog open with the focus on the search data.
void refuse(HWND dialog, SearchFormProblem problem) {
  // Every problem other than empty search data shows the hex-values message.
  const char16_t* text = problem == SearchFormProblem::emptySearchData ? uiStrings.szPleaseEnterSearchData.data()
                                                                      : uiStrings.szHexValuesErr.data();
  MessageBoxW(dialog, asWide(text), L"Orvicel", MB_OK | MB_ICONINFORMATION);
  SetFocus(GetDlgItem(dialog, IDC_SEARCH_DATA));
}

// A refused form is not remembered. The history grows only when content was searched for, and the
// criteria are stored before EndDialog so the caller finds them.
void search(HWND dialog, DialogState& state) {
  const SearchForm form = readForm(dialog);
  auto outcome = criteriaFrom(form);
  if (const SearchFormProblem* problem = std::get_if<SearchFormProblem>(&outcome)) {
    refuse(dialog, *problem);
    return;
  }
  state.memory.form = form;
  if (form.contentOn) state.memory.history.remember(form.searchData);
  state.criteria = std::move(std::get<SearchCriteria>(outcome));
  EndDialog(dialog, IDOK);
}

bool onCommand(HWND dialog, DialogState& state, int id, int notice) {
  switch (id) {
    case IDC_SEARCH_MASKS_ON:
    case IDC_SEARCH_ATTRIBUTES_ON:
    case IDC_SEARCH_DATE_ON:
    case IDC_SEARCH_SIZE_ON:
    case IDC_SEARCH_DATA_ON:
      enableGroups(dialog, enabledGroups(readForm(dialog)));
      if (id == IDC_SEARCH_DATA_ON && isChecked(dialog, id)) SetFocus(GetDlgItem(dialog, IDC_SEARCH_DATA));
      return true;
    case IDC_SEARCH_SIZE_TEST:
      // The comparison combo sends other notifications too; only a new selection can change the
      // tolerance's enable.
      if (notice == CBN_SELCHANGE) enableGroups(dialog, enabledGroups(readForm(dialog)));
      return true;
    case IDC_SEARCH_RESET:
      // Reset replaces the remembered form at once, so it stays reset even if the dialog is then
      // cancelled.
      state.memory.form = resetSearchForm(today());
      showForm(dialog, *state.memory.form);
      return true;
    case IDOK: search(dialog, state); return true;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
    default: return false;
  }
}

// The size keeps its decimals: the spin steps its whole part only.
std::optional<INT_PTR> onNotify(HWND dialog, const NMHDR& header) {
  // Other notifications answer FALSE.
  if (header.code != UDN_DELTAPOS || header.idFrom != IDC_SEARCH_SIZE_SPIN) return FALSE;
  const auto& spin = reinterpret_cast<const NMUPDOWN&>(header);
  setItemText(dialog, IDC_SEARCH_SIZE_VALUE, stepSizeValue(itemText(dialog, IDC_SEARCH_SIZE_VALUE), spin.iDelta));
  // A nonzero result to UDN_DELTAPOS stops the up-down control from changing its own position, so
  // the size box keeps the text stepSizeValue wrote, decimals included.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
  return TRUE;
}

struct SearchOptionsDialog {
  using Slot = StateSlot;
  static constexpr auto init = initialize;

  static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND: return onCommand(dialog, state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      case WM_NOTIFY: return onNotify(dialog, *reinterpret_cast<const NMHDR*>(lParam));
      default: return std::nullopt;
    }
  }
};

}  // namespace

// The state lives in this frame for the whole modal loop, so the pointer passed in lParam stays
// valid. Any result other than IDOK, a failed dialog included, gives no criteria.
std::optional<SearchCriteria> showAdvancedSearchDialog(HWND owner, AdvancedSearchMemory& memory) {
  DialogState state{memory, std::nullopt};
  if (DialogBoxParamW(GetModuleHandleW(nullptr), L"SEARCHOPTIONS", owner, advancedSearchDialogProc,
                      reinterpret_cast<LPARAM>(&state)) != IDOK) {
    return std::nullopt;
  }
  return std::move(state.criteria);
}

INT_PTR CALLBACK advancedSearchDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<SearchOptionsDialog, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
