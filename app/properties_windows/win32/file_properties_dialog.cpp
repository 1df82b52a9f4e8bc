/*
 * Shows the modal properties dialog of one listed row. showFileProperties picks the file or folder
 * template and passes a stack PropertiesWindow through DialogBoxParamW. PropertiesDialog's init
 * calls initializeProperties, which stores the window, localizes the labels and fills name,
 * location, type, size, fragments, date and attributes, along with shell icons. PropertiesDialog
 * names destroyIcons as its destroy step, which frees the icons the window holds; OK and Cancel
 * end the dialog.
 */
#include "app/properties_windows/win32/file_properties_dialog.h"

#include <shellapi.h>

#include <array>

#include "app/common/win32/wide_chars.h"
#include "app/controls/win32/dialog_procedure.h"
#include "app/controls/win32/dialog_state.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/localize_window.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/layout/win32/window_placement.h"
#include "app/properties_windows/property_texts.h"
#include "app/properties_windows/win32/registered_type.h"
#include "core/path_names.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {
namespace {

// What the dialog keeps while it is open: its subject and the icons it
// made, destroyed with it.
struct PropertiesWindow {
  // Borrowed from the caller of showFileProperties, so it must outlive the modal dialog.
  const PropertiesSubject* subject = nullptr;
  // Null until set; destroyIcons destroys each non-null handle.
  std::array<HICON, 3> icons{};  // the window's small icon, the large type icon, the application's
};

using PropertiesSlot = BorrowedDialogState<PropertiesWindow>;

void setText(HWND dialog, int id, const std::u16string& text) { SetDlgItemTextW(dialog, id, asWide(text.c_str())); }

// The type's icon from the system, by name and attributes only: a program
// on the explored disk is never opened for its icon.
HICON typeIcon(const PropertiesSubject& subject, UINT size) {
  const bool folder = subject.virtualFolderRow || isFolder(subject.record);
  // Folders ask the shell by the placeholder name "FOLDER" with the directory attribute, so every
  // folder gets the generic folder icon.
  const std::wstring name = folder ? L"FOLDER" : std::wstring(asWide(subject.name.c_str()));
  SHFILEINFOW info{};
  // SHGFI_USEFILEATTRIBUTES makes the shell answer from the name and attributes without touching
  // any file; `size` selects the small or large icon.
  SHGetFileInfoW(name.c_str(), folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                 SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | size);
  // Stays null when the shell finds nothing, because info was zeroed; otherwise the caller owns
  // the icon and must destroy it.
  return info.hIcon;
}

void showIcons(HWND dialog, PropertiesWindow& window) {
  window.icons[0] = typeIcon(*window.subject, SHGFI_SMALLICON);
  window.icons[1] = typeIcon(*window.subject, SHGFI_LARGEICON);
  if (window.icons[0] != nullptr) SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(window.icons[0]));
  if (window.icons[1] != nullptr) {
    SendDlgItemMessageW(dialog, IDC_PROPERTIES_ICON, STM_SETICON, reinterpret_cast<WPARAM>(window.icons[1]), 0);
  }
}

// The application line: its icon, or the text moved to where the icon was.
void showApplication(HWND dialog, PropertiesWindow& window, const std::u16string& text, HICON icon) {
  setText(dialog, IDC_PROPERTIES_APPLICATION, text);
  if (icon != nullptr) {
    // Kept so destroyIcons frees it with the others.
    window.icons[2] = icon;
    SendDlgItemMessageW(dialog, IDC_PROPERTIES_APPLICATION_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    return;
  }
  const HWND iconControl = GetDlgItem(dialog, IDC_PROPERTIES_APPLICATION_ICON);
  const HWND textControl = GetDlgItem(dialog, IDC_PROPERTIES_APPLICATION);
  RECT place{};
  // GetWindowRect gives screen coordinates; MapWindowPoints, given the rectangle's two points,
  // converts them to the dialog's client coordinates for SetWindowPos.
  GetWindowRect(iconControl, &place);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
  RECT textPlace{};
  GetWindowRect(textControl, &textPlace);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&textPlace), 2);
  ShowWindow(iconControl, SW_HIDE);
  // The text's left edge moves to the icon's left while its right edge, top and height stay, so it
  // widens by the gap.
  SetWindowPos(textControl, nullptr, place.left, textPlace.top, textPlace.right - place.left,
               textPlace.bottom - textPlace.top, SWP_NOZORDER);
}

void showFileType(HWND dialog, PropertiesWindow& window) {
  const PropertiesSubject& subject = *window.subject;
  // Fixed 64-character buffer for the dotted extension handed to registeredTypeOf.
  std::array<char16_t, 64> dotted{};
  copyDotExtension(subject.name, dotted);
  const RegisteredType registered = registeredTypeOf(dotted.data());
  setText(dialog, IDC_PROPERTIES_TYPE, fileTypeText(subject.name, registered.typeName));
  if (subject.ownDescription) {
    // A program: the line says what it is, from its own bytes.
    SetDlgItemTextW(dialog, IDC_PROPERTIES_APPLICATION_LABEL, asWide(uiStrings.szDescriptionLabel.data()));
    showApplication(dialog, window, *subject.ownDescription, nullptr);
    return;
  }
  // Other files show the registered program's description or name with its small icon, or the
  // moved text without an icon when there is none.
  showApplication(dialog, window,
                  applicationText(installedProgramDescription(registered.program), registered.program),
                  installedProgramSmallIcon(registered.program));
}

void showDateAndAttributes(HWND dialog, const PropertiesSubject& subject) {
  // Carved files and virtual folder rows show no date or attributes, so those controls keep their
  // template contents.
  if (subject.record.kind == entryKindCarved || subject.virtualFolderRow) return;
  const ListingRules& rules = subject.fileSystem->listingRules();
  setText(dialog, IDC_PROPERTIES_DATE, propertyDateText(rules.shownDate(subject.record), languageMonthNames()));
  const AttributeBoxes boxes = attributeBoxes(subject.record, rules);
  CheckDlgButton(dialog, IDC_PROPERTIES_READ_ONLY, boxes.readOnly ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_PROPERTIES_HIDDEN, boxes.hidden ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_PROPERTIES_SYSTEM, boxes.system ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_PROPERTIES_COMPRESSED, boxes.compressed ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_PROPERTIES_ENCRYPTED, boxes.encrypted ? BST_CHECKED : BST_UNCHECKED);
}

void initializeProperties(HWND dialog, PropertiesWindow& window) {
  // Stored first, so destroyIcons can find the window through PropertiesSlot::of.
  PropertiesSlot::keep(dialog, window);
  const PropertiesSubject& subject = *window.subject;
  // Done before anything else, because init's FALSE result relies on the focus already being on
  // OK.
  SetFocus(GetDlgItem(dialog, IDOK));
  applyUiFontToChildren(dialog);
  // The labels first: a program's own description relabels its line.
  localizeWindow(dialog, u"WINDOW_PROPERTIES");
  centerWindow(dialog);
  const std::u16string caption = std::u16string(uiStrings.szProperties.data()) + u" " + subject.name;
  SetWindowTextW(dialog, asWide(caption.c_str()));
  setText(dialog, IDC_PROPERTIES_NAME, subject.name);
  showIcons(dialog, window);
  setText(dialog, IDC_PROPERTIES_LOCATION, subject.location);
  // Virtual folder rows count as folders even when their record is not one, and only they are
  // asked for their virtual folder.
  if (isFolder(subject.record) || subject.virtualFolderRow) {
    const std::optional<VirtualFolderId> folder =
        subject.virtualFolderRow ? subject.fileSystem->listingRules().virtualFolderOfRow(subject.record) : std::nullopt;
    setText(dialog, IDC_PROPERTIES_TYPE, folderTypeText(folder));
  } else {
    showFileType(dialog, window);
    // Carved records report their own size; others take the data size the file system derives, the
    // same choice editedSizeText makes.
    const std::uint64_t size = subject.record.kind == entryKindCarved ? subject.record.size.get()
                                                                       : subject.fileSystem->dataSize(subject.record);
    setText(dialog, IDC_PROPERTIES_SIZE, propertySizeText(size));
    setText(dialog, IDC_PROPERTIES_FRAGMENTS, subject.fragments);
  }
  showDateAndAttributes(dialog, subject);
}

void destroyIcons(HWND dialog) {
  PropertiesWindow* window = PropertiesSlot::of(dialog);
  if (window == nullptr) return;
  for (HICON& icon : window->icons) {
    if (icon != nullptr) DestroyIcon(icon);
    // Reset after destroying, so a second destroy call cannot free a handle twice.
    icon = nullptr;
  }
}

struct PropertiesDialog {
  using Slot = PropertiesSlot;

  static INT_PTR init(HWND dialog, PropertiesWindow& window) {
    initializeProperties(dialog, window);
    return FALSE;  // the focus is on OK already
  }

  static std::optional<INT_PTR> handle(HWND dialog, PropertiesWindow& window, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
    switch (message) {
      case WM_CTLCOLORSTATIC:
        // The read-only name edit in the entry's colour.
        if (reinterpret_cast<HWND>(lParam) != GetDlgItem(dialog, IDC_PROPERTIES_NAME)) return std::nullopt;
        SetTextColor(reinterpret_cast<HDC>(wParam), window.subject->nameColor);
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // The returned brush paints the background, and with TRANSPARENT text the edit matches the
        // dialog face.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      case WM_COMMAND:
        // Every WM_COMMAND is reported as handled, but only OK and Cancel close the dialog, with
        // result 0.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
        return TRUE;
      default:
        return std::nullopt;
    }
  }

  static constexpr auto destroy = destroyIcons;
};

}  // namespace

void showFileProperties(HWND owner, const PropertiesSubject& subject) {
  // Lives on this stack frame; DialogBoxParamW does not return until EndDialog, so the pointer
  // handed to the dialog stays valid.
  PropertiesWindow window{.subject = &subject};
  const bool folder = subject.virtualFolderRow || isFolder(subject.record);
  // Folders, including virtual folder rows, use the folder template.
  DialogBoxParamW(GetModuleHandleW(nullptr), folder ? folderPropertiesDialogName : filePropertiesDialogName, owner,
                  filePropertiesDialogProc, reinterpret_cast<LPARAM>(&window));
}

INT_PTR CALLBACK filePropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return dialogProcedure<PropertiesDialog, plainDialogTail>(dialog, message, wParam, lParam);
}

}  // namespace orvicel::win32
