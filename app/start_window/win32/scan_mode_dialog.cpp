/*
 * Drives the scan-mode dialog from a ScanModeChoice. Every control change (a mode radio, the
 * slider, a typed field, a spin arrow) goes into the choice first, and showStart then writes the
 * choice's slider position and its three start fields back to the controls. The choice is copied
 * into the loop state only on OK, so Cancel changes nothing. showStart raises showing while it
 * writes, so that the EN_CHANGE notices caused by its own writes are not taken as typing.
 */
#include "app/start_window/win32/scan_mode_dialog.h"

#include <commctrl.h>

#include <array>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/start_window/scan_mode_choice.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

// Room for a field's text plus its terminating null; EM_LIMITTEXT lets the edits take one
// character less.
constexpr std::size_t fieldCapacity = 24;

struct FieldControls {
  ScanStartField field;
  int edit;
  int spin;
};
// Each start field with its edit and its spin. The handlers find the field of a control by
// searching this table for its ID.
constexpr FieldControls fields[] = {
    {ScanStartField::sectorNumber, IDC_SCAN_MODE_SECTOR, IDC_SCAN_MODE_SECTOR_SPIN},
    {ScanStartField::mebibyteCount, IDC_SCAN_MODE_MEBIBYTES, IDC_SCAN_MODE_MEBIBYTES_SPIN},
    {ScanStartField::gibibyteCount, IDC_SCAN_MODE_GIBIBYTES, IDC_SCAN_MODE_GIBIBYTES_SPIN},
};

struct ModeButton {
  PartitionSearchMode mode;
  int id;
};
// Maps each radio button to its mode; a BN_CLICKED from one of them chooses that mode.
constexpr ModeButton modeButtons[] = {
    {PartitionSearchMode::deepDetect, IDC_SCAN_MODE_DEEP_DETECT},
    {PartitionSearchMode::fastDetect, IDC_SCAN_MODE_FAST_DETECT},
    {PartitionSearchMode::rawScan, IDC_SCAN_MODE_RAW},
    {PartitionSearchMode::rawScanFromStart, IDC_SCAN_MODE_RAW_BACKWARD},
};

// Lives on showScanModeDialog's stack. loop refers to the caller's state and is written only by
// record, on OK.
struct DialogState {
  ScanModeChoice choice;
  OuterLoopState& loop;
  // Writing the fields sends their change notices: those are not typing.
  bool showing = false;
};

// Carries the disk only as far as the init step, which puts it into the caption; the handlers see
// only DialogState.
struct DialogStart {
  DialogState& state;
  const VolumeRecord& disk;
};

using ScanModeSlot = BorrowedDialogState<DialogState>;

// The slider and the three fields show the start of the chosen mode.
void showStart(HWND dialog, DialogState& state) {
  state.showing = true;
  // The TRUE wParam makes the slider redraw at its new position.
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_SLIDER, TBM_SETPOS, TRUE, state.choice.sliderPosition());
  for (const FieldControls& controls : fields) {
    const std::wstring text = std::to_wstring(state.choice.field(controls.field));
    SetDlgItemTextW(dialog, controls.edit, text.c_str());
  }
  state.showing = false;
}

void onFieldTyped(HWND dialog, DialogState& state, const FieldControls& controls) {
  std::array<wchar_t, fieldCapacity> text{};
  // The buffer holds at most fieldCapacity - 1 characters plus the null, matching the EM_LIMITTEXT
  // set in initializeScanMode.
  GetDlgItemTextW(dialog, controls.edit, text.data(), static_cast<int>(text.size()));
  // The text is parsed into a value and given to the choice. showStart then rewrites all three
  // fields from the choice, this one included.
  state.choice.editField(controls.field, scanStartFieldValue(asUtf16(text.data())));
  showStart(dialog, state);
  // Rewriting the field put the caret at its start; typing goes on at its end.
  SendDlgItemMessageW(dialog, controls.edit, EM_SETSEL, fieldCapacity, fieldCapacity);
}

void initializeScanMode(HWND dialog, DialogState& state, const VolumeRecord& disk) {
  ScanModeSlot::keep(dialog, state);
  applyUiFontToChildren(dialog);
  localizeWindow(dialog, u"WINDOW_HDD_SCAN_MODE");
  // E.g. the localized "physical drive scan" words, one space, then the disk's display label.
  const std::u16string caption = std::u16string(uiStrings.szPhysicalDriveScan.data()) + u" " + disk.displayLabel.get();
  SetWindowTextW(dialog, asWide(caption.c_str()));
  setDialogButtonIcon(dialog, IDOK, ButtonIcon::ok);
  setDialogButtonIcon(dialog, IDCANCEL, ButtonIcon::cancel);
  // The slider runs from 0 to scanStartSliderSteps; moveSlider and sliderPosition use the same
  // scale.
  SendDlgItemMessageW(dialog, IDC_SCAN_MODE_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(0, scanStartSliderSteps));
  for (const FieldControls& controls : fields) {
    // The limit leaves room for the null that onFieldTyped's buffer needs.
    SendDlgItemMessageW(dialog, controls.edit, EM_LIMITTEXT, fieldCapacity - 1, 0);
    // The spins only say up or down; the field's value lives in the choice.
    SendDlgItemMessageW(dialog, controls.spin, UDM_SETRANGE32, 0, 2);
    SendDlgItemMessageW(dialog, controls.spin, UDM_SETPOS32, 0, 1);
  }
  CheckRadioButton(dialog, IDC_SCAN_MODE_DEEP_DETECT, IDC_SCAN_MODE_RAW_BACKWARD, IDC_SCAN_MODE_DEEP_DETECT);
  showStart(dialog, state);
  centerWindow(dialog);
}

bool onScanModeCommand(HWND dialog, DialogState& state, int id, int notice) {
  for (const ModeButton& button : modeButtons) {
    // Other notices from a radio button find no field either and reach the switch, whose default
    // returns false.
    if (button.id != id || notice != BN_CLICKED) continue;
    state.choice.chooseMode(button.mode);
    showStart(dialog, state);
    return true;
  }
  for (const FieldControls& controls : fields) {
    if (controls.edit != id || notice != EN_CHANGE) continue;
    // An EN_CHANGE during showStart comes from the program's own write. Handling it would call
    // onFieldTyped, which calls showStart again.
    if (!state.showing) onFieldTyped(dialog, state, controls);
    return true;
  }
  switch (id) {
    case IDOK:
      // record writes the chosen mode and start sector into the loop state; Cancel never reaches
      // it.
      state.choice.record(state.loop);
      EndDialog(dialog, IDOK);
      return true;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return true;
    default:
      return false;
  }
}

bool onSpin(HWND dialog, DialogState& state, const NMUPDOWN& spin) {
  for (const FieldControls& controls : fields) {
    if (static_cast<int>(spin.hdr.idFrom) != controls.spin) continue;
    // A positive iDelta steps the field up. The fields are rewritten only when stepField returns
    // true.
    if (state.choice.stepField(controls.field, spin.iDelta > 0)) showStart(dialog, state);
    return true;
  }
  return false;
}

void onSlider(HWND dialog, DialogState& state) {
  // The slider's new position goes to the choice; the fields then show the start it gives.
  state.choice.moveSlider(static_cast<int>(SendDlgItemMessageW(dialog, IDC_SCAN_MODE_SLIDER, TBM_GETPOS, 0, 0)));
  showStart(dialog, state);
}

struct ScanModeDialog {
  using Slot = ScanModeSlot;

  static void init(HWND dialog, const DialogStart& start) { initializeScanMode(dialog, start.state, start.disk); }

  static std::optional<INT_PTR> handle(HWND dialog, DialogState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_COMMAND:
        // Commands the dialog does not handle answer FALSE.
        return onScanModeCommand(dialog, state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      case WM_HSCROLL:
        // Scroll messages from any other horizontal bar are left unhandled.
        if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, IDC_SCAN_MODE_SLIDER)) return FALSE;
        onSlider(dialog, state);
        return TRUE;
      case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        // Any other notification, or a UDN_DELTAPOS from a spin outside the table, answers FALSE.
        if (header.code != UDN_DELTAPOS || !onSpin(dialog, state, reinterpret_cast<const NMUPDOWN&>(header))) {
          return FALSE;
        }
        // The spin's own position never moves.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      default:
        return std::nullopt;
    }
  }
};

}  // namespace

bool showScanModeDialog(HWND owner, const VolumeRecord& disk, OuterLoopState& state) {
  // The choice starts from the disk's sector count and bytes per sector.
  DialogState dialogState{ScanModeChoice(disk.sectorCount.get(), disk.bytesPerSector.get()), state};
  DialogStart start{dialogState, disk};
  // Only an IDOK from EndDialog gives true. If the dialog cannot be created, DialogBoxParamW
  // returns -1, which counts as Cancel.
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SCAN_MODE), owner, scanModeDialogProc,
                         reinterpret_cast<LPARAM>(&start)) == IDOK;
}

INT_PTR CALLBACK scanModeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<ScanModeDialog, paintDialogButtons>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
