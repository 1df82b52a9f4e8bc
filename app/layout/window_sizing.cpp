#include "app/layout/window_sizing.h"

#include <algorithm>
#include <cmath>

namespace orvicel {
namespace {

constexpr int smallScreenHeight = 768;
constexpr int mainWindowMinimumWidth = 760;
constexpr int mainWindowHeightOn768 = 700;
constexpr PixelSize mainWindowOnSmallScreen{780, 575};

// On screens wider than 16:9 the windows are sized from a 16:9 part.
int usableWidth(PixelSize screen) {
  if (static_cast<long long>(screen.width) * 9 > static_cast<long long>(screen.height) * 16) {
    return static_cast<int>(static_cast<long long>(screen.height) * 16 / 9);
  }
  return screen.width;
}

// The ratio's share of the pixels, cut to whole pixels. The ratio counts to
// four decimals in whole numbers: a floating-point product truncates
// differently where x87 registers carry extra precision (829.44 stays 829
// everywhere, but 900 x 0.82 would give 737 on 32-bit builds and 738 on
// others).
int share(int pixels, double ratio) {
  const long long tenThousandths = std::llround(ratio * 10000);
  return static_cast<int>(pixels * tenThousandths / 10000);
}

PixelRect placed(PixelPoint at, PixelSize size) { return {at.x, at.y, at.x + size.width, at.y + size.height}; }

}  // namespace

PixelRect mainWindowRect(PixelSize screen, double widthRatio, double heightRatio) {
  PixelSize size;
  if (screen.height < smallScreenHeight) {
    size = mainWindowOnSmallScreen;
  } else {
    size.width = std::max(share(usableWidth(screen), widthRatio), mainWindowMinimumWidth);
    size.height = screen.height == smallScreenHeight ? mainWindowHeightOn768 : share(screen.height, heightRatio);
  }
  return placed({(screen.width - size.width) / 2, (screen.height - size.height) / 2}, size);
}

PixelRect dialogWindowRect(PixelSize screen, int workAreaHeight, const DialogSizing& sizing) {
  PixelSize size{std::max(share(usableWidth(screen), sizing.widthRatio), sizing.minimum.width),
                 std::max(share(screen.height, sizing.heightRatio), sizing.minimum.height)};
  bool atTop = screen.height <= smallScreenHeight;
  if (sizing.fitWorkArea && size.height > screen.height) {
    size.height = workAreaHeight;
    atTop = true;
  }
  return placed({(screen.width - size.width) / 2, atTop ? 0 : (screen.height - size.height) / 2}, size);
}

PixelPoint centredPosition(PixelSize window, std::optional<PixelRect> owner, PixelSize screen) {
  const PixelRect area = owner.value_or(PixelRect{0, 0, screen.width, screen.height});
  PixelPoint at{area.left + (area.width() - window.width) / 2, area.top + (area.height() - window.height) / 2};
  at.x = std::max(std::min(at.x, screen.width - window.width), 0);
  at.y = std::max(std::min(at.y, screen.height - window.height), 0);
  return at;
}

}  // namespace orvicel
