/*
 * Drives the configuration folders dialog in real windows. Each test points a ConfigFolders at its
 * own registry key and at two 512-character buffers that start as "old". It opens the dialog over
 * a host window, types into the edit fields and sends OK or Cancel as WM_COMMAND. It then checks
 * the buffers, the registry values and the files on disk. Message boxes raised by OK are caught
 * and closed by a helper armed before the press, so a refused entry cannot block the test. The
 * fixture's destructor puts the button painter, language texts and fonts back to their defaults
 * for the next test.
 */
#include "app/config_windows/win32/config_folders_dialog.h"
#include "app/controls/win32/theme_button.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "app/language/language_texts.h"
#include "app/language/win32/load_language.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/ui_fonts.h"
#include "resources/dialogs/dialog_ids.h"
#include "tests/app/config/win32/test_registry_key.h"
#include "tests/gui/harness/test_screenshot.h"
#include "tests/app/language/win32/test_language_folder.h"
#include "tests/gui/harness/dib_canvas.h"
#include "tests/gui/harness/gui_harness.h"
#include "tests/support/test_paths.h"

namespace orvicel::win32 {
namespace {

using test::gui::closeNextMessageBox;
using test::gui::createHostWindow;
using test::gui::MessageBoxSeen;
using test::gui::UniqueWindow;
using test::gui::windowText;

// A folder path as a user types it: with backslashes and a trailing one.
std::u16string typed(const std::filesystem::path& path) {
  // Any forward slash becomes a backslash and one backslash is appended, so a path ending in
  // "temp" comes back ending in "temp\".
  std::u16string text = test::toUtf16(path);
  std::replace(text.begin(), text.end(), u'/', u'\\');
  return text + u"\\";
}

// Gives "<missing>" when the value cannot be read, so a value never written (CancelStoresNothing)
// can be told apart from a stored empty string (AnEmptySettingsFolderSwitchesTheSettingsFileOff).
std::u16string registryText(const test::TestRegistryKey& registry, std::u16string_view name) {
  std::array<char16_t, 512> text{};
  if (!readRegistryText(registry.key(), name, text)) return u"<missing>";
  return text.data();
}

class ConfigFoldersDialog : public ::testing::Test {
 protected:
  // The folders handed to the dialog point at members of this fixture, so the dialog must be gone
  // before those members are destroyed; the destructor sees to that first.
  ConfigFoldersDialog() {
    test::gui::initCommonControls();
    // The dialog's buttons are of the program's class (registered once per
    // program; a second registration is refused and changes nothing).
    registerThemeButtonClass(GetModuleHandleW(nullptr));
    // Both languages are made available, but English is chosen, so every expected text in these
    // tests is the English one unless a test switches.
    languageFolder_.addEnglish();
    languageFolder_.addPseudoLanguage();
    test::useLanguage(u"English");
    // The dialog reads and writes through these pointers and buffers; on an accepted OK it copies
    // the chosen folders into settings_ and temporary_.
    folders_.registry = registry_.key();
    folders_.settings = settings_;
    folders_.temporary = temporary_;
    folders_.systemTemporary = systemTemporary_;
  }
  // The dialog is destroyed before anything else, while the buffers it points into still exist; a
  // test that already destroyed it sets dialog_ to null.
  ~ConfigFoldersDialog() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    // Resets the shared painter, texts, language and fonts that a test may have changed, since
    // they are program-wide and would leak into the next test.
    setDialogButtonPainter({});
    applyLanguage(IniDocument{}, uiStrings);
    setCurrentLanguage({});
    deleteUiFonts();
  }

  // The address of folders_ travels as the creation parameter. open overwrites dialog_ without
  // destroying a previous dialog, so tests that reopen destroy the old one first.
  HWND open() {
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), configFoldersDialogName, owner_.get(),
                                 configFoldersDialogProc, reinterpret_cast<LPARAM>(&folders_));
    EXPECT_NE(dialog_, nullptr);
    ShowWindow(dialog_, SW_SHOW);
    // Lets the dialog finish initialising and painting before a test reads its controls.
    test::gui::pumpUntilIdle();
    return dialog_;
  }

  // Widens each UTF-16 unit to a wchar_t, which on Windows is the same 16-bit unit.
  void type(int edit, std::u16string_view text) {
    SetDlgItemTextW(dialog_, edit, std::wstring(text.begin(), text.end()).c_str());
  }

  std::wstring edit(int id) const { return windowText(GetDlgItem(dialog_, id)); }

  // Presses OK while a message box is expected, and returns what it said.
  MessageBoxSeen pressOkExpectingABox() {
    // The closer is armed before the send because the message box runs its own modal loop inside
    // SendMessageW; box.get() then waits until that box was seen and closed.
    auto box = closeNextMessageBox();
    SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
    return box.get();
  }

  test::TestLanguageFolder languageFolder_;
  test::TestRegistryKey registry_;
  test::ScratchFolder scratch_{"config-folders-dialog"};
  // Starting as "old" lets a test tell whether the dialog wrote to a buffer at all.
  std::array<char16_t, 512> settings_{u'o', u'l', u'd'};
  std::array<char16_t, 512> temporary_{u'o', u'l', u'd'};
  // On drive C, which lets the proposal test withhold it by declaring C the opened drive.
  std::u16string systemTemporary_ = u"C:\\Users\\me\\AppData\\Local\\Temp\\";
  ConfigFolders folders_;
  UniqueWindow owner_ = createHostWindow(L"owner", {640, 480});
  HWND dialog_ = nullptr;
};

TEST_F(ConfigFoldersDialog, ShowsTheStoredFolders) {
  // Stored values are shown exactly as stored, trailing backslash included.
  writeRegistryText(registry_.key(), settingsFolderValue, u"D:\\Orvicel\\Settings\\");
  writeRegistryText(registry_.key(), temporaryFolderValue, u"E:\\Scratch\\OVTemp\\");
  open();
  EXPECT_EQ(windowText(dialog_), L"Configuration folders");
  EXPECT_EQ(edit(IDC_SETTINGS_SETTINGS_FOLDER), L"D:\\Orvicel\\Settings\\");
  EXPECT_EQ(edit(IDC_SETTINGS_TEMPORARY_FOLDER), L"E:\\Scratch\\OVTemp\\");
  test::gui::saveTestScreenshot(dialog_);
}

// With nothing stored, the settings field stays empty and the temporary field proposes the system
// temporary folder.
TEST_F(ConfigFoldersDialog, ProposesTheSystemTemporaryFolderUnlessItIsOnTheOpenedDrive) {
  open();
  EXPECT_EQ(edit(IDC_SETTINGS_SETTINGS_FOLDER), L"");
  EXPECT_EQ(edit(IDC_SETTINGS_TEMPORARY_FOLDER), L"C:\\Users\\me\\AppData\\Local\\Temp\\");
  DestroyWindow(dialog_);
  // A lower-case 'c' still matches the proposal's "C:", so the drive comparison ignores case and
  // the proposal is dropped.
  folders_.openedDrive = u'c';
  open();
  EXPECT_EQ(edit(IDC_SETTINGS_TEMPORARY_FOLDER), L"");
}

TEST_F(ConfigFoldersDialog, OkCreatesTestsAppliesAndStoresBothFolders) {
  // The settings folder does not exist yet, so OK has to create it, including its missing parent
  // "new".
  const std::u16string settings = typed(scratch_ / "new" / "settings");
  const std::u16string temporary = typed(scratch_ / "temp");
  std::filesystem::create_directories(scratch_ / "temp");
  // Two user files sit in the temporary folder; the dialog's write test must neither overwrite
  // them nor leave a file of its own.
  for (const char* name : {"x.dat", "y.dat"}) std::ofstream(scratch_ / "temp" / name) << "user data";
  open();
  type(IDC_SETTINGS_SETTINGS_FOLDER, settings.substr(0, settings.size() - 1));  // without its backslash
  type(IDC_SETTINGS_TEMPORARY_FOLDER, temporary);
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindowVisible(dialog_)) << "the dialog ended";
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "new" / "settings"));
  EXPECT_EQ(std::u16string(settings_.data()), settings);
  EXPECT_EQ(std::u16string(temporary_.data()), temporary);
  EXPECT_EQ(registryText(registry_, settingsFolderValue), settings);
  EXPECT_EQ(registryText(registry_, temporaryFolderValue), temporary);
  for (const char* name : {"x.dat", "y.dat"}) {
    std::ifstream file(scratch_ / "temp" / name);
    std::string content;
    std::getline(file, content);
    EXPECT_EQ(content, "user data") << name << " was overwritten by the write test";
  }
  // Exactly two entries means the write test removed whatever it created.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_ / "temp"), {}), 2);
}

TEST_F(ConfigFoldersDialog, AnEmptySettingsFolderSwitchesTheSettingsFileOff) {
  writeRegistryText(registry_.key(), settingsFolderValue, u"D:\\Orvicel\\");
  open();
  type(IDC_SETTINGS_SETTINGS_FOLDER, u"");
  type(IDC_SETTINGS_TEMPORARY_FOLDER, u"");
  SendMessageW(dialog_, WM_COMMAND, IDOK, 0);
  // Empty fields are stored as empty values, not deleted, and the settings buffer becomes an empty
  // string.
  EXPECT_EQ(registryText(registry_, settingsFolderValue), u"");
  EXPECT_EQ(registryText(registry_, temporaryFolderValue), u"");
  EXPECT_EQ(settings_[0], u'\0');
}

TEST_F(ConfigFoldersDialog, RefusesFoldersItMustNotUseAndStaysOpen) {
  struct Case {
    std::u16string settings;
    std::u16string temporary;
    std::wstring caption;
    std::wstring text;
    bool settingsApplied;
  };
  // The cases use both 'q' and 'Q' against this upper-case letter, checking that either case is
  // refused.
  folders_.openedDrive = u'Q';
  const std::u16string good = typed(scratch_.path());
  // In cases three and four the settings folder is good and gets stored although the temporary one
  // is refused, so the settings folder is applied before the temporary folder is checked.
  const Case cases[] = {
      {u"relative\\folder\\", good, L"Orvicel", L"Please enter full path of folder with settings file", false},
      {u"q:\\Orvicel\\", good, L"Orvicel - overwrite protection",
       L"The selected settings folder is on drive has been opened.", false},
      {good, u"Temp\\", L"Orvicel", L"Please enter full path of temporary file folder", true},
      {good, u"Q:\\Temp\\", L"Orvicel - overwrite protection",
       L"The selected temporary folder is on drive has been opened.", true},
      {typed(scratch_ / "a file"), good, L"Folder access problem",
       L"Can't create or access selected settings folder, choose another!", false},
  };
  // Creates an ordinary file where the fifth case names a folder, so the dialog can neither create
  // nor use it.
  std::ofstream(scratch_ / "a file") << "not a folder";
  for (const Case& c : cases) {
    // Rewritten for each case because a case that applies its settings folder replaces the stored
    // value.
    writeRegistryText(registry_.key(), settingsFolderValue, u"D:\\kept\\");
    writeRegistryText(registry_.key(), temporaryFolderValue, u"D:\\kept\\");
    open();
    type(IDC_SETTINGS_SETTINGS_FOLDER, c.settings);
    type(IDC_SETTINGS_TEMPORARY_FOLDER, c.temporary);
    const MessageBoxSeen box = pressOkExpectingABox();
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.text);
    EXPECT_TRUE(IsWindowVisible(dialog_)) << "the dialog must stay open";
    EXPECT_EQ(edit(IDC_SETTINGS_SETTINGS_FOLDER), std::wstring(c.settings.begin(), c.settings.end()));
    EXPECT_EQ(registryText(registry_, settingsFolderValue), c.settingsApplied ? good : u"D:\\kept\\");
    EXPECT_EQ(registryText(registry_, temporaryFolderValue), u"D:\\kept\\");
    // Nulled so the fixture's destructor does not destroy this window a second time.
    DestroyWindow(dialog_);
    dialog_ = nullptr;
  }
}

TEST_F(ConfigFoldersDialog, CancelStoresNothing) {
  open();
  type(IDC_SETTINGS_SETTINGS_FOLDER, typed(scratch_.path()));
  SendMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindowVisible(dialog_));
  // Cancel writes nothing at all: the value stays absent and the buffer keeps "old".
  EXPECT_EQ(registryText(registry_, settingsFolderValue), u"<missing>");
  EXPECT_EQ(std::u16string(settings_.data()), u"old");
}

// What the program's button painter was asked to do.
struct PainterLog {
  // Global because the painter hooks are plain functions with no context of their own; each test
  // that uses it clears it first.
  std::vector<UINT> messages;
  std::vector<std::pair<int, ButtonIcon>> icons;
};
PainterLog painterLog;

// Answers nonzero only for WM_ERASEBKGND, claiming the erase, so the test can see whether the
// dialog then still paints the background itself.
INT_PTR recordPaint(HWND, UINT message, WPARAM, LPARAM) {
  painterLog.messages.push_back(message);
  return message == WM_ERASEBKGND ? 1 : 0;
}

// Records the control id with the icon, so the check can name which button asked for which
// picture.
void recordIcon(HWND button, ButtonIcon icon) { painterLog.icons.emplace_back(GetDlgCtrlID(button), icon); }

TEST_F(ConfigFoldersDialog, HandsEveryMessageAndItsButtonIconsToTheButtonPainter) {
  painterLog = {};
  // The fixture's destructor resets the painter to an empty one afterwards.
  setDialogButtonPainter({recordPaint, recordIcon});
  open();
  // WM_INITDIALOG reaching the painter shows the dialog forwards messages from its very start.
  EXPECT_NE(std::find(painterLog.messages.begin(), painterLog.messages.end(), WM_INITDIALOG), painterLog.messages.end());
  // The painter answers the erasing, so the dialog leaves the background to it.
  test::gui::DibCanvas canvas(8, 8);
  // The canvas is filled red first, so any erasing done by the dialog itself would change the
  // pixel.
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 8, 8};
  FillRect(canvas.dc(), &all, red);
  DeleteObject(red);
  SendMessageW(dialog_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0);
  // A 32-bit DIB pixel reads as 0x00RRGGBB, so 0xFF0000 is the red that was filled in.
  EXPECT_EQ(canvas.pixels()[0] & 0xFFFFFF, 0xFF0000u) << "the dialog erased what its painter had answered";
  // Each button's icon is asked for exactly once, in this order; a repeated or missing request
  // fails the comparison.
  EXPECT_EQ(painterLog.icons, (std::vector<std::pair<int, ButtonIcon>>{{IDC_SETTINGS_BROWSE_SETTINGS, ButtonIcon::folder},
                                                                       {IDC_SETTINGS_BROWSE_TEMPORARY, ButtonIcon::folder},
                                                                       {IDOK, ButtonIcon::ok},
                                                                       {IDCANCEL, ButtonIcon::cancel}}));
}

TEST_F(ConfigFoldersDialog, ShowsEveryTextOfThePseudoLanguage) {
  // The pseudo language wraps every text in "[!! " and " !!]", so any text left untranslated shows
  // up as unwrapped.
  test::useLanguage(u"Pseudo");
  writeRegistryText(registry_.key(), settingsFolderValue, u"D:\\Orvicel\\Settings\\");
  open();
  EXPECT_EQ(windowText(dialog_), L"[!! Configuration folders !!]");
  for (const int id : {IDC_SETTINGS_GROUP, IDC_SETTINGS_SETTINGS_LABEL, IDC_SETTINGS_SETTINGS_NOTE,
                       IDC_SETTINGS_TEMPORARY_LABEL, IDC_SETTINGS_TEMPORARY_NOTE, IDC_SETTINGS_BROWSE_SETTINGS,
                       IDC_SETTINGS_BROWSE_TEMPORARY, IDOK, IDCANCEL}) {
    const std::wstring text = windowText(GetDlgItem(dialog_, id));
    EXPECT_TRUE(text.starts_with(L"[!! ") && text.ends_with(L" !!]")) << id << ": " << std::string(text.begin(), text.end());
  }
  test::gui::saveTestScreenshot(dialog_);
}

}  // namespace
}  // namespace orvicel::win32
