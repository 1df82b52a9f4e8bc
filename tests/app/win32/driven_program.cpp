/*
 * Starts the built Orvicel64.exe and drives it from another process, as a user would. The
 * program's windows are found by enumerating every top-level window and keeping the visible ones
 * that belong to its process. Message boxes are told apart from other dialogs by their controls,
 * and are answered by posting a button click. waitFor polls a condition while it answers boxes and
 * stops early once the process has ended; exitCode is built on it. List views are read and
 * selected through a buffer allocated inside the program's process, because the pointers their
 * messages carry must be valid there.
 */
#include "tests/app/win32/driven_program.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <thread>

#include "tests/gui/harness/window_queries.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

using namespace std::chrono_literals;

// The id a message box gives its text.
constexpr int messageBoxTextId = 0xFFFF;
// Room for each list cell's text, counted in wide characters; longer texts are cut to 259
// characters, with the last slot kept for the terminator.
constexpr std::size_t remoteTextCapacity = 260;

std::wstring classOf(HWND window) {
  std::array<wchar_t, 64> name{};
  // GetClassNameW returns the number of characters copied, or 0 on failure, so a failed call gives
  // an empty name.
  return std::wstring(name.data(), static_cast<std::size_t>(GetClassNameW(window, name.data(), static_cast<int>(name.size()))));
}

DWORD processOf(HWND window) {
  DWORD process = 0;
  // When the call fails, process keeps its 0, which matches no started program.
  GetWindowThreadProcessId(window, &process);
  return process;
}

// The program's visible top-level windows.
std::vector<HWND> topWindowsOf(DWORD process) {
  // The callbacks are lambdas without captures, so their state travels through the LPARAM as a
  // pointer to this struct.
  struct Search {
    DWORD process;
    std::vector<HWND> found;
  } search{process, {}};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        auto& state = *reinterpret_cast<Search*>(context);
        if (processOf(window) == state.process && IsWindowVisible(window)) state.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool hasDescendantOfClass(HWND window, const std::vector<std::wstring>& classes) {
  struct Search {
    const std::vector<std::wstring>* classes;
    bool found;
  } search{&classes, false};
  // EnumChildWindows walks every descendant, not only direct children; returning FALSE stops the
  // walk at the first match, so found stays true only when some descendant matched.
  EnumChildWindows(
      window,
      [](HWND child, LPARAM context) -> BOOL {
        auto& state = *reinterpret_cast<Search*>(context);
        const std::wstring name = classOf(child);
        state.found = std::find(state.classes->begin(), state.classes->end(), name) != state.classes->end();
        return state.found ? FALSE : TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A message box is a dialog with the box's text and nothing to type into
// or choose from (which tells it from the program's windows and the file
// dialogs).
bool isMessageBox(HWND window) {
  // #32770 is the system's dialog class, which message boxes, file dialogs and the program's
  // dialogs all share; the text control and the absence of input controls tell them apart.
  return classOf(window) == L"#32770" && GetDlgItem(window, messageBoxTextId) != nullptr &&
         !hasDescendantOfClass(window, {L"Edit", L"ComboBox", L"SysListView32", L"SysTreeView32"});
}

// Memory in the program's process, for the messages of its controls that
// carry pointers.
class RemoteBuffer {
 public:
  // The memory is committed read-write in the other process; a failed allocation leaves a null
  // address, which valid() reports and the destructor skips. Copying is deleted so two owners
  // never free one block.
  RemoteBuffer(HANDLE process, std::size_t bytes)
      : process_(process), address_(VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {}
  ~RemoteBuffer() {
    if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  // An address in the other process: it is only passed to messages or to Read/WriteProcessMemory,
  // never dereferenced here.
  void* at(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
  bool valid() const { return address_ != nullptr; }
  bool write(const void* bytes, std::size_t size, std::size_t offset = 0) const {
    return WriteProcessMemory(process_, at(offset), bytes, size, nullptr) != FALSE;
  }
  bool read(void* bytes, std::size_t size, std::size_t offset = 0) const {
    return ReadProcessMemory(process_, at(offset), bytes, size, nullptr) != FALSE;
  }

 private:
  HANDLE process_;
  void* address_;
};

}  // namespace

DrivenProgram::DrivenProgram() {
  // The path is quoted so that spaces in the build path do not split the command line;
  // CreateProcessW needs a writable buffer, which std::wstring::data() gives.
  std::wstring command = L"\"" + buildPath("app/Orvicel64.exe").wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
    // Cleared on failure so that started() reports false and the destructor touches no handle.
    process_ = {};
  }
}

DrivenProgram::~DrivenProgram() {
  if (!started()) return;
  // A zero wait that times out means the process is still running; only then is it ended, with up
  // to 5 seconds for it to go before the handles close.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

void DrivenProgram::answerWith(std::wstring textPart, int button) { answers_.emplace_back(std::move(textPart), button); }

void DrivenProgram::answerMessageBoxes() {
  for (HWND window : topWindowsOf(process_.dwProcessId)) {
    if (!isMessageBox(window)) continue;
    const std::wstring text = gui::windowText(GetDlgItem(window, messageBoxTextId));
    // Without a matching answer, Yes is clicked where the box has it, else OK; when several parts
    // match, the last one added wins.
    int answer = GetDlgItem(window, IDYES) != nullptr ? IDYES : IDOK;
    for (const auto& [part, button] : answers_) {
      if (text.find(part) != std::wstring::npos) answer = button;
    }
    // A box without the chosen button is left open and is not recorded.
    if (GetDlgItem(window, answer) == nullptr) continue;
    answered_.push_back(gui::windowText(window) + L": " + text);
    // Posted, not sent, so this process never blocks on the program's thread.
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  }
}

bool DrivenProgram::waitFor(const std::function<bool()>& ready, std::chrono::milliseconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    answerMessageBoxes();
    // Waiting on the process handle serves as the 20 ms pause between polls and also notices the
    // exit; once the program has ended, ready gets one last check.
    if (WaitForSingleObject(process_.hProcess, 20) != WAIT_TIMEOUT) return ready();
  }
  return ready();
}

HWND DrivenProgram::windowWithControl(int id) const {
  for (HWND window : topWindowsOf(process_.dwProcessId)) {
    if (gui::findDescendantById(window, id) != nullptr) return window;
  }
  return nullptr;
}

HWND DrivenProgram::dialogCaptioned(const std::wstring& caption) const {
  for (HWND window : topWindowsOf(process_.dwProcessId)) {
    if (classOf(window) == L"#32770" && gui::windowText(window) == caption) return window;
  }
  return nullptr;
}

std::optional<DWORD> DrivenProgram::exitCode(std::chrono::milliseconds patience) {
  // The process handle becomes signalled when the program ends, so this waits for the end while it
  // answers boxes.
  if (!waitFor([this] { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }, patience)) {
    return std::nullopt;
  }
  // Stays STILL_ACTIVE if the exit code cannot be read.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

std::vector<std::wstring> DrivenProgram::listTexts(HWND list, int column) const {
  std::vector<std::wstring> texts;
  // Layout: the LVITEMW at offset 0 and the text buffer right after it, which pszText points to so
  // the control writes the text into this buffer.
  const RemoteBuffer remote(process_.hProcess, sizeof(LVITEMW) + remoteTextCapacity * sizeof(wchar_t));
  if (!remote.valid()) return texts;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = static_cast<LPWSTR>(remote.at(sizeof(LVITEMW)));
    item.cchTextMax = static_cast<int>(remoteTextCapacity);
    std::array<wchar_t, remoteTextCapacity> text{};
    if (!remote.write(&item, sizeof(item)) ||
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.at(0))) < 0 ||
        !remote.read(text.data(), sizeof(text), sizeof(LVITEMW))) {
      // A failed row still gets an empty entry, so indexes in the result keep matching rows of the
      // list.
      text[0] = 0;
    }
    // Guarantees a terminator even when the control filled the whole buffer.
    text.back() = 0;
    texts.emplace_back(text.data());
  }
  return texts;
}

bool DrivenProgram::selectListRow(HWND list, int row) const {
  const RemoteBuffer remote(process_.hProcess, sizeof(LVITEMW));
  LVITEMW item{};
  // The mask makes the control change only these two state bits, and both are set.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  return remote.valid() && remote.write(&item, sizeof(item)) &&
         SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.at(0))) != FALSE;
}

}  // namespace orvicel::test
