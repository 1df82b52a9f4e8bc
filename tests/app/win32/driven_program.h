// The real program started as a user starts it, and driven from outside its
// process as a user drives it: its windows found by their controls, its
// message boxes answered, its list views read and selected through memory
// of its own process.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvicel::test {

class DrivenProgram {
 public:
  // Starts <build>/app/Orvicel64.exe.
  DrivenProgram();
  // Ends the program when it is still running.
  ~DrivenProgram();
  DrivenProgram(const DrivenProgram&) = delete;
  DrivenProgram& operator=(const DrivenProgram&) = delete;

  bool started() const { return process_.hProcess != nullptr; }

  // A message box whose text holds `textPart` is answered with `button`;
  // the others with Yes where offered, else OK.
  void answerWith(std::wstring textPart, int button);

  // Polls until `ready` holds or `patience` ran out, answering the
  // program's message boxes meanwhile.
  bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds patience);
  // A visible top-level window of the program that has a control of this
  // id at any depth; null when there is none.
  HWND windowWithControl(int id) const;
  // A visible dialog of the program whose caption is `caption`.
  HWND dialogCaptioned(const std::wstring& caption) const;
  // The exit code once the program ended within `patience`.
  std::optional<DWORD> exitCode(std::chrono::milliseconds patience);

  // The texts of the message boxes answered so far.
  const std::vector<std::wstring>& answeredBoxes() const { return answered_; }

  // The texts of a column of a list view of the program.
  std::vector<std::wstring> listTexts(HWND list, int column) const;
  // Selects and focuses one row of a list view of the program.
  bool selectListRow(HWND list, int row) const;

 private:
  void answerMessageBoxes();

  PROCESS_INFORMATION process_{};
  std::vector<std::pair<std::wstring, int>> answers_;
  std::vector<std::wstring> answered_;
};

}  // namespace orvicel::test
