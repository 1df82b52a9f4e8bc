/*
 * Builds and runs the start window's icon row. The constructor makes a status bar and moves the
 * five icon controls into it, or leaves them on the window when the bar cannot be made. It also
 * makes a tracking balloon for the Recycle Bin tile. Every event of the tile (hover, click, the
 * bin report, a blink tick, a balloon click) goes to tile_. apply then turns the TileDecisions
 * that tile_ returns into picture swaps, balloon moves, blink-timer starts and stops, and tooltip
 * resets. layout and followWindow keep the icons at the bar's right end and the balloon on the
 * tile.
 */
#include "app/start_window/win32/start_icon_row.h"

#include <commctrl.h>

#include <array>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "app/icons/win32/named_icons.h"
#include "app/language/language_texts.h"
#include "app/language/ui_string_table.h"
#include "app/language/win32/language_dialog.h"
#include "app/language/win32/load_language.h"
#include "app/layout/win32/tooltips.h"
#include "app/start_window/win32/status_icon.h"
#include "resources/dialogs/dialog_ids.h"

namespace orvicel::win32 {

namespace {

constexpr int rowPictureSize = 16;
constexpr int iconCell = 22;  // each icon's square in the bar
// Left-to-right order in the bar. layout places the icons in this order, and isIcon tests against
// this list.
constexpr std::array<int, 5> iconsInOrder{IDC_START_LANGUAGE, IDC_START_HELP, IDC_START_ABOUT, IDC_START_REVIEW,
                                          IDC_START_RECYCLE_BIN};
constexpr std::u16string_view recycleBinFolder = u"shell:RecycleBinFolder";
// A fixed text, not taken from the language file.
constexpr std::u16string_view reviewTip = u"Orvicel Facebook";

struct Pictures {
  LPCWSTR normal;
  LPCWSTR hot;
};

// Any id not listed here, the language icon included, gets the bin pictures. The constructor
// therefore skips the language icon, and localize gives it its flag.
Pictures picturesOf(int id, TileIcon tile) {
  switch (id) {
    case IDC_START_HELP: return {L"HELP_16x16", L"HELP_16x16_HOOVER"};
    case IDC_START_ABOUT: return {L"INFO_16x16", L"INFO_16x16_HOOVER"};
    case IDC_START_REVIEW: return {L"REVIEW_16x16", L"REVIEW_16x16_HOOVER"};
    default:  // the Recycle Bin tile
      return tile == TileIcon::highlighted ? Pictures{L"BIN_RED_16x16", L"BIN_RED_16x16_HOOVER"}
                                           : Pictures{L"BIN_16x16", L"BIN_16x16_HOOVER"};
  }
}

// A click anywhere on the balloon sends it away; the window hears of it.
LRESULT CALLBACK balloonClickProc(HWND balloon, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                  DWORD_PTR window) {
  // The window handle travels in the subclass's reference data.
  if (message == WM_LBUTTONDOWN) PostMessageW(reinterpret_cast<HWND>(window), msgRecycleBalloonClicked, 0, 0);
  // The subclass is removed at WM_NCDESTROY, the balloon's last message, and DefSubclassProc still
  // passes that message on.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(balloon, balloonClickProc, id);
  return DefSubclassProc(balloon, message, wParam, lParam);
}

TOOLINFOW balloonTool(HWND window, HWND tile) {
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // TTF_TRACK with TTF_ABSOLUTE shows the balloon exactly at the point that TTM_TRACKPOSITION
  // gives, and only while tracking is activated. TTF_IDISHWND makes uId the tile's handle.
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
  tool.hwnd = window;
  // Every later message to the balloon names the tool by this same pair of window and tile.
  tool.uId = reinterpret_cast<UINT_PTR>(tile);
  return tool;
}

HWND createBalloon(HWND window, HWND tile) {
  HWND balloon = createTooltipWindow(window, TTS_BALLOON | TTS_ALWAYSTIP);
  if (balloon == nullptr) return nullptr;
  TOOLINFOW tool = balloonTool(window, tile);
  // localize sends the text of each new language with TTM_UPDATETIPTEXTW.
  tool.lpszText = const_cast<LPWSTR>(asWide(uiStrings.szRecycleFreshFiles.data()));
  SendMessageW(balloon, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SetWindowSubclass(balloon, balloonClickProc, 0, reinterpret_cast<DWORD_PTR>(window));
  return balloon;
}

}  // namespace

StartIconRow::StartIconRow(HWND window, const StartWindowTools& tools, HWND tooltip, bool firstOpening)
    : window_(window), tools_(tools), tooltip_(tooltip), tile_(firstOpening) {
  status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_START_STATUS)),
                            GetModuleHandleW(nullptr), nullptr);
  // With no bar, the icons stay on the window, and icon() looks them up there.
  holder_ = status_ != nullptr ? status_ : window;
  for (const int id : iconsInOrder) {
    HWND control = GetDlgItem(window, id);
    if (control == nullptr) continue;
    // Once reparented, the icons sit in the bar; icon() still finds them by ID through holder_.
    if (status_ != nullptr) SetParent(control, status_);
    if (id != IDC_START_LANGUAGE) showPictures(id, TileIcon::normal);
    ShowWindow(control, SW_SHOW);
  }
  // Help, the review page and the bin all open through the shell, so without that tool all three
  // stay greyed.
  const bool shellOpens = static_cast<bool>(tools.openWithShell);
  EnableWindow(icon(IDC_START_HELP), shellOpens);
  EnableWindow(icon(IDC_START_REVIEW), shellOpens);
  EnableWindow(icon(IDC_START_RECYCLE_BIN), shellOpens);
  EnableWindow(icon(IDC_START_ABOUT), static_cast<bool>(tools.showAbout));
  // The balloon is created hidden; it shows only once placeBalloon activates tracking.
  balloon_ = createBalloon(window, icon(IDC_START_RECYCLE_BIN));
  layout();
}

// Stops the blink timer. The timer belongs to the window and would otherwise go on firing after
// the row is gone.
StartIconRow::~StartIconRow() { KillTimer(window_, recycleBlinkTimer); }

bool StartIconRow::isIcon(int id) {
  for (const int icon : iconsInOrder) {
    if (icon == id) return true;
  }
  return false;
}

HWND StartIconRow::icon(int id) const { return GetDlgItem(holder_, id); }

void StartIconRow::showPictures(int id, TileIcon tile) {
  const Pictures pictures = picturesOf(id, tile);
  setStatusIconPictures(icon(id), uiIcon(pictures.normal, rowPictureSize), uiIcon(pictures.hot, rowPictureSize));
}

// An icon's text (what a screen reader says) and its tooltip.
void StartIconRow::setTip(int id, std::u16string_view tip) {
  const std::u16string text(tip);
  SetWindowTextW(icon(id), asWide(text.c_str()));
  addTooltip(holder_, id, tooltip_, text);
}

void StartIconRow::localize() {
  const std::u16string language =
      std::u16string(uiStrings.szLanguage.data()) + u" (" + std::u16string(languageName().data()) + u")";
  const std::pair<int, std::u16string_view> tips[] = {{IDC_START_LANGUAGE, language},
                                                      {IDC_START_HELP, uiStrings.szTrayHelp.data()},
                                                      {IDC_START_ABOUT, uiStrings.szTrayAbout.data()},
                                                      {IDC_START_REVIEW, reviewTip}};
  for (const auto& [id, tip] : tips) setTip(id, tip);
  // The flag's two pictures, given in the same normal-then-hover order that showPictures uses.
  setStatusIconPictures(icon(IDC_START_LANGUAGE), languageFlagIcon(false), languageFlagIcon(true));
  // Resets the bin tile's tip to the new language's standard text.
  setStandardTip();
  if (balloon_ != nullptr) {
    TOOLINFOW tool = balloonTool(window_, icon(IDC_START_RECYCLE_BIN));
    tool.lpszText = const_cast<LPWSTR>(asWide(uiStrings.szRecycleFreshFiles.data()));
    SendMessageW(balloon_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void StartIconRow::setStandardTip() { setTip(IDC_START_RECYCLE_BIN, uiStrings.szRecycleStandardTip.data()); }

void StartIconRow::layout() {
  // Without a bar, the icons keep the places the dialog gave them.
  if (status_ == nullptr) return;
  // A status bar places itself along its parent's bottom edge when it receives WM_SIZE, whatever
  // the parameters.
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT bar{};
  GetClientRect(status_, &bar);
  // The size grip's width is taken as that of a vertical scroll bar, and the icons end to the left
  // of it.
  const int grip = GetSystemMetrics(SM_CXVSCROLL);
  // The icons are centred in the bar's height, e.g. a bar 26 high gives top (26 - 22) / 2 = 2.
  const int top = (bar.bottom - iconCell) / 2;
  // E.g. a bar 800 wide with a 17-pixel grip: 800 - 17 - 5 * 22 = 673. The icons then start at
  // 673, 695, 717, 739 and 761, and the last one ends at 783.
  int left = bar.right - grip - static_cast<int>(iconsInOrder.size()) * iconCell;
  for (const int id : iconsInOrder) {
    MoveWindow(icon(id), left, top, iconCell, iconCell, TRUE);
    left += iconCell;
  }
  followWindow();
}

void StartIconRow::followWindow() { placeBalloon(tile_.balloonShown()); }

// The balloon points at the tile's top edge; it is hidden while the window
// is minimised and comes back with it.
void StartIconRow::placeBalloon(bool shown) {
  if (balloon_ == nullptr) return;
  HWND tile = icon(IDC_START_RECYCLE_BIN);
  TOOLINFOW tool = balloonTool(window_, tile);
  // A minimised window hides the balloon even when the tile wants it shown; the next followWindow
  // brings it back.
  if (!shown || IsIconic(window_)) {
    SendMessageW(balloon_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    return;
  }
  RECT place{};
  GetWindowRect(tile, &place);
  // TTM_TRACKPOSITION takes screen coordinates, which GetWindowRect gives. The point is the centre
  // of the tile's top edge.
  SendMessageW(balloon_, TTM_TRACKPOSITION, 0, MAKELPARAM((place.left + place.right) / 2, place.top));
  SendMessageW(balloon_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void StartIconRow::apply(const TileDecisions& decisions) {
  if (decisions.showBalloon) placeBalloon(true);
  // When both flags are set, the hide comes last and wins.
  if (decisions.hideBalloon) placeBalloon(false);
  if (decisions.icon) showPictures(IDC_START_RECYCLE_BIN, *decisions.icon);
  if (decisions.timer == BlinkTimer::start) {
    // The timer posts WM_TIMER to the window, which hands each tick back through blinkTick.
    SetTimer(window_, recycleBlinkTimer, static_cast<UINT>(recycleBlinkInterval.count()), nullptr);
  }
  if (decisions.timer == BlinkTimer::stop) KillTimer(window_, recycleBlinkTimer);
  if (decisions.standardTooltip) setStandardTip();
}

void StartIconRow::command(int id, WORD code) {
  // Hover notices matter only for the bin tile; on other icons they end at the return below.
  if (id == IDC_START_RECYCLE_BIN && code == statusIconHoverEntered) apply(tile_.hoverEntered());
  if (id == IDC_START_RECYCLE_BIN && code == statusIconHoverLeft) apply(tile_.hoverLeft());
  if (code != statusIconClicked) return;
  switch (id) {
    case IDC_START_LANGUAGE:
      showLanguageDialog(window_, window_);
      break;
    case IDC_START_HELP:
      openOnlineHelp(window_, tools_);
      break;
    case IDC_START_ABOUT:
      if (tools_.showAbout) tools_.showAbout(window_);
      break;
    case IDC_START_REVIEW:
      if (tools_.openWithShell) tools_.openWithShell(window_, tools_.webPages.review);
      break;
    case IDC_START_RECYCLE_BIN:
      // The tile is told of the click first, then the bin's folder opens through the shell when
      // that tool exists.
      apply(tile_.tileClicked());
      if (tools_.openWithShell) tools_.openWithShell(window_, recycleBinFolder);
      break;
    default:
      break;
  }
}

void StartIconRow::reported(RecycleBinState state) { apply(tile_.reported(state)); }

void StartIconRow::blinkTick() { apply(tile_.blinkTick()); }

void StartIconRow::balloonClicked() { apply(tile_.balloonClicked()); }

}  // namespace orvicel::win32
