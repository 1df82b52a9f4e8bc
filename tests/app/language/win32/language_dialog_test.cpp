/*
 * Tests the language dialog, opened modeless on a host window so the test can inspect it. The test
 * language folder holds English, Pseudo (every English text wrapped in "[!! ... !!]") and polski,
 * with flag icons for English and Pseudo only. Each test chooses the current language with
 * useLanguage, opens the dialog, and then reads the list, the selection and the window texts, or
 * sends IDOK or IDCANCEL. The destructor restores the built-in texts, clears the current language,
 * and frees the flag icons and fonts. That cleanup matters because these are process-wide and
 * shared by every later test.
 */
#include "app/controls/win32/theme_button.h"
#include "app/language/win32/language_dialog.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/language/language_texts.h"
#include "app/language/win32/load_language.h"
#include "app/layout/win32/ui_fonts.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/gui/harness/test_screenshot.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/gui/harness/gui_harness.h"

namespace orvicel::win32 {
namespace {

using test::gui::createHostWindow;
using test::gui::listViewRowCount;
using test::gui::listViewCellText;
using test::gui::listViewSelectedRows;
using test::gui::UniqueWindow;
using test::gui::windowText;

using test::useLanguage;

// Returns the image index of a row, which is I_IMAGENONE when the row has no picture.
int itemImage(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  ListView_GetItem(list, &item);
  return item.iImage;
}

class LanguageDialog : public ::testing::Test {
 protected:
  LanguageDialog() {
    test::gui::initCommonControls();
    // The dialog's buttons are of the program's class (registered once per
    // program; a second registration is refused and changes nothing).
    registerThemeButtonClass(GetModuleHandleW(nullptr));
    folder_.addEnglish();
    folder_.addPseudoLanguage();
    folder_.addLanguage(u"polski", IniDocument(u"[EXT_STRINGS]\r\nszUp=W g\u00f3r\u0119\r\n"));
    folder_.addFlag(u"English", RGB(0, 36, 125), RGB(255, 255, 255), RGB(207, 20, 43));
    folder_.addFlag(u"Pseudo", RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 0, 255));
  }
  ~LanguageDialog() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    // An empty document resets uiStrings to the built-in English texts.
    applyLanguage(IniDocument{}, uiStrings);
    setCurrentLanguage({});
    destroyLanguageFlagIcons();
    deleteUiFonts();
  }

  // The dialog as the program opens it, but modeless, so the test can look.
  HWND open() {
    // setup_ is passed by address; as a member it outlives the dialog.
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), languageDialogName, host_.get(), languageDialogProc,
                                 reinterpret_cast<LPARAM>(&setup_));
    EXPECT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    test::gui::pumpUntilIdle();
    return dialog_;
  }

  HWND list() const { return GetDlgItem(dialog_, IDC_LANGUAGE_LIST); }

  test::TestLanguageFolder folder_;
  // Members are initialised in declaration order, so host_ exists before setup_ takes its handle.
  UniqueWindow host_ = createHostWindow(L"owner", {600, 400});
  const LanguageDialogSetup setup_{host_.get()};
  HWND dialog_ = nullptr;
};

TEST_F(LanguageDialog, ListsTheLanguageFilesWithTheirFlagsAndTheCurrentOneChosen) {
  useLanguage(u"English");
  open();
  // The three .lng files are listed ignoring case: "polski" comes before "Pseudo", although 'p'
  // sorts after 'P' by code.
  ASSERT_EQ(listViewRowCount(list()), 3);
  EXPECT_EQ(listViewCellText(list(), 0, 0), L"English");
  EXPECT_EQ(listViewCellText(list(), 1, 0), L"polski");
  EXPECT_EQ(listViewCellText(list(), 2, 0), L"Pseudo");
  EXPECT_GE(itemImage(list(), 0), 0);
  EXPECT_EQ(itemImage(list(), 1), I_IMAGENONE) << "no flag file, no picture";
  EXPECT_GE(itemImage(list(), 2), 0);
  // The row of the current language is the only one selected.
  EXPECT_EQ(listViewSelectedRows(list()), std::vector<int>{0});
  EXPECT_EQ(windowText(dialog_), L"Language");
  test::gui::saveTestScreenshot(dialog_);
}

TEST_F(LanguageDialog, OkSwitchesToTheChosenLanguage) {
  useLanguage(u"English");
  open();
  // Selects polski, the one language with no flag icon.
  ListView_SetItemState(list(), 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(std::u16string(languageName().data()), u"polski");
  EXPECT_EQ(std::u16string(uiStrings.szUp.data()), u"W g\u00f3r\u0119");
  EXPECT_FALSE(IsWindowVisible(dialog_)) << "the dialog ended";
}

TEST_F(LanguageDialog, CancelKeepsTheLanguage) {
  useLanguage(u"English");
  open();
  ListView_SetItemState(list(), 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(std::u16string(languageName().data()), u"English");
}

TEST_F(LanguageDialog, ShowsEveryTextOfThePseudoLanguage) {
  useLanguage(u"Pseudo");
  open();
  // Even the dialog's title comes from the Pseudo language.
  EXPECT_EQ(windowText(dialog_), L"[!! Language !!]");
  EXPECT_EQ(windowText(GetDlgItem(dialog_, IDOK)), L"[!! OK !!]");
  EXPECT_EQ(windowText(GetDlgItem(dialog_, IDCANCEL)), L"[!! Cancel !!]");
  EXPECT_EQ(listViewSelectedRows(list()), std::vector<int>{2});
  test::gui::saveTestScreenshot(dialog_);
}

}  // namespace
}  // namespace orvicel::win32
