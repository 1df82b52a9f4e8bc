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
  void encryptedNotSaved(std::u16string_view, EncryptedSaveProblem) override {}
  WriteFailureAnswer outputWriteFailed(bool) override { return WriteFailureAnswer::abortRecovery; }
};

std::u16string subfolderName(unsigned writer) { return platform::utf8ToUtf16(std::to_string(writer)); }

std::u16string copyName(int copy, std::u16string_view name) {
  return platform::utf8ToUtf16(std::to_string(copy)) + u"~" + std::u16string(name);
}

}  // namespace

CarvedItemWriters::CarvedItemWriters(const SavingContext& saving, const VolumeOpener& openVolume, ResultLists& lists,
                                     std::u16string folder, unsigned threads)
    : saving_(saving), openVolume_(openVolume), lists_(lists), folder_(std::move(folder)) {
  for (unsigned i = 0; i < std::max(threads, 1U); ++i) startWriter(prepareWriter(openVolume_()));
}

// Numbers the writer and makes its subfolder.
CarvedItemWriters::Writer CarvedItemWriters::prepareWriter(std::unique_ptr<SourceWithVolume> volume) {
  Writer writer{.volume = std::move(volume)};
  {
    const std::lock_guard locked(lock_);
    writer.number = ++writersStarted_;
  }
  const std::u16string path = folder_ + u"/" + subfolderName(writer.number);
  writer.folderMade = platform::createFolder(path).ok() || platform::isFolder(path);
  return writer;
}

void CarvedItemWriters::startWriter(Writer writer) {
  threads_.emplace_back([this, writer = std::move(writer)] { writeItems(writer); });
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
  std::vector<std::u16string> names;
  names.reserve(entries.size());
  for (const ScanEntry& entry : entries) names.push_back(formatRawEntryName(entry, lists_.rawNames));
  {
    const std::lock_guard locked(lock_);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      items_.push_back({.entry = entries[i],
                        .name = std::pmr::u16string(names[i], &names_),
                        .fileName = reserveName(names[i]),
                        .savedBy = 0});
    }
  }
  work_.notify_all();
}

const std::pmr::deque<CarvedItem>& CarvedItemWriters::finish() {
  takeListed();
  // The walk's core is free now: one writer more for what is left, when the
  // volume mounts once more and its folder is made (a writer without them
  // would fail what it takes).
  if (std::unique_ptr<SourceWithVolume> volume = openVolume_()) {
    Writer extra = prepareWriter(std::move(volume));
    if (extra.folderMade) startWriter(std::move(extra));
  }
  stopWriters();
  return items_;
}

// The name as it stands when no item before took it, else the first free
// numbered one; empty when all are taken. Called with lock_ held.
std::pmr::u16string CarvedItemWriters::reserveName(const std::u16string& name) {
  if (namesTaken_.take(name)) return std::pmr::u16string(name, &names_);
  for (int copy = 2; copy <= lastCopyNumber; ++copy) {
    std::u16string numbered = copyName(copy, name);
    if (namesTaken_.take(numbered)) return std::pmr::u16string(numbered, &names_);
  }
  return std::pmr::u16string(&names_);
}

// A writer whose volume did not mount or whose folder was not made still
// takes items, and fails them. While many items wait, a writer takes a run of
// them at once, so the writers and the walk seldom queue for the lock; near
// the end it takes one at a time, so no writer is left with a long tail.
void CarvedItemWriters::writeItems(const Writer& writer) {
  std::vector<CarvedItem*> taken;  // the deque's elements stay put while the walk appends; its index does not
  std::unique_lock locked(lock_);
  for (;;) {
    work_.wait(locked, [this] { return closing_ || nextToSave_ < items_.size(); });
    const std::size_t waiting = items_.size() - nextToSave_;
    if (waiting == 0) return;
    const std::size_t count = std::max<std::size_t>(1, waiting / (2 * writersStarted_ + 2));
    taken.clear();
    for (std::size_t i = 0; i < count; ++i) taken.push_back(&items_[nextToSave_++]);
    locked.unlock();
    for (CarvedItem* item : taken) {
      if (save(writer, *item)) item->savedBy = writer.number;
    }
    locked.lock();
  }
}

// Saves one item under its reserved name; when a file of that name is in
// the folder already, under the next numbered name no item took.
bool CarvedItemWriters::save(const Writer& writer, CarvedItem& item) {
  if (!writer.volume || !writer.folderMade || item.fileName.empty()) return false;
  const std::u16string folder = folder_ + u"/" + subfolderName(writer.number) + u"/";
  auto file = platform::File::createNew(folder + std::u16string(item.fileName), {});
  for (int copy = 2; !file.ok() && copy <= lastCopyNumber; ++copy) {
    std::u16string numbered = copyName(copy, item.name);
    {
      const std::lock_guard locked(lock_);
      if (!namesTaken_.take(numbered)) continue;
      item.fileName.assign(numbered);
    }
    file = platform::File::createNew(folder + numbered, {});
  }
  if (!file.ok()) return false;
  OutputFile output = OutputFile::own(std::move(file).value(), folder + std::u16string(item.fileName), std::nullopt);
  QuietSavingEvents events;
  RecoveryRun run(events);
  const ChunkDestination to{.file = &output, .run = &run};
  saving_.writer.beginFile(to);
  const SaveOutcome outcome = saving_.carved.saveRawFile(writer.volume->volume, saving_, to, item.entry, nullptr);
  saving_.writer.endFile(to, item.entry.size.get());
  const bool finished = output.finish();
  return finished && (outcome.end == SaveEnd::complete || outcome.end == SaveEnd::dataEnded);
}

std::optional<std::u16string> CarvedItem::file() const {
  if (savedBy == 0) return std::nullopt;
  return subfolderName(savedBy) + u"/" + std::u16string(fileName);
}

}  // namespace orvicel::test
