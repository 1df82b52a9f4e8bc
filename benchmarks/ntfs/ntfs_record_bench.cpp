// parseMftRecord over a synthetic MFT of 1,000,000 FILE records in memory,
// one core, names stored as the MFT pass stores them. The records mix what
// a real MFT holds: files with one to three runs, resident files, folders
// with an index allocation, deleted files (whose clusters are checked in
// the volume bitmap), DOS names before long ones. The figure to reach is
// 1,000,000 records per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/support/benchmark_data.h"
#include "core/little_endian.h"
#include "disk/mounted_volume.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/record_parser.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel {
namespace {

constexpr std::size_t recordBytes = 1024;
constexpr std::size_t templateCount = 1024;

std::vector<std::uint8_t> templateRecord(std::uint32_t i) {
  const std::u16string name = u"document number " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u".txt";
  test::RecordBuilder record(recordBytes, i, i % 10 != 0);
  record.standardInformation(0x20);
  switch (i % 8) {
    case 0:
      record.fileName(u"Folder", 5, 0, 0x10000000)
          .nonResident(attributeIndexAllocation, test::makeRunList({{1, 1000 + i}}), 4096, u"$I30");
      break;
    case 1: {
      const std::vector<std::uint8_t> value(300, 'r');
      record.fileName(name, 5, 300, 0x20).resident(attributeData, value);
      break;
    }
    case 2:
      record.fileName(u"DOCUME~1.TXT", 5, 1, 0x20, fileNameNamespaceDos)
          .fileName(name, 5, 1, 0x20)
          .nonResident(attributeData, test::makeRunList({{16, 20000 + i * 7}}), 65536);
      break;
    default:
      record.fileName(name, 5 + i % 500, 1, 0x20)
          .nonResident(attributeData, test::makeRunList({{40, 5000 + i * 3}, {8, 0, true}, {200, 90000 + i}}), 900000);
  }
  return record.build();
}

struct SyntheticMft {
  const std::size_t records = bench::inputSize(1'000'000, templateCount);

  SyntheticMft() : bytes(records * recordBytes) {
    std::vector<std::vector<std::uint8_t>> templates;
    for (std::uint32_t i = 0; i < templateCount; ++i) templates.push_back(templateRecord(i));
    for (std::size_t n = 0; n < records; ++n) {
      std::uint8_t* at = bytes.data() + n * recordBytes;
      std::memcpy(at, templates[n % templateCount].data(), recordBytes);
      storeLittleEndian<std::uint32_t>(at + 44, static_cast<std::uint32_t>(n));
    }
    volume.mftRecordBytes = recordBytes;
    volume.mftRecordSectors = 2;
    volume.mftRecordsPerCluster = 4;
    volume.bytesPerCluster = 4096;
    volume.sectorsPerCluster = 8;
    volume.lastCluster = (1u << 22) - 1;
    volume.allocationBitmapBytes = (volume.lastCluster + 1) / 8;
    volume.allocationBitmap = platform::PageMemory::allocate(static_cast<std::size_t>(volume.allocationBitmapBytes));
    // The MFT's own clusters in use, the rest in stripes of used and free.
    auto* bits = reinterpret_cast<std::uint8_t*>(volume.allocationBitmap.data());
    for (std::size_t b = 0; b < volume.allocationBitmapBytes; ++b) bits[b] = b < records / 32 ? 0xFF : (b % 3 == 0 ? 0xFF : 0);
  }

  std::vector<std::uint8_t> bytes;
  MountedVolume volume;
};

SyntheticMft& mft() {
  static SyntheticMft made;
  return made;
}

void parseSyntheticMft(benchmark::State& state) {
  SyntheticMft& m = mft();
  std::size_t accepted = 0;
  for (auto _ : state) {
    MftRecordParser parser(m.volume, nullptr);
    NameStore names;
    accepted = 0;
    for (std::size_t n = 0; n < m.records; ++n) {
      ScanEntry entry;
      const std::span<const std::uint8_t> record(m.bytes.data() + n * recordBytes, recordBytes);
      accepted += static_cast<std::size_t>(parser.parseMftRecord(record, entry, n / 4, false, &names));
    }
    benchmark::DoNotOptimize(accepted);
  }
  if (accepted != m.records) state.SkipWithError("records were rejected");
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(m.records) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(m.bytes.size()));
}
BENCHMARK(parseSyntheticMft)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvicel
