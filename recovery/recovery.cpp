#include "recovery/recovery.h"

#include <set>
#include <vector>

#include "core/path_names.h"
#include "platform/folders.h"

namespace orvicel {
namespace {

// A name from the disk as one component of an output path.
std::u16string safeComponent(std::u16string_view name) {
  std::vector<char16_t> buffer(name.begin(), name.end());
  buffer.resize(buffer.size() + 2, u'\0');  // room for a "_" and the terminator
  const std::size_t length = sanitizeFileName(buffer);
  return std::u16string(buffer.data(), length);
}

std::u16string joined(std::u16string folder, std::u16string_view component) {
  if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += platform::pathSeparator;
  folder += component;
  return folder;
}

std::uint32_t percentOf(double done, double total) {
  if (total <= 0 || done >= total) return 100;
  return static_cast<std::uint32_t>(done * 100.0 / total);
}

// One recovery's pass over its walk, saving as it goes.
class SavingPass {
 public:
  SavingPass(const RecoveryOrder& order, RecoveryRun& run, RecoveryEvents& events, double totalBytes)
      : order_(order), run_(run), events_(events), totalBytes_(totalBytes), writing_(!order.outputFolder.empty()) {}

  void run() {
    // Made here so that the files of the work list have a folder to go
    // into; should it fail, each file's account says it was not made.
    if (writing_) (void)platform::createFolderTree(order_.outputFolder);
    totals_.foldersNotEntered =
        walkCheckedEntries(order_.items, order_.folders, [&](const WalkStep& step) { return visit(step); })
            .foldersNotEntered;
    if (run_.joinFile.isOpen()) (void)run_.joinFile.close();
    for (RecoveryItem* row : rows_) {
      // An abort may have come before a folder's contents were reached
      // (they follow every row of the list).
      const bool unfinished = row->folder && run_.abortSaving.load();
      if (!unfinished && !failedRows_.contains(row)) row->checked = false;
    }
  }

  const RecoveryTotals& totals() const { return totals_; }

 private:
  // Ends the walk once the recovery is aborted: no further file is saved.
  bool visit(const WalkStep& step) {
    if (step.isRow()) rows_.push_back(&step.row);
    if (run_.abortSaving.load()) {
      failedRows_.insert(&step.row);
      return false;
    }
    const bool good = step.folder ? makeFolder(step) : saveFile(step);
    if (!good) failedRows_.insert(&step.row);
    return true;
  }

  std::u16string outputPath(const WalkStep& step) const {
    if (run_.options.joinMode) return joined(order_.outputFolder, safeComponent(order_.joinName));
    if (!run_.options.keepFolderStructure) return joined(order_.outputFolder, safeComponent(step.names.back()));
    std::u16string path = order_.outputFolder;
    for (const std::u16string& name : step.names) path = joined(std::move(path), safeComponent(name));
    return path;
  }

  bool makeFolder(const WalkStep& step) {
    const bool flat = run_.options.joinMode || !run_.options.keepFolderStructure;
    const std::u16string path = writing_ && !flat ? outputPath(step) : std::u16string();
    const bool made = !writing_ || flat || platform::createFolderTree(path).ok();
    events_.entryDone({.step = step, .output = path, .folderMade = made, .outcome = {}});
    return made;
  }

  bool saveFile(const WalkStep& step) {
    const std::u16string path = writing_ ? outputPath(step) : std::u16string();
    std::optional<RecoveryOutput> output;
    if (writing_) output.emplace(RecoveryOutput{run_, path});
    ScanEntry record = step.record;
    run_.madeName.clear();
    MountedVolume& volume = order_.volume;
    const SaveOutcome outcome =
        order_.saver != nullptr
            ? order_.saver->save(volume, order_.fileSystem, order_.saving, output, record, step.names.back())
            : order_.fileSystem.save(volume, order_.saving, output, record, nullptr);
    if (!writing_) run_.bytesWritten += static_cast<double>(outcome.bytesPassed);
    // The join file keeps the name its first file made (numbered when the
    // join name was taken); the files after it are appended under it.
    if (!run_.madeName.empty()) madeName_ = run_.madeName;
    const bool numbered = !run_.madeName.empty() || (run_.options.joinMode && !madeName_.empty());
    const std::u16string_view made = numbered ? std::u16string_view(madeName_) : std::u16string_view(path);
    events_.entryDone({.step = step, .output = made, .folderMade = false, .outcome = outcome});
    reportOverallProgress();
    return count(outcome);
  }

  // True when the file was saved (as far as its data goes).
  bool count(const SaveOutcome& outcome) {
    totals_.unreadableBytes += outcome.unreadableBytes;
    switch (outcome.reassembly) {
      case Reassembly::notAsked: break;
      case Reassembly::asFound: ++totals_.asFound; break;
      case Reassembly::reassembled: ++totals_.reassembled; break;
      case Reassembly::notReassembled: ++totals_.notReassembled; break;
    }
    switch (outcome.end) {
      case SaveEnd::complete:
        ++totals_.saved;
        return true;
      case SaveEnd::dataEnded:
        ++totals_.cutShort;
        return true;
      case SaveEnd::notSaved:
        ++totals_.notSaved;
        return false;
      case SaveEnd::skipped:
      case SaveEnd::nameTaken:
        ++totals_.skipped;
        return false;
      case SaveEnd::stopped:
      case SaveEnd::deviceLost:
        ++totals_.unreached;
        return false;
      case SaveEnd::notCreated:
      case SaveEnd::outOfMemory:
      case SaveEnd::writerEnded:
      case SaveEnd::writeFailed:
        ++totals_.failed;
        return false;
    }
    return false;
  }

  void reportOverallProgress() {
    const std::uint32_t percent = percentOf(run_.bytesWritten, totalBytes_);
    if (percent == overallPercent_) return;
    overallPercent_ = percent;
    events_.setOverallProgress(percent);
  }

  const RecoveryOrder& order_;
  RecoveryRun& run_;
  RecoveryEvents& events_;
  const double totalBytes_;
  std::u16string madeName_;  // the last numbered name made
  const bool writing_;
  std::uint32_t overallPercent_ = 0;
  RecoveryTotals totals_;
  // The rows of the work list reached, and those of them not wholly saved.
  std::vector<RecoveryItem*> rows_;
  std::set<const RecoveryItem*> failedRows_;
};

}  // namespace

RecoveryTotals Recovery::runRecoveryThread(const RecoveryOrder& order) {
  run_.bytesWritten = 0;
  run_.skipCurrentFile = false;
  RecoveryStatistics statistics;
  // The whole recovery's bar follows every file saved, filtered or not.
  double bytesToSave = 0;
  const FileSystem& fileSystem = order.fileSystem;
  const StatisticsFilter filter(order.displayFilter.flags, order.displayFilter.mask);
  walkCheckedEntries(order.items, order.folders, [&](const WalkStep& step) {
    if (!step.folder) bytesToSave += static_cast<double>(step.record.size.get());
    if (fileSystem.passesDisplayFilter(step.record, step.names.back(), filter)) {
      countRecoveryEntry(statistics, fileSystem, step.record, step.folder);
    }
    return !run_.abortSaving.load();
  });
  events_.statisticsCounted(statistics);
  if (run_.abortSaving.load()) return {};
  SavingPass pass(order, run_, events_, bytesToSave);
  pass.run();
  return pass.totals();
}

}  // namespace orvicel
