#include "filesystems/store/dyn_list.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/list_allocation_failures.h"
#include "core/store_memory.h"

namespace orvicel {
namespace {

// Spare bytes an append of binary data leaves behind the content.
constexpr std::uint64_t binaryAppendSlack = 69;

constexpr std::uint64_t maxSize = std::numeric_limits<std::uint64_t>::max();

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) { return b > maxSize - a ? maxSize : a + b; }

// Grows the buffer to at least `required` bytes. Large lists grow by half
// their size (appending millions of records stays linear); when that much
// memory is not to be had, the smallest whole number of steps that fits is
// tried before giving up, which matters in a 32-bit address space.
bool growToHold(DynList& list, std::uint64_t required) {
  if (required <= list.capacity) return true;
  const std::uint64_t minimal = saturatingAdd(required, list.step - 1) / list.step * list.step;
  const std::uint64_t geometric = saturatingAdd(list.capacity, std::max(2 * list.step, list.capacity / 2));
  std::uint64_t target = std::max(minimal, geometric);
  void* grown = storeReallocate(list.data, target);
  if (grown == nullptr && target != minimal) {
    target = minimal;
    grown = storeReallocate(list.data, target);
  }
  if (grown == nullptr) {
    reportListAllocationFailure(AllocationFailure::resizing);
    return false;
  }
  list.data = static_cast<std::uint8_t*>(grown);
  list.capacity = target;
  return true;
}

// The write position for `n` more bytes with `slack` spare behind them, or null.
std::uint8_t* reserveTail(DynList& list, std::uint64_t n, std::uint64_t slack) {
  if (list.data == nullptr) {
    reportListAllocationFailure(AllocationFailure::appendWithoutBuffer);
    return nullptr;
  }
  if (!growToHold(list, saturatingAdd(saturatingAdd(list.length, n), slack))) return nullptr;
  return list.data + list.length;
}

}  // namespace

DynList::~DynList() { storeRelease(data); }

std::uint8_t* dynListInit(DynList& list, std::uint64_t step, DynListId id) {
  const ActivityScope activity{ActivityId::dynListInit};
  storeRelease(list.data);
  list.data = static_cast<std::uint8_t*>(storeReallocate(nullptr, step));
  list.capacity = list.data != nullptr ? step : 0;
  list.length = 0;
  list.step = step;
  list.lastString = noLastString;
  list.id = id;
  ++list.generation;
  if (list.data == nullptr) reportListAllocationFailure(AllocationFailure::allocating);
  return list.data;
}

std::uint8_t* dynListAppendBytes(DynList& list, const void* bytes, std::size_t n) {
  const ActivityScope activity{ActivityId::dynListAppendBytes};
  if (bytes == nullptr) return nullptr;
  // Growing at length + n + 69 >= capacity means keeping length + n + 69 < capacity.
  std::uint8_t* at = reserveTail(list, n, binaryAppendSlack + 1);
  if (at == nullptr) return nullptr;
  std::memcpy(at, bytes, n);
  list.length += n;
  return at;
}

const char16_t* dynListAppendString(DynList& list, std::u16string_view text) {
  const ActivityScope activity{ActivityId::dynListAppendString};
  const std::uint64_t counted = (static_cast<std::uint64_t>(text.size()) + 1) * sizeof(char16_t);
  std::uint8_t* at = reserveTail(list, counted, sizeof(char16_t));
  if (at == nullptr) return nullptr;
  std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
  std::memset(at + text.size() * sizeof(char16_t), 0, 2 * sizeof(char16_t));
  list.lastString = list.length;
  list.length += counted;
  return reinterpret_cast<const char16_t*>(at);
}

const char16_t* dynListLastString(const DynList& list) {
  if (list.data == nullptr || list.lastString == noLastString) return nullptr;
  return reinterpret_cast<const char16_t*>(list.data + list.lastString);
}

std::uint8_t* dynListMakeRoom(DynList& list, std::uint64_t n) {
  std::uint8_t* at = reserveTail(list, n, 0);
  // Zeroed, so that a block that decodes short cannot leave stale heap bytes
  // in a list that is later saved.
  if (at != nullptr) std::memset(at, 0, static_cast<std::size_t>(n));
  return at;
}

void dynListFree(DynList& list) {
  const ActivityScope activity{ActivityId::dynListFree};
  storeRelease(list.data);
  list.data = nullptr;
  list.capacity = 0;
  list.length = 0;
  list.lastString = noLastString;
  ++list.generation;
}

std::uint64_t dynListLength(const DynList& list) {
  const ActivityScope activity{ActivityId::dynListLength};
  return list.length;
}

}  // namespace orvicel
