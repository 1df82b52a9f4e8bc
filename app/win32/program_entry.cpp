// Entry point of Orvicel.exe.

#include <windows.h>

#include "app/win32/program_main.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return orvicel::win32::runProgram(instance); }
