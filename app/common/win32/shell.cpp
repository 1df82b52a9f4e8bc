/*
 * Wraps shell calls that take the program's UTF-16 text. Each copies its input into a terminated
 * wide string before handing it to the system. The calls that return a path write it through a
 * TextWriter into the caller's buffer, and only after checking that it fits. The folder browser
 * passes its start folder to a callback that selects it once the dialog has initialised.
 */
#include "app/common/win32/shell.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <array>

#include "app/common/win32/com_ref.h"
#include "app/common/win32/wide_chars.h"
#include "core/text_writer.h"

namespace orvicel::win32 {
namespace {

// Runs inside SHBrowseForFolderW. startFolder is the lParam set by browseForFolder and is 0 when
// none was given, so the dialog's default selection stays.
int CALLBACK browseFolderCallback(HWND dialog, UINT message, LPARAM, LPARAM startFolder) {
  if (message == BFFM_INITIALIZED && startFolder != 0) {
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, startFolder);
  }
  return 0;
}

}  // namespace

std::u16string shellDisplayName(std::u16string_view path) {
  // The view need not be terminated, so it is copied into a wide string that is.
  const std::wstring widePath(asWide(path.data()), path.size());
  SHFILEINFOW info{};
  if (SHGetFileInfoW(widePath.c_str(), 0, &info, sizeof(info), SHGFI_DISPLAYNAME) == 0) return {};
  return std::u16string(asUtf16(info.szDisplayName));
}

HRESULT resolveShortcut(HWND owner, std::u16string_view shortcut, std::span<char16_t> out) {
  TextWriter writer(out);
  const std::wstring wideShortcut(asWide(shortcut.data()), shortcut.size());
  ComRef<IShellLinkW> link;
  HRESULT result =
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(link.put()));
  if (FAILED(result)) return result;
  ComRef<IPersistFile> file;
  result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()));
  if (FAILED(result)) return result;
  result = file->Load(wideShortcut.c_str(), STGM_READ);
  if (FAILED(result)) return result;
  // Resolve looks up a moved target before GetPath reads it; owner is the parent of any dialog the
  // shell shows.
  result = link->Resolve(owner, SLR_ANY_MATCH);
  if (FAILED(result)) return result;
  std::array<wchar_t, MAX_PATH> target{};
  WIN32_FIND_DATAW found{};
  result = link->GetPath(target.data(), static_cast<int>(target.size()), &found, SLGP_SHORTPATH);
  if (FAILED(result)) return result;
  const std::u16string_view path = asUtf16(target.data());
  // Needs room for one unit beyond the path, so a path as long as out is refused rather than cut.
  if (path.size() >= out.size()) return E_NOT_SUFFICIENT_BUFFER;
  writer.append(path);
  return result;
}

std::size_t browseForFolder(HWND owner, std::u16string_view title, std::span<char16_t> out,
                            std::u16string_view startFolder) {
  TextWriter writer(out);
  const std::wstring wideTitle(asWide(title.data()), title.size());
  const std::wstring wideStart(asWide(startFolder.data()), startFolder.size());
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = wideTitle.c_str();
  browse.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
  browse.lpfn = browseFolderCallback;
  // The pointer stays valid for the whole dialog, since wideStart outlives the SHBrowseForFolderW
  // call.
  browse.lParam = wideStart.empty() ? 0 : reinterpret_cast<LPARAM>(wideStart.c_str());
  const LPITEMIDLIST chosen = SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return 0;
  std::array<wchar_t, MAX_PATH> folder{};
  const bool isFileSystemFolder = SHGetPathFromIDListW(chosen, folder.data()) != 0;
  // The ID list is freed before either return below, whether or not it named a file-system folder.
  CoTaskMemFree(chosen);
  if (!isFileSystemFolder) return 0;
  const std::u16string_view path = asUtf16(folder.data());
  if (path.size() >= out.size()) return 0;
  writer.append(path);
  return path.size();
}

bool openWithShell(HWND owner, std::u16string_view target) {
  const std::u16string text(target);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(owner, L"open", asWide(text.c_str()), nullptr, nullptr, SW_SHOWNORMAL));
  // Anything above 32 is success; smaller values are error codes.
  return result > 32;
}

}  // namespace orvicel::win32
