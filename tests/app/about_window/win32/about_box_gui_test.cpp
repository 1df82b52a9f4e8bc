/*
 * GUI tests of the About dialog, run against real windows. The fixture registers the controls and
 * button painter the dialog uses and installs an English and a pseudo language. It also prepares
 * the facts passed to the dialog, with a page opener that records each page it is asked to open.
 * The destructor undoes the process-wide settings so that tests do not leak into each other. Each
 * test opens the dialog through open() and then checks texts, layout, or the result of a message.
 */
#include "app/about_window/win32/about_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls/win32/link_control.h"
#include "app/controls/win32/theme_button.h"
#include "app/language/language_texts.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/load_language.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/gui/harness/test_screenshot.h"

namespace orvicel::win32 {
namespace {

using test::gui::createHostWindow;
using test::gui::UniqueWindow;
using test::gui::windowText;

class AboutBox : public ::testing::Test {
 protected:
  AboutBox() {
    test::gui::initCommonControls();
    registerThemeButtonClass(GetModuleHandleW(nullptr));
    registerLinkControlClass(GetModuleHandleW(nullptr));
    setDialogButtonPainter({drawThemeButton, nullptr});
    languageFolder_.addEnglish();
    languageFolder_.addPseudoLanguage();
    test::useLanguage(u"English");
    facts_.version = u"5.2.1.6";
    facts_.productPage = u"https://orvicel.example/";
    // Records the pages instead of opening them, so the tests can assert on the calls.
    facts_.openPage = [this](HWND, std::u16string_view page) { opened_.emplace_back(page); };
  }
  ~AboutBox() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    setDialogButtonPainter({});
    // Language, painter and fonts are global, so they are reset here; otherwise later tests would
    // inherit the pseudo language or the painter.
    applyLanguage(IniDocument{}, uiStrings);
    setCurrentLanguage({});
    deleteUiFonts();
  }

  HWND open() {
    // The facts are passed by address, so the fixture must outlive the dialog.
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), aboutDialogName, owner_.get(), aboutDialogProc,
                                 reinterpret_cast<LPARAM>(&facts_));
    EXPECT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    // Lets the dialog finish setting up and painting before the test reads its controls.
    test::gui::pumpUntilIdle();
    return dialog_;
  }

  std::wstring text(int id) const { return windowText(GetDlgItem(dialog_, id)); }

  test::TestLanguageFolder languageFolder_;
  AboutFacts facts_;
  std::vector<std::u16string> opened_;
  UniqueWindow owner_ = createHostWindow(L"owner", {640, 480});
  HWND dialog_ = nullptr;
};

TEST_F(AboutBox, ShowsThePictureTheVersionAndTheProductPage) {
  open();
  EXPECT_EQ(windowText(dialog_), L"About Orvicel");
  EXPECT_EQ(text(IDC_ABOUT_VERSION), L"Version 5.2.1.6");
  EXPECT_EQ(text(IDC_ABOUT_LINK), L"https://orvicel.example/");
  const HWND picture = GetDlgItem(dialog_, IDC_ABOUT_PICTURE);
  EXPECT_NE(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "the picture was loaded";
  RECT client{};
  RECT bounds{};
  GetClientRect(dialog_, &client);
  GetWindowRect(picture, &bounds);
  // Maps the picture's screen rectangle into dialog client coordinates, the same space as client.
  MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&bounds), 2);
  // When centred, left + right equals the client width. A 100-pixel picture at 100..200 in a
  // 300-pixel client gives 300. The tolerance of 1 allows for an odd leftover.
  EXPECT_LE(std::abs((bounds.left + bounds.right) - client.right), 1) << "the picture is centred";
  test::gui::saveTestScreenshot(dialog_);
}

TEST_F(AboutBox, TakesItsTextsFromTheLanguage) {
  test::useLanguage(u"Pseudo");
  open();
  EXPECT_EQ(windowText(dialog_), L"[!! About Orvicel !!]");
  // The pseudo language wraps only the translated word; the version number comes from the facts
  // and is appended unchanged.
  EXPECT_EQ(text(IDC_ABOUT_VERSION), L"[!! Version !!] 5.2.1.6");
  test::gui::saveTestScreenshot(dialog_);
}

TEST_F(AboutBox, TheLinkOpensTheProductPage) {
  open();
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_LINK, 0), 0);
  EXPECT_EQ(opened_, std::vector<std::u16string>{u"https://orvicel.example/"});
  // Opening the link must leave the box open.
  EXPECT_TRUE(IsWindowVisible(dialog_));
}

TEST_F(AboutBox, AClickOnThePictureOrTheBoxClosesIt) {
  open();
  SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_PICTURE, STN_CLICKED), 0);
  EXPECT_FALSE(IsWindowVisible(dialog_));
  // The hidden dialog is destroyed and reopened so the second closing path starts fresh; the
  // destructor destroys the second one.
  DestroyWindow(dialog_);
  open();
  // A click at client point (5,5), away from any control.
  SendMessageW(dialog_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(IsWindowVisible(dialog_));
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace orvicel::win32
