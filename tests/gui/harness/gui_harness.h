// Everything a Windows GUI test needs: create windows in this process, drive
// them with messages, read them back, and save screenshots. Test programs
// that link orvicel_gui_harness also embed the program's manifest, so they
// use the same common controls (version 6) as Orvicel.exe.
#pragma once

#include "tests/gui/harness/common_controls.h"
#include "tests/gui/harness/list_view_reader.h"
#include "tests/gui/harness/message_box_closer.h"
#include "tests/gui/harness/message_pump.h"
#include "tests/gui/harness/png_reader.h"
#include "tests/gui/harness/png_writer.h"
#include "tests/gui/harness/rgb_image.h"
#include "tests/gui/harness/screenshot.h"
#include "tests/gui/harness/test_screenshot.h"
#include "tests/gui/harness/test_window.h"
#include "tests/gui/harness/window_queries.h"
