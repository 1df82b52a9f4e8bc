#include "tests/driver/carve_command.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "carving/engine/carving_scan.h"
#include "carving/engine/region_walk.h"
#include "carving/engine/volume_carve_source.h"
#include "carving/types/catalogue.h"
#include "filesystems/filedata/output_file.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/saving_context.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "scan/exploration.h"
#include "tests/driver/json_line.h"
#include "tests/driver/volume_carving.h"

namespace orvicel::test {
namespace {

// What a scan thread hands the engine at once.
constexpr std::size_t scanBufferBytes = 1 << 20;

bool carveUnits(CarvingEngine& engine, VolumeCarveSource& source) {
  std::vector<std::uint8_t> buffer(scanBufferBytes);
  if (carveRegion(engine, source, buffer, 0, source.unitCount())) return true;
  std::fputs("orvicel-driver: a sector of the region is unreadable; carved up to it\n", stderr);
  return false;
}

std::vector<ScanEntry> listedItems(ResultLists& lists) {
  const std::lock_guard locked(lists.rawListLock);
  std::vector<ScanEntry> items(static_cast<std::size_t>(lists.rawList.length / sizeof(ScanEntry)));
  if (!items.empty()) std::memcpy(items.data(), lists.rawList.data, items.size() * sizeof(ScanEntry));
  return items;
}

struct SavedItem {
  std::u16string fileName;
};

// A carved item's saving tells nothing to show: the driver's line says how
// it ended.
class QuietSavingEvents final : public SavingEvents {
 public:
  void showCurrentFile(std::u16string_view) override {}
  void setFileProgress(std::uint32_t) override {}
  void unreadableData(const ScanEntry&, std::uint64_t, std::uint64_t) override {}
  void notSaved(const ScanEntry&) override {}
  WriteFailureAnswer outputWriteFailed(bool) override { return WriteFailureAnswer::abortRecovery; }
};

// Saves one item as <folder>/<name>, or "<n>~<name>" when an item before it
// had the same found name.
std::optional<SavedItem> saveItem(const SavingContext& saving, MountedVolume& volume, ScanEntry& entry,
                                  const std::u16string& folder, const std::u16string& name) {
  std::u16string fileName = name;
  auto file = platform::File::createNew(folder + u"/" + fileName, {});
  for (int copy = 2; !file.ok() && copy < 100; ++copy) {
    fileName = platform::utf8ToUtf16(std::to_string(copy)) + u"~" + name;
    file = platform::File::createNew(folder + u"/" + fileName, {});
  }
  if (!file.ok()) return std::nullopt;
  const std::u16string path = folder + u"/" + fileName;
  OutputFile output = OutputFile::own(std::move(file).value(), path, std::nullopt);
  QuietSavingEvents events;
  RecoveryRun run(events);
  const ChunkDestination to{.file = &output, .run = &run};
  saving.writer.beginFile(to);
  const SaveOutcome outcome = saving.carved.saveRawFile(volume, saving, to, entry, nullptr);
  saving.writer.endFile(to, entry.size.get());
  const bool finished = output.finish();
  if (!finished || (outcome.end != SaveEnd::complete && outcome.end != SaveEnd::dataEnded)) return std::nullopt;
  return SavedItem{fileName};
}

}  // namespace

int carveVolume(const ProgramWiring& wiring, MountedVolume& volume, std::string_view outputFolder) {
  Exploration exploration;
  SilentVolumeCarving silent(wiring, volume, exploration);
  VolumeCarving& carving = silent.carving;
  int result = carveUnits(carving.scan.engine(), carving.source) ? 0 : 1;
  const std::u16string folder = platform::utf8ToUtf16(outputFolder);
  for (ScanEntry& entry : listedItems(exploration.lists)) {
    const std::u16string name = formatRawEntryName(entry, exploration.lists.rawNames);
    JsonLine line;
    line.text("type", rawEntryExtensionW(entry))
        .number("sector", entry.sector.get())
        .number("size", entry.size.get())
        .number("status", entry.status)
        .text("name", name);
    if (const auto saved = saveItem(wiring.saving(), volume, entry, folder, name)) {
      line.text("file", saved->fileName);
    } else {
      line.flag("saved", false);
      result = 1;
    }
    std::fputs(line.finish().c_str(), stdout);
  }
  return result;
}

}  // namespace orvicel::test
