// Facts about the fixture images: the key=value pairs of the '#' header
// lines of their truth files (tests/fixtures/<name>.truth.tsv) and the rows
// of their partition lists (<name>.partitions.tsv).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel::test {

class TruthFacts {
 public:
  // The facts of the volume line: the first '#' line without a "pN:"
  // prefix, or with `part` ("p1") the line "# p1: ...".
  static TruthFacts load(std::string_view fixture, std::string_view part = {});

  bool has(std::string_view key) const { return values_.count(std::string(key)) != 0; }
  std::string text(std::string_view key) const;
  // Decimal or 0x-hexadecimal; fails the test when absent.
  std::uint64_t number(std::string_view key) const;

 private:
  std::map<std::string, std::string> values_;
};

struct PartitionRow {
  int index = 0;
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;
  std::string fs;  // "-" for an extended partition
};

std::vector<PartitionRow> partitionRows(std::string_view fixture);

// Free clusters counted straight from an image's bytes, placed by the truth
// facts alone: zero entries of the first FAT copy (kind "fat12", "fat16",
// "fat32"), or clear bits of the exFAT bitmap in the heap's first cluster
// (where mkfs.exfat puts it). `startSector` is the volume's first sector
// in the image.
std::uint64_t freeClustersInImage(std::string_view fixture, const TruthFacts& facts, std::uint64_t startSector = 0);

}  // namespace orvicel::test
