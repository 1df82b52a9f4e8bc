#include "app/win32/explorer_encrypted_viewing.h"

#include <commctrl.h>

#include <array>
#include <utility>

#include "app/common/win32/folders.h"
#include "app/common/win32/wide_chars.h"
#include "app/config/config_folders.h"
#include "app/language/ui_string_table.h"

namespace orvicel::win32 {

namespace {

constexpr UINT_PTR followerId = 0x4546;

// Asked of the explorer by a viewer that could not decrypt for want of a
// usable temporary folder. Registered, so that no message of the
// explorer's own can have its number.
UINT folderNeededMessage() {
  static const UINT message = RegisterWindowMessageW(L"Orvicel.EncryptedViewingFolderNeeded");
  return message;
}

// The program's work folder inside the configured one, made when missing
// unless it would lie on the explored source (making it there could
// overwrite what is being recovered); empty when none is configured or it
// cannot be made.
std::u16string workFolderIn(std::u16string_view configured, const ProtectedSource& source, StorageQueries& queries) {
  std::array<char16_t, 1024> folder{};
  if (!temporaryWorkFolder(configured, folder)) return {};
  if (judgeOutputTarget(source, configured, queries) != TargetVerdict::allowed) return folder.data();
  if (!createFolderPath(folder.data())) return {};
  return folder.data();
}

}  // namespace

ExplorerEncryptedViewing::ExplorerEncryptedViewing(const SavingContext& saving,
                                                   std::function<void(HWND owner)> configureFolders,
                                                   std::function<std::u16string()> configuredTemporary)
    : decryption_(saving, queries_,
                  [this] {
                    const HWND explorer = explorer_.load();
                    if (explorer != nullptr) PostMessageW(explorer, folderNeededMessage(), 0, 0);
                  }),
      configureFolders_(std::move(configureFolders)),
      configuredTemporary_(std::move(configuredTemporary)) {}

ExplorerEncryptedViewing::~ExplorerEncryptedViewing() { forgetExplorer(); }

void ExplorerEncryptedViewing::explore(ProtectedSource source) {
  source_ = std::move(source);
  decryption_.protect(source_);
  takeConfiguredFolder();
}

void ExplorerEncryptedViewing::configureFolders(HWND owner) {
  if (configureFolders_) configureFolders_(owner);
  takeConfiguredFolder();
}

void ExplorerEncryptedViewing::takeConfiguredFolder() {
  const std::u16string configured = configuredTemporary_ ? configuredTemporary_() : std::u16string();
  decryption_.useTemporaryFolder(configured.empty() ? std::u16string() : workFolderIn(configured, source_, queries_));
}

void ExplorerEncryptedViewing::addTo(ExplorerCommandTable& table) {
  table.addOpenedListener([this](HWND explorer) { explorerOpened(explorer); });
}

void ExplorerEncryptedViewing::explorerOpened(HWND explorer) {
  forgetExplorer();
  if (SetWindowSubclass(explorer, explorerFollower, followerId, reinterpret_cast<DWORD_PTR>(this))) {
    explorer_.store(explorer);
  }
}

void ExplorerEncryptedViewing::forgetExplorer() {
  const HWND explorer = explorer_.exchange(nullptr);
  if (explorer != nullptr && IsWindow(explorer)) RemoveWindowSubclass(explorer, explorerFollower, followerId);
}

void ExplorerEncryptedViewing::folderNeeded(HWND explorer) {
  MessageBoxW(explorer, asWide(uiStrings.szNeedNTFSTempDisplay.data()), asWide(uiStrings.szOrvicelEFS.data()),
              MB_OK | MB_ICONINFORMATION);
  configureFolders(explorer);
}

LRESULT CALLBACK ExplorerEncryptedViewing::explorerFollower(HWND explorer, UINT message, WPARAM wParam, LPARAM lParam,
                                                            UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<ExplorerEncryptedViewing*>(data);
  if (message == folderNeededMessage()) {
    self->folderNeeded(explorer);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(explorer, explorerFollower, followerId);
    self->explorer_.store(nullptr);
  }
  return DefSubclassProc(explorer, message, wParam, lParam);
}

}  // namespace orvicel::win32
