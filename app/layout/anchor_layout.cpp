/*
 * anchoredPlacement moves one control by how much its parent has grown since the record's
 * parentSize. AnchorTable keeps at most 256 records in a fixed array. anchor adds a record or
 * replaces the one with the same key. relayout visits a parent's records in array order, asks the
 * caller where each control is, moves it through the caller, and stores the new parent size.
 */
#include "app/layout/anchor_layout.h"

namespace orvicel {
namespace {

bool has(std::uint32_t flags, std::uint32_t flag) { return (flags & flag) != 0; }

}  // namespace

std::optional<AnchoredPlacement> anchoredPlacement(const AnchorRecord& record, PixelRect current, PixelSize newParent) {
  // Negative when the parent shrank: a record at width 400 and a new width of 450 give 50.
  const int dW = newParent.width - record.parentSize.width;
  const int dH = newParent.height - record.parentSize.height;
  const std::uint32_t flags = record.flags;
  PixelRect moved = current;

  // Left fixed and right following stretches the control; with dW 50 its right edge moves 50.
  if (has(flags, anchorLeftFixed) && has(flags, anchorRightFollows)) {
    moved.right += dW;
  } else if (!has(flags, anchorLeftFixed)) {
    moved.left += dW;
    moved.right += dW;
    // With origin.x 300, left 300 and dW -20, the left edge would reach 280, so nothing is placed.
    if (has(flags, anchorRightFollows) && has(flags, anchorStopAtOrigin) && moved.left < record.origin.x) {
      return std::nullopt;
    }
  }
  if (has(flags, anchorTopFixed) && has(flags, anchorBottomFollows)) {
    moved.bottom += dH;
  } else if (!has(flags, anchorTopFixed)) {
    moved.top += dH;
    moved.bottom += dH;
  }

  // A 30-pixel-wide control with dW -40 would be -10 wide, so its horizontal edges stay where they
  // are.
  AnchoredPlacement placement{moved, moved.width() < 1, moved.height() < 1};
  if (placement.widthKept) {
    placement.rect.left = current.left;
    placement.rect.right = current.right;
  }
  if (placement.heightKept) {
    placement.rect.top = current.top;
    placement.rect.bottom = current.bottom;
  }
  return placement;
}

bool AnchorTable::anchor(int key, AnchorWindow control, AnchorWindow parent, PixelPoint controlOrigin,
                         PixelSize parentSize, std::uint32_t flags) {
  AnchorRecord* record = nullptr;
  // A key already present is overwritten in place, so it keeps its first position in the relayout
  // order.
  for (std::size_t i = 0; i < count_ && record == nullptr; ++i) {
    if (records_[i].key == key) record = &records_[i];
  }
  if (record == nullptr) {
    // A full table still accepts a key it already holds.
    if (count_ == capacity) return false;
    record = &records_[count_++];
  }
  *record = {key, parent, control, controlOrigin, parentSize, flags};
  return true;
}

void AnchorTable::relayout(AnchorWindow parent, PixelSize newParent, const PlacementOf& placementOf,
                           const MoveTo& moveTo) {
  for (std::size_t i = 0; i < count_; ++i) {
    AnchorRecord& record = records_[i];
    if (record.parent != parent) continue;
    const PixelRect current = placementOf(record.control);
    const auto placement = anchoredPlacement(record, current, newParent);
    // An empty result ends the whole pass: later records neither move nor take the new parent
    // size.
    if (!placement) return;
    moveTo(record.control, placement->rect);
    // A direction in which the control could not follow keeps the old
    // parent size, so that it follows again once the parent grows back.
    if (!placement->widthKept) record.parentSize.width = newParent.width;
    if (!placement->heightKept) record.parentSize.height = newParent.height;
  }
}

// The pointer stays valid while the table exists, because records live in a fixed array that is
// never reallocated.
const AnchorRecord* AnchorTable::find(int key) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (records_[i].key == key) return &records_[i];
  }
  return nullptr;
}

}  // namespace orvicel
