/*
 * Reads the fixture files under tests/fixtures and turns them into the facts that the disk tests
 * compare against. load picks one "# " header line of <fixture>.truth.tsv, and pairsOf splits it
 * into key/value pairs. text and number look up keys and fail the running test when a key is
 * absent. freeClustersInImage loads a whole image and counts free clusters in its FAT or exFAT
 * bitmap, at offsets taken from those facts. partitionRows parses the partition list below its
 * header row.
 */
#include "tests/disk/truth_facts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

std::vector<std::string> fileLines(std::string_view name) {
  std::ifstream in(sourcePath("tests/fixtures/" + std::string(name)));
  // A missing file records a failure but still returns an empty list, so callers go on and fail
  // later when facts are absent.
  EXPECT_TRUE(in.good()) << "missing fixture file " << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits "k=v k2="a b" ..." into pairs; quoted values keep their spaces.
std::map<std::string, std::string> pairsOf(std::string_view text) {
  std::map<std::string, std::string> pairs;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t equals = text.find('=', i);
    const std::size_t space = text.find(' ', i);
    // A word with no '=' before the next space is skipped whole; in "fs=fat16 extra k=v", "extra"
    // is passed over.
    if (equals == std::string_view::npos || (space != std::string_view::npos && space < equals)) {
      // With no space left either, the rest is one keyless word and parsing ends.
      if (space == std::string_view::npos) break;
      i = space + 1;
      continue;
    }
    const std::string key(text.substr(i, equals - i));
    std::size_t end;
    std::string value;
    // For a quoted value, label="NO NAME" gives "NO NAME"; an unclosed quote takes the rest of the
    // text.
    if (equals + 1 < text.size() && text[equals + 1] == '"') {
      end = text.find('"', equals + 2);
      if (end == std::string_view::npos) end = text.size();
      value = std::string(text.substr(equals + 2, end - equals - 2));
      // Steps past the closing quote, so the next pass starts at the space after it.
      ++end;
    } else {
      end = text.find(' ', equals + 1);
      if (end == std::string_view::npos) end = text.size();
      value = std::string(text.substr(equals + 1, end - equals - 1));
    }
    // A repeated key keeps its last value.
    pairs[key] = value;
    i = end;
  }
  return pairs;
}

}  // namespace

TruthFacts TruthFacts::load(std::string_view fixture, std::string_view part) {
  TruthFacts facts;
  for (const std::string& line : fileLines(std::string(fixture) + ".truth.tsv")) {
    // Only lines that begin with "# " are header lines; data rows are skipped.
    if (line.rfind("# ", 0) != 0) continue;
    std::string_view rest = std::string_view(line).substr(2);
    if (part.empty()) {
      // The volume line needs "fs=" and no ':' before its first '='; "p1: fs=..." is rejected,
      // while a line with no ':' passes, because find then returns npos.
      if (rest.find("fs=") == std::string_view::npos || rest.find(':') < rest.find('=')) continue;
    } else {
      const std::string prefix = std::string(part) + ": ";
      if (rest.rfind(prefix, 0) != 0) continue;
      rest.remove_prefix(prefix.size());
    }
    facts.values_ = pairsOf(rest);
    // Only the first matching line is used.
    break;
  }
  EXPECT_FALSE(facts.values_.empty()) << "no facts for " << fixture << " " << part;
  return facts;
}

std::string TruthFacts::text(std::string_view key) const {
  const auto found = values_.find(std::string(key));
  EXPECT_NE(found, values_.end()) << "no fact " << key;
  return found == values_.end() ? std::string() : found->second;
}

std::uint64_t TruthFacts::number(std::string_view key) const {
  const std::string value = text(key);
  // Base 0 lets stoull take "4096" and "0x1000" alike; a missing key, read as an empty string,
  // gives 0.
  return value.empty() ? 0 : std::stoull(value, nullptr, 0);
}

std::uint64_t freeClustersInImage(std::string_view fixture, const TruthFacts& facts, std::uint64_t startSector) {
  std::ifstream in(fixtureImage(fixture), std::ios::binary);
  const std::vector<std::uint8_t> image(std::istreambuf_iterator<char>(in), {});
  const std::string fs = facts.text("fs");
  const std::uint64_t sectorBytes = facts.number("sector_size");
  const std::uint64_t clusters = facts.number("cluster_count");
  // The volume begins at startSector × sectorBytes; 2048 × 512 puts it 1 MiB into the image.
  const std::uint8_t* volume = image.data() + startSector * sectorBytes;
  std::uint64_t free = 0;
  if (fs == "exfat") {
    // The bit for cluster index b is bit b%8 of byte b/8, lowest bit first; index 10 is byte 1,
    // bit 2. A clear bit counts as free.
    const std::uint8_t* bitmap = volume + facts.number("cluster_heap_offset") * sectorBytes;
    for (std::uint64_t bit = 0; bit < clusters; ++bit) free += (bitmap[bit / 8] >> (bit % 8) & 1) == 0;
    return free;
  }
  const std::uint8_t* fat = volume + facts.number("reserved_sectors") * sectorBytes;
  // FAT data clusters are numbered from 2, so entries 2 to clusters+1 are counted.
  for (std::uint64_t cluster = 2; cluster < clusters + 2; ++cluster) {
    std::uint32_t entry = 0;
    if (fs == "fat12") {
      const std::uint32_t pair = fat[cluster * 3 / 2] | (fat[cluster * 3 / 2 + 1] << 8);
      // FAT12 packs two 12-bit entries into three bytes. Cluster 2 reads bytes 3 and 4 and keeps
      // the low 12 bits; cluster 3 reads bytes 4 and 5 and keeps the high 12.
      entry = (cluster & 1) != 0 ? pair >> 4 : pair & 0xFFF;
    } else if (fs == "fat16") {
      entry = fat[cluster * 2] | (fat[cluster * 2 + 1] << 8);
    } else {
      // Only the low 28 bits of a FAT32 entry are kept.
      entry = (fat[cluster * 4] | (fat[cluster * 4 + 1] << 8) | (fat[cluster * 4 + 2] << 16) |
               (std::uint32_t{fat[cluster * 4 + 3]} << 24)) &
              0x0FFFFFFF;
    }
    free += entry == 0;
  }
  return free;
}

std::vector<PartitionRow> partitionRows(std::string_view fixture) {
  std::vector<PartitionRow> rows;
  bool header = true;
  for (const std::string& line : fileLines(std::string(fixture) + ".partitions.tsv")) {
    if (header) {
      header = false;
      continue;
    }
    std::istringstream fields(line);
    PartitionRow row;
    std::string type;
    // The type column is read and then dropped; a row whose five fields do not all parse is
    // skipped without notice.
    if (fields >> row.index >> row.startSector >> row.sectorCount >> type >> row.fs) rows.push_back(row);
  }
  return rows;
}

}  // namespace orvicel::test
