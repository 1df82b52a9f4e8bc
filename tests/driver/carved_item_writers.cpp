#include "tests/driver/carved_item_writers.h"

#include <cstring>

#include "carving/engine/raw_entry_naming.h"
#include "filesystems/filedata/output_file.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/utf.h"

namespace orvicel::test {
namespace {

// Numbered names of a taken found name go up to here; past it the item is
// not saved.
constexpr int lastCopyNumber = 99;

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

std::u16string copyName(int copy, const std::u16string& name) {
  return platform::utf8ToUtf16(std::to_string(copy)) + u"~" + name;
}

}  // namespace

CarvedItemWriters::CarvedItemWriters(const SavingContext& saving, const VolumeOpener& openVolume, ResultLists& lists,
                                     std::u16string folder, unsigned threads)
    : saving_(saving), lists_(lists), folder_(std::move(folder)) {
  for (unsigned i = 0; i < std::max(threads, 1U); ++i) {
    Writer writer{.volume = openVolume(), .subfolder = platform::utf8ToUtf16(std::to_string(i + 1))};
    const std::u16string path = folder_ + u"/" + writer.subfolder;
    writer.folderMade = platform::createFolder(path).ok() || platform::isFolder(path);
    threads_.emplace_back([this, writer = std::move(writer)]() mutable { writeItems(std::move(writer)); });
  }
}

CarvedItemWriters::~CarvedItemWriters() { stopWriters(); }

// The writers save what is queued, then end.
void CarvedItemWriters::stopWriters() {
  {
    const std::lock_guard locked(lock_);
    closing_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void CarvedItemWriters::takeListed() {
  std::vector<ScanEntry> entries;
  {
    const std::lock_guard locked(lists_.rawListLock);
    const std::uint64_t count = lists_.rawList.length / sizeof(ScanEntry);
    entries.resize(static_cast<std::size_t>(count - taken_));
    if (!entries.empty()) {
      std::memcpy(entries.data(), lists_.rawList.data + taken_ * sizeof(ScanEntry), entries.size() * sizeof(ScanEntry));
    }
    taken_ = count;
  }
  if (entries.empty()) return;
  {
    const std::lock_guard locked(lock_);
    for (const ScanEntry& entry : entries) {
      std::u16string name = formatRawEntryName(entry, lists_.rawNames);
      std::u16string fileName = reserveName(name);
      items_.push_back({.entry = entry, .name = std::move(name), .fileName = std::move(fileName), .file = std::nullopt});
    }
  }
  work_.notify_all();
}

std::vector<CarvedItem> CarvedItemWriters::finish() {
  takeListed();
  stopWriters();
  return {std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end())};
}

// The name as it stands when no item before took it, else the first free
// numbered one; empty when all are taken. Called with lock_ held.
std::u16string CarvedItemWriters::reserveName(const std::u16string& name) {
  if (namesUsed_.insert(name).second) return name;
  for (int copy = 2; copy <= lastCopyNumber; ++copy) {
    std::u16string numbered = copyName(copy, name);
    if (namesUsed_.insert(numbered).second) return numbered;
  }
  return {};
}

// A writer whose volume did not mount or whose folder was not made still
// takes items, and fails them.
void CarvedItemWriters::writeItems(Writer writer) {
  std::unique_lock locked(lock_);
  for (;;) {
    work_.wait(locked, [this] { return closing_ || nextToSave_ < items_.size(); });
    if (nextToSave_ == items_.size()) return;
    CarvedItem& item = items_[nextToSave_++];
    locked.unlock();
    std::optional<std::u16string> file = save(writer, item);
    locked.lock();
    item.file = std::move(file);
  }
}

// Saves one item under its reserved name; when a file of that name is in
// the folder already, under the next numbered name no item took. Answers
// the file written, relative to the output folder.
std::optional<std::u16string> CarvedItemWriters::save(const Writer& writer, CarvedItem& item) {
  if (!writer.volume || !writer.folderMade || item.fileName.empty()) return std::nullopt;
  const std::u16string folder = folder_ + u"/" + writer.subfolder + u"/";
  std::u16string fileName = item.fileName;
  auto file = platform::File::createNew(folder + fileName, {});
  for (int copy = 2; !file.ok() && copy <= lastCopyNumber; ++copy) {
    std::u16string numbered = copyName(copy, item.name);
    {
      const std::lock_guard locked(lock_);
      if (!namesUsed_.insert(numbered).second) continue;
    }
    fileName = std::move(numbered);
    file = platform::File::createNew(folder + fileName, {});
  }
  if (!file.ok()) return std::nullopt;
  OutputFile output = OutputFile::own(std::move(file).value(), folder + fileName, std::nullopt);
  QuietSavingEvents events;
  RecoveryRun run(events);
  const ChunkDestination to{.file = &output, .run = &run};
  saving_.writer.beginFile(to);
  const SaveOutcome outcome = saving_.carved.saveRawFile(writer.volume->volume, saving_, to, item.entry, nullptr);
  saving_.writer.endFile(to, item.entry.size.get());
  const bool finished = output.finish();
  if (!finished || (outcome.end != SaveEnd::complete && outcome.end != SaveEnd::dataEnded)) return std::nullopt;
  return writer.subfolder + u"/" + fileName;
}

}  // namespace orvicel::test
