// What the program has in place before a window that reads a disk opens:
// the common controls, the ThemeBtn class, the icons and the disk layer's
// events as posted messages. Shared by the test programs of those windows,
// with the answer to the message boxes their dialogs ask.
#pragma once

#include <future>

namespace orvicel::test {

void setUpReadingWindows();
void tearDownReadingWindows();

// The same, with the program's UI fonts made as start-up makes them (the
// windows that localise and lay out their texts).
void setUpReadingWindowsWithFonts();
void tearDownReadingWindowsWithFonts();

// Answers the next message box with this caption from another thread;
// false when none came within five seconds.
std::future<bool> answerMessageBox(const char16_t* caption, int answer);

}  // namespace orvicel::test
