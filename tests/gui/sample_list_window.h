// The window the harness's own tests look at: a top-level window holding a
// report-style list view with check boxes, three columns and a few rows of
// recovered files, some with non-ASCII names.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/gui/harness/test_window.h"

namespace orvicel::test::gui {

inline constexpr std::wstring_view kSampleWindowTitle = L"Wiederhergestellte Dateien – Grüße";
inline constexpr int kSampleListViewId = 100;

inline const std::vector<std::wstring> kSampleColumnTitles{L"Name", L"Size", L"Modified"};
inline const std::vector<std::vector<std::wstring>> kSampleRows{
    {L"Grüße.txt", L"1 204", L"18.04.2023 09:12"},
    {L"Žluťoučký kůň.jpg", L"2 315 904", L"02.11.2022 17:45"},
    {L"report.docx", L"48 128", L"30.01.2024 08:03"},
    {L"IMG_0042.CR2", L"24 117 248", L"05.06.2021 14:30"},
};

struct SampleListWindow {
  UniqueWindow window;
  HWND listView = nullptr;
};

// Creates and shows the window with the list view filled.
SampleListWindow createSampleListWindow();

}  // namespace orvicel::test::gui
