// Screenshots of dialogs as they are displayed. The harness draws windows
// off screen with PrintWindow, which Wine answers for a dialog with its
// client background alone (no frame, no controls); a dialog shown on the
// screen is copied from there instead.
#pragma once

#include <windows.h>

#include <filesystem>

namespace orvicel::test {

// Brings the dialog to the front, lets it paint, and saves it as
// <build>/screenshots/<Suite>.<Test>.png; returns the path.
std::filesystem::path saveDialogScreenshot(HWND dialog);

}  // namespace orvicel::test
