// Files dragged from a normal Explorer window onto the program when it runs
// elevated: Windows drops window messages that a less privileged process
// sends unless the receiving process lets them through, so without this the
// drop silently does nothing. Systems before Vista have no such filter (and
// no routine to change it): there every message arrives anyway.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// ChangeWindowMessageFilter's shape; MSGFLT_ADD is 1.
using MessageFilterRoutine = BOOL(WINAPI*)(UINT message, DWORD flag);

// The system's routine, looked up at run time; null where it is missing.
MessageFilterRoutine systemMessageFilter();

// Lets WM_DROPFILES, WM_COPYDATA and WM_COPYGLOBALDATA (0x49, which carries
// the dropped file list between processes) through. False when there is no
// routine or it refused one of them; the others are still asked for.
bool allowDroppedFiles(MessageFilterRoutine routine);

}  // namespace orvicel::win32
