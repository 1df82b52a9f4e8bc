/*
 * Starts the program, runs it and takes it down in the order its parts need. runProgram sets up
 * common controls, OLE and COM, case tables, folders, themes, fonts and window classes, reads the
 * configuration for language, colours, web pages and update server, and starts the update check.
 * runLoop ties the start window's tools to one ExploredSource and one ConfigFolders and hands
 * control to the outer loop. When it returns, the configuration is saved and the resources are
 * freed. ProgramFolders holds the fixed-size folder paths these steps share.
 */
#include "app/win32/program_main.h"

#include <commctrl.h>
#include <objbase.h>
#include <ole2.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "app/about_window/win32/about_box.h"
#include "app/common/win32/allocation_box.h"
#include "app/common/win32/folders.h"
#include "app/common/win32/shell.h"
#include "app/common/win32/system_case_conversion.h"
#include "app/common/win32/volume_info.h"
#include "app/recovery_windows/win32/output_folder_dialog.h"
#include "app/recovery_windows/win32/system_encrypted_file_import.h"
#include "app/common/win32/wide_chars.h"
#include "app/config/config_file.h"
#include "app/config/ini_file.h"
#include "app/config/win32/config_folders_dialog.h"
#include "app/config/win32/registry.h"
#include "app/config/win32/temporary_folder.h"
#include "app/controls/read_errors/win32/read_error_dialogs.h"
#include "app/controls/win32/button_theme.h"
#include "app/controls/win32/color_square.h"
#include "app/controls/win32/display_color_brushes.h"
#include "app/controls/win32/hover_tracking.h"
#include "app/controls/win32/link_control.h"
#include "app/controls/win32/theme_button.h"
#include "app/hex_view/win32/hex_view_control.h"
#include "app/icons/win32/named_icons.h"
#include "app/icons/win32/qlx_library.h"
#include "app/icons/win32/ui_resources.h"
#include "app/imaging_windows/win32/create_image.h"
#include "app/language/language_texts.h"
#include "app/language/win32/load_language.h"
#include "app/layout/win32/dialog_buttons.h"
#include "app/layout/win32/font_priming_dialog.h"
#include "app/layout/win32/ui_fonts.h"
#include "app/recycle_bin/win32/system_recycle_bin.h"
#include "app/start_window/win32/recycle_bin_report.h"
#include "app/start_window/win32/status_icon.h"
#include "app/startup/program_wiring.h"
#include "app/update/win32/update_check.h"
#include "app/win32/program_steps.h"
#include "core/activity_table.h"
#include "core/case_tables.h"
#include "disk/mount.h"
#include "orvicel_version.h"

namespace orvicel::win32 {

namespace {

// Each folder path is a fixed buffer of this many UTF-16 units, its end marked by a zero.
constexpr std::size_t folderCapacity = 512;
constexpr DWORD commonControlClasses = ICC_BAR_CLASSES | ICC_DATE_CLASSES | ICC_COOL_CLASSES;
constexpr WORD swatchCursorResource = 3;

using Folder = std::array<char16_t, folderCapacity>;
using SetThreadExecutionStateRoutine = EXECUTION_STATE(WINAPI*)(EXECUTION_STATE);

// Folder paths filled while the program starts and read by the loop; a path whose first unit is
// zero is empty.
struct ProgramFolders {
  Folder program{};
  Folder settings{};
  Folder registryTemporary{};
  Folder temporary{};
  Folder systemTemporary{};
};

// A registry folder that does not exist is as good as none.
void readExistingFolder(std::u16string_view value, std::span<char16_t> out) {
  if (!readRegistryText(programRegistryKey(), value, out)) return;
  if (GetFileAttributesW(asWide(out.data())) == INVALID_FILE_ATTRIBUTES) out[0] = 0;
}

void readSystemTemporaryFolder(Folder& out) {
  std::array<wchar_t, folderCapacity> path{};
  // The call is given one unit fewer than the buffer holds. A length of zero is a failure, and a
  // length at or over that size means the path did not fit; either way out is left as it was.
  DWORD length = GetTempPathW(static_cast<DWORD>(path.size() - 1), path.data());
  if (length == 0 || length >= path.size() - 1) return;
  // A backslash is added when the path does not already end with one, so that a name can be
  // appended to it.
  if (path[length - 1] != L'\\') path[length++] = L'\\';
  for (DWORD i = 0; i < length; ++i) out[i] = static_cast<char16_t>(path[i]);
}

// The configured language, else the user's locale's English language name.
void chooseLanguage(const std::optional<IniDocument>& config) {
  std::span<char16_t> name = languageName();
  // Cleared first, so when there is no configuration or it names no language, the locale's name is
  // used.
  name[0] = 0;
  if (config) readConfiguredLanguage(*config, name);
  if (name[0] == 0) {
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGLISHLANGUAGENAME, asWide(name.data()), static_cast<int>(name.size()));
  }
  loadLanguage(name, nullptr);
}

void applyConfiguredColors(const IniDocument& config) {
  DisplayColors colors = displayColors();
  readConfiguredColors(config, colors);
  // Every colour is set again, each one either the configured value or the current one, and the
  // brushes are then rebuilt once.
  for (std::size_t i = 0; i < displayColorCount; ++i) {
    setDisplayColor(static_cast<DisplayColor>(i), colors.values[i]);
  }
  refreshDisplayColorBrushes(nullptr);
}

std::optional<IniDocument> readConfiguration(std::u16string_view settingsFolder) {
  Folder path{};
  // Without a path there is no configuration, and the caller keeps its defaults.
  if (!configFilePath(settingsFolder, path)) return std::nullopt;
  return loadIniFile(path.data());
}

// The dialogs of the lower layers paint their buttons with ThemeBtn and
// take these icons for them.
void setDialogButtonIconOf(HWND button, ButtonIcon icon) {
  constexpr int size = 16;
  // Any icon other than ok and cancel gets the browse icon.
  const LPCWSTR name = icon == ButtonIcon::ok ? L"OK" : icon == ButtonIcon::cancel ? L"CLOSE" : L"BROWSE";
  themeButtonSetIcon(button, uiIcon(name, size), size, size);
}

// Keeps UxTheme.dll loaded while the program uses its routines; when the library cannot be loaded,
// module() and getThemeSysFont() are both null.
class UxTheme {
 public:
  UxTheme() : module_(LoadLibraryW(L"UxTheme.dll")) {}
  ~UxTheme() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  UxTheme(const UxTheme&) = delete;
  UxTheme& operator=(const UxTheme&) = delete;

  HMODULE module() const { return module_; }
  GetThemeSysFontRoutine getThemeSysFont() const {
    return module_ == nullptr ? nullptr
                              : reinterpret_cast<GetThemeSysFontRoutine>(
                                    reinterpret_cast<void*>(GetProcAddress(module_, "GetThemeSysFont")));
  }

 private:
  HMODULE module_;
};

// Keeps the machine from sleeping while the program runs, and gives the
// previous state back at the end.
class AwakeWhileRunning {
 public:
  // SetThreadExecutionState is looked up by name; when it is not found, the sleep state is never
  // touched. With ES_CONTINUOUS the request holds until it is changed, and the state it returns is
  // put back on destruction.
  AwakeWhileRunning()
      : routine_(reinterpret_cast<SetThreadExecutionStateRoutine>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"Kernel32.dll"), "SetThreadExecutionState")))) {
    if (routine_ != nullptr) saved_ = routine_(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  }
  ~AwakeWhileRunning() {
    if (routine_ != nullptr) routine_(saved_);
  }
  AwakeWhileRunning(const AwakeWhileRunning&) = delete;
  AwakeWhileRunning& operator=(const AwakeWhileRunning&) = delete;

 private:
  SetThreadExecutionStateRoutine routine_;
  EXECUTION_STATE saved_ = ES_CONTINUOUS;
};

// The build's version text is plain ASCII.
std::u16string toUtf16Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

void runLoop(HINSTANCE instance, const ProgramWiring& wiring, ProgramFolders& folders, const WebPages& webPages) {
  ExploredSource explored;
  explored.opened.source.setSourceServices(wiring.sourceServices());
  // Each mount of the explored source says whether files of one name in a
  // folder are both saved: on FAT and exFAT they are, on NTFS the second is
  // skipped.
  installWindowDiskEvents(&explored.opened.source, &outputFolderSettings().blockDuplicates);
  // ConfigFolders is built from the registry key and the folder buffers; the start window's dialog
  // works on this one object, and ProgramSteps is given its openedDrive.
  ConfigFolders configFolders{programRegistryKey(), folders.settings, folders.registryTemporary,
                              folders.systemTemporary.data(), std::nullopt};
  StartWindowTools startTools;
  startTools.configureFolders = [&configFolders](HWND owner) { showConfigFoldersDialog(owner, configFolders); };
  startTools.openWithShell = [](HWND owner, std::u16string_view target) { openWithShell(owner, target); };
  startTools.webPages = webPages;
  startTools.offerUpdate = [&webPages](HWND owner) { return offerUpdate(owner, webPages.download); };
  const AboutFacts about{toUtf16Ascii(ORVICEL_VERSION_TEXT), webPages.product,
                         [](HWND owner, std::u16string_view page) { openWithShell(owner, page); }};
  startTools.showAbout = [&about](HWND owner) { showAboutBox(owner, about); };
  // Imaging mounts the program's one source; whoever explores next mounts again.
  startTools.createImage = [&explored](HWND owner, const VolumeRecord& row, std::u16string_view imagePath) {
    createImage(owner, explored.opened, row, imagePath);
  };
  // The tools' lambdas and the steps hold references to explored, configFolders, about and
  // webPages, which stay valid because runOuterLoop returns before these locals go.
  ProgramSteps steps(instance, wiring, explored, {folders.settings, folders.temporary, &configFolders.openedDrive, folders.registryTemporary},
                     std::move(startTools));
  OuterLoopState state;
  runOuterLoop(steps.steps(), state);
  // The disk-event hook is removed before explored goes out of scope, since the hook was given the
  // address of its source.
  installWindowDiskEvents(nullptr);
}

}  // namespace

int runProgram(HINSTANCE instance) {
  // From the first list made to the last freed, a refused allocation is told.
  const AllocationFailureBoxes allocationFailures;
  ProgramFolders folders;
  // The program's own folder is needed later, when the temporary work folder is prepared.
  programFolder(folders.program);

  InitCommonControls();
  // After InitCommonControls, InitCommonControlsEx registers the bar, date and cool classes named
  // in commonControlClasses.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), commonControlClasses};
  InitCommonControlsEx(&controls);
  // OLE first, then COM as a single-threaded apartment; the end undoes them in the reverse order.
  OleInitialize(nullptr);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  buildCaseTables(systemCaseConversion());
  // The bin is looked at while the program starts; the start window's tile
  // shows the result once both are there.
  SystemRecycleBinCheck recycleBinCheck;
  // The check runs on its own thread while start-up goes on; the thread object lives until
  // runProgram returns.
  const RecycleBinCheckThread recycleBinThread(recycleBinCheck);

  // Both registry folders are read before the configuration, which is found in folders.settings.
  readExistingFolder(settingsFolderValue, folders.settings);
  readExistingFolder(temporaryFolderValue, folders.registryTemporary);
  // uxTheme is a local of runProgram, so the library stays loaded past closeThemeApi and is freed
  // only on return.
  const UxTheme uxTheme;
  loadQlxLibrary();
  loadUiResources();
  registerThemeButtonClass(instance);
  loadThemeApi(uxTheme.module());
  setDialogButtonPainter({drawThemeButton, setDialogButtonIconOf});
  primeUiFonts(instance, uxTheme.module() != nullptr, uxTheme.getThemeSysFont());
  registerLinkControlClass(instance);
  registerStatusIconClass(instance);
  registerHexViewClass(instance);

  // The configuration is read from the settings folder the user chose; an
  // administrator's override only says where it is written at exit.
  const std::optional<IniDocument> config = readConfiguration(folders.settings.data());
  chooseLanguage(config);
  if (config) applyConfiguredColors(*config);
  WebPages webPages;
  UpdateQuery update;
  if (config) {
    readConfiguredWebPages(*config, webPages);
    readConfiguredUpdateServer(*config, update.server);
  }
  // The build stamps a version of this form; without one there is nothing
  // to compare, and no check.
  const std::optional<Version> ownVersion = Version::parse(ORVICEL_VERSION_TEXT);
  std::optional<UpdateCheckThread> updateCheck;
  if (ownVersion) updateCheck.emplace(update, *ownVersion);
  activityTable()[static_cast<std::size_t>(ActivityId::programRunning)].store(activityRunning);

  // Fills folders.temporary from the registry's temporary folder and the program's folder.
  prepareTemporaryWorkFolder(folders.registryTemporary.data(), folders.program.data(), folders.temporary);
  readSystemTemporaryFolder(folders.systemTemporary);
  {
    // The import may be missing, and the wiring then carries null; it is held in this block so
    // that it outlives the loop that uses it.
    const std::unique_ptr<SystemEncryptedFileImport> encryptedImport = SystemEncryptedFileImport::load();
    const ProgramWiring wiring{fileSystemTotalBytes, encryptedImport.get()};
    Folder override{};
    // Replacing folders.settings here also means runLoop and its dialogs see the override's path.
    if (readRegistryText(programRegistryKey(), settingsFolderOverrideValue, override)) folders.settings = override;
    registerColorSquareClass(instance, MAKEINTRESOURCEW(swatchCursorResource));
    // The machine is kept awake only for the loop; leaving the block gives the previous state
    // back.
    const AwakeWhileRunning awake;
    // Hover tracking runs only around the loop and is stopped before the block ends.
    startHoverTracking();

    runLoop(instance, wiring, folders, webPages);

    stopHoverTracking();
  }
  // The theme API is closed before the configuration is saved and the resources are freed.
  closeThemeApi();
  // The language, colours and web pages are saved as they stand at exit.
  saveConfiguration(folders.settings.data(), languageName().data(), displayColors(), webPages);
  destroyLanguageFlagIcons();
  freeUiResources();
  freeHexViewGdi();
  deleteDisplayColorBrushes();
  CoUninitialize();
  OleUninitialize();
  unloadQlxLibrary();
  deleteUiFonts();
  // Returns 0 however the loop ended, since runLoop reports nothing.
  return 0;
}

}  // namespace orvicel::win32
