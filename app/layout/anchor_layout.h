// Layout anchors: controls of a resizable window that follow its edges when
// it changes size. Each control is registered under a key of the caller's
// choosing with the edges it follows; the window's WM_SIZE then moves them
// all. Windows are opaque handles here, so that the arithmetic is tested
// without a screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/layout/geometry.h"

namespace orvicel {

using AnchorWindow = std::uintptr_t;

enum AnchorFlag : std::uint32_t {
  anchorLeftFixed = 0x1,
  anchorTopFixed = 0x2,
  anchorRightFollows = 0x4,
  anchorBottomFollows = 0x8,
  // Moving right: stop the whole relayout when the left edge would pass its
  // registered position to the left.
  anchorStopAtOrigin = 0x10,
};

inline constexpr std::uint32_t anchorStretch = anchorLeftFixed | anchorTopFixed | anchorRightFollows | anchorBottomFollows;
inline constexpr std::uint32_t anchorMoveRightDown = anchorRightFollows | anchorBottomFollows;
inline constexpr std::uint32_t anchorStretchDown = anchorLeftFixed | anchorTopFixed | anchorBottomFollows;
inline constexpr std::uint32_t anchorMoveDown = anchorLeftFixed | anchorBottomFollows;
inline constexpr std::uint32_t anchorStretchRight = anchorLeftFixed | anchorTopFixed | anchorRightFollows;

struct AnchorRecord {
  int key = 0;
  AnchorWindow parent = 0;
  AnchorWindow control = 0;
  PixelPoint origin;      // the control's top left at registration
  PixelSize parentSize;   // the parent's outer size at the last layout
  std::uint32_t flags = 0;
};

struct AnchoredPlacement {
  PixelRect rect;
  // A width or height that would drop below 1 keeps the control's current
  // edges in that direction.
  bool widthKept = false;
  bool heightKept = false;
};

// Where the control goes when its parent's outer size becomes newParent;
// nothing when the relayout must stop here (anchorStopAtOrigin).
std::optional<AnchoredPlacement> anchoredPlacement(const AnchorRecord& record, PixelRect current, PixelSize newParent);

class AnchorTable {
 public:
  static constexpr std::size_t capacity = 256;

  // Records the control under the key, replacing the record of a key already
  // there. False when the key is new and the table is full.
  bool anchor(int key, AnchorWindow control, AnchorWindow parent, PixelPoint controlOrigin, PixelSize parentSize,
              std::uint32_t flags);

  using PlacementOf = std::function<PixelRect(AnchorWindow control)>;
  using MoveTo = std::function<void(AnchorWindow control, const PixelRect& rect)>;

  // Moves the parent's controls, in the order they were first registered.
  void relayout(AnchorWindow parent, PixelSize newParent, const PlacementOf& placementOf, const MoveTo& moveTo);

  std::size_t size() const { return count_; }
  const AnchorRecord* find(int key) const;

 private:
  std::array<AnchorRecord, capacity> records_{};
  std::size_t count_ = 0;
};

}  // namespace orvicel
