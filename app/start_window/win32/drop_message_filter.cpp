/*
 * Looks up ChangeWindowMessageFilter in user32 at run time and asks it to admit each message that
 * a file drop uses.
 */
#include "app/start_window/win32/drop_message_filter.h"

#include "app/controls/win32/system_routine.h"

namespace orvicel::win32 {

namespace {

constexpr DWORD messageFilterAdd = 1;
constexpr UINT copyGlobalData = 0x49;
constexpr UINT droppedFileMessages[] = {WM_DROPFILES, WM_COPYDATA, copyGlobalData};

}  // namespace

MessageFilterRoutine systemMessageFilter() {
  return systemRoutine<MessageFilterRoutine>(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilter");
}

bool allowDroppedFiles(MessageFilterRoutine routine) {
  if (routine == nullptr) return false;
  bool allowed = true;
  // The call comes before the && so every message is still asked for after a refusal; allowed
  // stays false once any call returns FALSE.
  for (const UINT message : droppedFileMessages) allowed = routine(message, messageFilterAdd) != FALSE && allowed;
  return allowed;
}

}  // namespace orvicel::win32
