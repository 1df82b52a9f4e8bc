/*
 * Recovers a whole volume through the program's Recovery. The work list is the root's entries plus
 * one pseudo-record per virtual folder, all checked. ReaderContents lets the recovery list folders
 * through the driver's FolderReader, sending pseudo-records to listVirtualFolder. LinePrinter
 * turns each finished entry into one JSON line on `out` and drops every other recovery event. With
 * `reassemble`, a ReassemblingSaver built from the work list takes the place of the given saver
 * for the whole run, and a totals line follows the entries.
 */
#include "tests/driver/tree_recovery.h"

#include <cstdio>
#include <vector>

#include "filesystems/store/scan_entry_codes.h"
#include "recovery/reassembly/reassembling_saver.h"
#include "recovery/recovery.h"
#include "tests/driver/entry_report.h"

namespace orvicel::test {
namespace {

// A virtual folder's row in the work list: a record of the explorer's
// virtual-row kind naming the folder.
ScanEntry virtualRow(VirtualFolderId id) {
  // The folder's id rides in firstCluster; ReaderContents reads it back from there, both to list
  // the folder and to make its key.
  ScanEntry row;
  row.kind = entryKindVirtualRow;
  row.firstCluster.set(static_cast<std::uint32_t>(id));
  return row;
}

bool isVirtualRow(const ScanEntry& record) { return record.kind == entryKindVirtualRow; }

// notAsked gives null so the line gets no "reassembly" field at all; the return after the switch
// covers values outside the enum.
const char* reassemblyName(Reassembly reassembly) {
  switch (reassembly) {
    case Reassembly::notAsked: return nullptr;
    case Reassembly::asFound: return "asFound";
    case Reassembly::reassembled: return "reassembled";
    case Reassembly::notReassembled: return "notReassembled";
  }
  return nullptr;
}

// Adapts the driver's FolderReader to the recovery's FolderContents, so the recovery descends
// folders exactly as the walk lists them.
class ReaderContents final : public FolderContents {
 public:
  explicit ReaderContents(FolderReader& reader) : reader_(reader) {}

  void listFolder(const ScanEntry& folder, const Found& found) override {
    if (isVirtualRow(folder)) {
      reader_.listVirtualFolder(static_cast<VirtualFolderId>(folder.firstCluster.get()), found);
    } else {
      reader_.listFolder(&folder, found);
    }
  }
  // Virtual folders get keys no folder of a volume has.
  std::uint64_t folderKey(const ScanEntry& folder) const override {
    // The key counts down from the top of the range: id 0 gives 0xFFFFFFFFFFFFFFFF and id 2 gives
    // 0xFFFFFFFFFFFFFFFD.
    return isVirtualRow(folder) ? ~std::uint64_t{0} - folder.firstCluster.get() : reader_.folderKey(folder);
  }

 private:
  FolderReader& reader_;
};

class LinePrinter final : public RecoveryEvents {
 public:
  LinePrinter(const MountedVolume& volume, bool writing, std::FILE* out) : volume_(volume), writing_(writing), out_(out) {}

  void entryDone(const RecoveredEntry& done) override {
    const WalkStep& step = done.step;
    // The pseudo-record of a virtual folder gets no line of its own; only what it holds is
    // printed.
    if (isVirtualRow(step.record)) return;
    std::u16string path;
    // Each name gets a leading slash, so names {"Videos", "clip.mp4"} give "/Videos/clip.mp4", the
    // form `list` prints.
    for (const std::u16string& name : step.names) path += u"/" + name;
    JsonLine line = entryLine(volume_, WalkedEntry{path, step.record, step.folder});
    if (step.folder) {
      line.flag("recovered", done.folderMade);
    } else {
      const SaveOutcome& outcome = done.outcome;
      // A file whose every byte was unreadable is zeros, not a recovery;
      // one whose data ended before its size is reported as cut short.
      const bool whollyUnreadable = outcome.bytesPassed != 0 && outcome.unreadableBytes == outcome.bytesPassed;
      line.flag("recovered", outcome.end == SaveEnd::complete && !whollyUnreadable)
          .flag("cutShort", outcome.end == SaveEnd::dataEnded)
          .flag("skipped", outcome.end == SaveEnd::nameTaken);
      if (writing_) line.text("output", done.output);
      if (const char* reassembly = reassemblyName(outcome.reassembly)) line.text("reassembly", reassembly);
      line.number("bytes", outcome.bytesPassed).number("unreadable", outcome.unreadableBytes);
    }
    std::fputs(line.finish().c_str(), out_);
  }

  // The lines say how each file ended; the dialogs' other news goes nowhere.
  void statisticsCounted(const RecoveryStatistics&) override {}
  void setOverallProgress(std::uint32_t) override {}
  void showCurrentFile(std::u16string_view) override {}
  void setFileProgress(std::uint32_t) override {}
  void unreadableData(const ScanEntry&, std::uint64_t, std::uint64_t) override {}
  void notSaved(const ScanEntry&) override {}
  void encryptedNotSaved(std::u16string_view, EncryptedSaveProblem) override {}
  // A failed write skips that file rather than waiting on an answer no dialog can give here.
  WriteFailureAnswer outputWriteFailed(bool) override { return WriteFailureAnswer::skipFile; }

 private:
  const MountedVolume& volume_;
  const bool writing_;
  std::FILE* out_;
};

}  // namespace

void recoverVolume(MountedVolume& volume, const SavingContext& saving, FolderReader& reader,
                   const std::u16string& outputFolder, const RecoveryOptions& options, std::FILE* out,
                   bool reassemble, FileSaver* saver) {
  std::vector<RecoveryItem> items;
  // A null folder lists the root. The last field marks every item as checked, so the whole tree is
  // recovered.
  reader.listFolder(nullptr, [&](const ScanEntry& record, std::u16string_view name, bool folder) {
    items.push_back({record, std::u16string(name), folder, true});
  });
  // Virtual folders follow the root's entries in the explorer's order, from the same table the
  // walk uses.
  for (const VirtualFolderName& folder : virtualFolderNames()) {
    items.push_back({virtualRow(folder.id), std::u16string(folder.name), true, true});
  }
  ReaderContents contents(reader);
  LinePrinter printer(volume, !outputFolder.empty(), out);
  Recovery recovery(printer, options);
  // The reassembling saver lives in this scope, so it outlives the run that borrows its address.
  std::optional<ReassemblingSaver> reassembling;
  // It is given the entries under the full work list before the run starts.
  if (reassemble) reassembling.emplace(entriesUnder(items, contents));
  const RecoveryTotals totals =
      recovery.runRecoveryThread({.volume = volume, .saving = saving, .folders = contents, .items = items,
                                  .outputFolder = outputFolder, .joinName = {},
                                  .saver = reassembling ? &*reassembling : saver});
  // This message goes to stderr, so the JSON lines on `out` stay one per entry.
  if (totals.foldersNotEntered != 0) {
    std::fprintf(stderr, "orvicel-driver: %u folders not entered: their paths are longer than any system takes\n",
                 totals.foldersNotEntered);
  }
  if (reassemble) {
    JsonLine line;
    line.text("reassembly", "totals")
        .number("reassembled", totals.reassembled)
        .number("asFound", totals.asFound)
        .number("notReassembled", totals.notReassembled);
    std::fputs(line.finish().c_str(), out);
  }
}

}  // namespace orvicel::test
