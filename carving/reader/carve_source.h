// Where carving reads the volume beyond the scan buffer: whole units (sectors)
// at a unit number. The volume implements it for a real scan; tests and fuzz
// targets feed the same reader from memory.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

class CarveSource {
 public:
  virtual ~CarveSource() = default;

  // Bytes per unit; at least 512.
  virtual std::uint32_t unitBytes() const = 0;
  // Units in the volume; unit numbers run from 0 to unitCount() - 1.
  virtual std::uint64_t unitCount() const = 0;
  // Fills `out` (a whole number of units) from `firstUnit` on. False when any
  // of the units cannot be read or lies past the volume's end; `out` then
  // holds nothing the caller may use.
  virtual bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) = 0;
};

// A volume held in memory: its whole units are the bytes given (a trailing
// part unit is not part of the volume).
class MemoryCarveSource final : public CarveSource {
 public:
  MemoryCarveSource(std::span<const std::uint8_t> bytes, std::uint32_t unitBytes);

  std::uint32_t unitBytes() const override { return unitBytes_; }
  std::uint64_t unitCount() const override { return bytes_.size() / unitBytes_; }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override;

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint32_t unitBytes_;
};

}  // namespace orvicel
