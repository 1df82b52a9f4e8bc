/*
 * Adds the properties and file-size commands to an explorer's table, both offered while volume_ is
 * set and doing nothing without a focused row. showProperties fills a PropertiesSubject with the
 * row's location and name colour, and for a row that is not a folder its fragment count and, for
 * an .exe name, the version description read from the entry's own bytes. editFileSize shows the
 * size dialog and, when it returns an edited entry, replaces the explorer's row with it.
 */
#include "app/win32/explorer_properties.h"

#include "app/controls/win32/display_color_brushes.h"
#include "app/explorer/entry_color.h"
#include "app/properties_windows/property_texts.h"
#include "app/properties_windows/version_resource.h"
#include "app/properties_windows/win32/file_properties_dialog.h"
#include "app/properties_windows/win32/file_size_dialog.h"
#include "core/path_names.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::win32 {
namespace {

// A virtual row counts as a folder even without the folder attribute, so it gets no fragment count
// and no size dialog.
bool isFolderRow(const ScanEntry& record) {
  return (record.attribute & attributeFolder) != 0 || record.kind == entryKindVirtualRow;
}

// Compares the extension letter by letter with "exe"; ORing 0x20 turns ASCII capitals into small
// letters, so "SETUP.EXE" matches. Any extension not exactly three units long is refused.
bool namesProgram(std::u16string_view name) {
  const std::optional<std::u16string_view> extension = findExtension(name);
  if (!extension || extension->size() != 3) return false;
  const std::u16string_view exe = u"exe";
  for (std::size_t i = 0; i < 3; ++i) {
    if (((*extension)[i] | 0x20) != exe[i]) return false;
  }
  return true;
}

std::uint64_t volumeBytes(const MountedVolume& volume) {
  // A volume with no last sector or no source has size 0. Otherwise sectors run from 0 through
  // lastSector, so a last sector of 999 with 512-byte sectors gives 1000 × 512 = 512000 bytes.
  if (volume.lastSector == noSector || volume.source == nullptr) return 0;
  return (volume.lastSector + 1) * volume.source->sourceBytesPerSector();
}

}  // namespace

void ExplorerProperties::addTo(ExplorerCommandTable& table) {
  // One availability test serves both commands.
  const auto explored = [this] { return volume_ != nullptr; };
  table.add(
      ExplorerFeature::properties,
      [this](HWND explorer, const std::optional<FocusedRow>& row) {
        if (row && volume_ != nullptr) showProperties(explorer, *row);
      },
      explored);
  table.add(
      ExplorerFeature::editFileSize,
      [this](HWND explorer, const std::optional<FocusedRow>& row) {
        if (row && volume_ != nullptr) editFileSize(explorer, *row);
      },
      explored);
}

void ExplorerProperties::showProperties(HWND explorer, const FocusedRow& focused) {
  const ScanEntry& record = focused.record();
  const FileSystem& fileSystem = focused.listing->fileSystem();
  PropertiesSubject subject{.record = record,
                            .name = std::u16string(focused.name()),
                            .fileSystem = &fileSystem,
                            .virtualFolderRow = record.kind == entryKindVirtualRow};
  subject.location = locationText({.virtualFolderRow = subject.virtualFolderRow,
                                   .listedFolder = focused.listedFolder,
                                   .listedPath = focused.listedPath,
                                   .volumeText = focused.volumeText});
  subject.nameColor = entryColor(record, subject.name, focused.listing->rules(), displayColors());
  if (!isFolderRow(record)) {
    // A carved file lies in one piece; the file system walks its own.
    const bool carved = record.kind == entryKindCarved;
    // A carved file of nonzero size counts as one fragment and an empty one as none; other rows
    // get the count from their file system.
    subject.fragments = fragmentsText(carved ? std::optional<std::uint64_t>(record.size.get() != 0 ? 1 : 0)
                                             : fileSystem.fragmentCount(*volume_, record));
    if (namesProgram(subject.name)) {
      // The program's description from its own bytes as they lie on the
      // explored disk; the file is never opened where it lives.
      const std::optional<VersionInfo> version =
          readProgramVersionInfo([&](std::uint64_t offset, std::span<std::byte> into) {
            // Reads go through the file system and carved_, so a carved program is read the same
            // way as any other entry.
            return fileSystem.readRange(*volume_, carved_, record, offset, into);
          });
      if (version) subject.ownDescription = version->description;
    }
  }
  showFileProperties(explorer, subject);
}

void ExplorerProperties::editFileSize(HWND explorer, const FocusedRow& focused) {
  // Folder and virtual rows have no file size to edit.
  if (isFolderRow(focused.record())) return;
  const FileSizeSubject subject{.record = focused.record(),
                                .name = std::u16string(focused.name()),
                                .fileSystem = &focused.listing->fileSystem(),
                                .volumeBytes = volumeBytes(*volume_)};
  // The row is replaced only when the dialog returns an edited entry.
  if (const std::optional<ScanEntry> edited = askFileSize(explorer, subject)) {
    replaceExplorerRow(explorer, focused, *edited);
  }
}

}  // namespace orvicel::win32
