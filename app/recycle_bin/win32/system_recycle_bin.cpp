#include "app/recycle_bin/win32/system_recycle_bin.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <array>
#include <string>

#include "app/common/win32/com_ref.h"
#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {

namespace {

// The shell's detail column that holds an item's original folder.
constexpr UINT originalLocationColumn = 1;
// 26 drive letters, each "X:\" plus its terminator (4 characters), and the list's final
// terminator: 105.
constexpr std::size_t drivesCapacity = 26 * 4 + 1;

std::u16string textOf(STRRET& value, PCUITEMID_CHILD item) {
  std::array<wchar_t, MAX_PATH> text{};
  // A failed conversion gives empty text rather than an error.
  if (FAILED(StrRetToBufW(&value, item, text.data(), static_cast<UINT>(text.size())))) return {};
  return std::u16string(asUtf16(text.data()));
}

// The item is dropped when either query fails or the name is empty; an empty original folder is
// kept.
std::optional<RecycleBinItem> itemOf(IShellFolder2& bin, PCUITEMID_CHILD child) {
  RecycleBinItem item;
  STRRET name{};
  if (FAILED(bin.GetDisplayNameOf(child, SHGDN_INFOLDER, &name))) return std::nullopt;
  item.displayName = textOf(name, child);
  SHELLDETAILS details{};
  if (FAILED(bin.GetDetailsOf(child, originalLocationColumn, &details))) return std::nullopt;
  item.originalFolder = textOf(details.str, child);
  if (item.displayName.empty()) return std::nullopt;
  return item;
}

// Closes the find handle on every exit from forEachFound, early returns included; it cannot be
// copied, so the handle is closed only once.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Calls visit with each name the pattern finds in the folder while it
// returns true.
template <typename Visit>
void forEachFound(const std::u16string& folder, std::u16string_view pattern, Visit visit) {
  WIN32_FIND_DATAW found{};
  const std::u16string search = folder + u"\\" + std::u16string(pattern);
  const FindHandle find(FindFirstFileW(asWide(search.c_str()), &found));
  if (!find.valid()) return;
  do {
    // A false from visit stops the search at once; otherwise it ends when FindNextFileW fails,
    // which includes running out of names.
    if (!visit(found)) return;
  } while (FindNextFileW(find.get(), &found));
}

std::optional<RecycleBinInfo> readInfoFile(const std::u16string& path) {
  const HANDLE file = CreateFileW(asWide(path.c_str()), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  // At most maxRecycleBinInfoBytes is read, and only the bytes actually read go to the parser, so
  // a short file gives no result.
  std::vector<std::uint8_t> bytes(maxRecycleBinInfoBytes);
  DWORD read = 0;
  const bool ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return parseRecycleBinInfo(std::span(bytes.data(), read));
}

bool isDirectory(const WIN32_FIND_DATAW& found) { return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

bool isWalkedDrive(const wchar_t* root) {
  const UINT type = GetDriveTypeW(root);
  // Only fixed, removable and RAM drives are walked.
  if (type != DRIVE_FIXED && type != DRIVE_REMOVABLE && type != DRIVE_RAMDISK) return false;
  // A drive without a medium gives no volume information.
  return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != FALSE;
}

}  // namespace

std::optional<std::vector<RecycleBinItem>> listShellRecycleBin() {
  ComRef<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.put()))) return std::nullopt;
  PIDLIST_ABSOLUTE binLocation = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &binLocation))) return std::nullopt;
  ComRef<IShellFolder2> bin;
  const HRESULT bound = desktop->BindToObject(binLocation, nullptr, IID_IShellFolder2, reinterpret_cast<void**>(bin.put()));
  // Freed right after binding, whether or not the bind succeeded.
  CoTaskMemFree(binLocation);
  if (FAILED(bound)) return std::nullopt;
  ComRef<IEnumIDList> items;
  if (FAILED(bin->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.put()))) return std::nullopt;
  std::vector<RecycleBinItem> listed;
  // S_FALSE without an enumerator: nothing to list.
  if (items.get() == nullptr) return listed;
  PITEMID_CHILD child = nullptr;
  while (items->Next(1, &child, nullptr) == S_OK) {
    if (std::optional<RecycleBinItem> item = itemOf(*bin.get(), child)) listed.push_back(std::move(*item));
    // Each child is freed after use, whether or not it was kept.
    CoTaskMemFree(child);
  }
  return listed;
}

std::vector<RecycleBinInfo> readRecycleBinFolder(std::u16string_view binFolder, const RecycleBinWalkLimits& limits) {
  // The deadline is set once per bin folder, e.g. 2000 ms after the walk starts with the default
  // limits.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limits.perDrive.count());
  const std::u16string bin(binFolder);
  std::vector<RecycleBinInfo> infos;
  std::size_t userFolders = 0;
  std::size_t infoFiles = 0;
  const auto withinLimits = [&] { return GetTickCount64() <= deadline && infoFiles < limits.infoFiles; };
  forEachFound(bin, u"S-*", [&](const WIN32_FIND_DATAW& user) {
    if (!isDirectory(user)) return true;
    // Counted before the check: with the default 256, the 257th user folder ends the walk.
    if (++userFolders > limits.userFolders || !withinLimits()) return false;
    const std::u16string userFolder = bin + u"\\" + std::u16string(asUtf16(user.cFileName));
    forEachFound(userFolder, u"$I*", [&](const WIN32_FIND_DATAW& file) {
      if (isDirectory(file)) return true;
      if (!withinLimits()) return false;
      ++infoFiles;
      if (auto info = readInfoFile(userFolder + u"\\" + std::u16string(asUtf16(file.cFileName)))) {
        infos.push_back(std::move(*info));
      }
      return true;
    });
    // False here also stops the outer walk once the deadline or the file count is reached inside
    // this folder.
    return withinLimits();
  });
  return infos;
}

std::vector<RecycleBinInfo> readDriveRecycleBins(const RecycleBinWalkLimits& limits) {
  std::array<wchar_t, drivesCapacity> roots{};
  // Passing one less than the size leaves room for the list's terminator; a result as large as the
  // buffer means it needed more room and counts as no drives.
  const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(roots.size() - 1), roots.data());
  if (length == 0 || length >= roots.size()) return {};
  std::vector<RecycleBinInfo> infos;
  for (const wchar_t* root = roots.data(); *root != 0; root += wcslen(root) + 1) {
    if (!isWalkedDrive(root)) continue;
    const std::u16string bin = std::u16string(1, static_cast<char16_t>(root[0])) + u":\\$Recycle.Bin";
    std::vector<RecycleBinInfo> found = readRecycleBinFolder(bin, limits);
    infos.insert(infos.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return infos;
}

RecycleBinState SystemRecycleBinCheck::check() {
  const std::optional<std::vector<RecycleBinItem>> items = listShellRecycleBin();
  if (!items) return RecycleBinState::unreachable;
  // An empty bin needs no walk over the drives.
  if (items->empty()) return RecycleBinState::empty;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // The two halves are joined into one count of 100 ns units, the unit judgeRecycleBin compares
  // against.
  const std::uint64_t nowUnits = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // The default limits apply per drive: 2000 ms, 256 user folders, 4096 files.
  return judgeRecycleBin(*items, readDriveRecycleBins({}), nowUnits);
}

}  // namespace orvicel::win32
