#include "filesystems/filedata/recovered_file.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/activity_table.h"
#include "core/path_names.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

constexpr std::uint32_t numberedAttempts = 101;
constexpr std::uint32_t ntfsKeptAttributes = 0x01 | 0x02 | 0x20;  // read-only, hidden, archive
constexpr std::uint32_t ntfsNormalAttribute = 0x80;

// The path with its file name made safe to create.
std::u16string withSafeFileName(std::u16string_view path) {
  const std::size_t separator = path.find_last_of(u"\\/");
  const std::size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
  std::vector<char16_t> name(path.begin() + static_cast<std::ptrdiff_t>(nameStart), path.end());
  name.resize(name.size() + 2, u'\0');  // room for a "_" and the terminator
  const std::size_t length = sanitizeFileName(name);
  std::u16string safe(path.substr(0, nameStart));
  safe.append(name.data(), length);
  return safe;
}

std::optional<platform::File> createFile(std::u16string_view path, std::uint32_t attributes, bool longPathForm) {
  auto created = platform::File::createNew(path, {.attributes = attributes, .exclusive = true, .longPathForm = longPathForm});
  if (!created.ok()) return std::nullopt;
  return std::move(created).value();
}

// The first free name: the path itself, else (unless duplicates are
// blocked) its numbered forms.
std::optional<platform::File> createUnderFreeName(const std::u16string& path, std::uint32_t attributes,
                                                  bool blockDuplicates, std::u16string& madeName) {
  if (auto file = createFile(path, attributes, true)) return file;
  if (blockDuplicates) return std::nullopt;
  std::vector<char16_t> numbered(path.size() + 16);
  for (std::uint32_t number = 1; number <= numberedAttempts; ++number) {
    const std::size_t length = uniqueNumberedName(path, number, numbered);
    if (length >= numbered.size()) return std::nullopt;
    const std::u16string_view candidate(numbered.data(), length);
    if (auto file = createFile(candidate, attributes, false)) {
      madeName.assign(candidate);
      return file;
    }
  }
  return std::nullopt;
}

}  // namespace

std::uint32_t dosOutputAttributes(const ScanEntry& entry) { return entry.attribute & settableDosAttributes; }

std::uint32_t ntfsOutputAttributes(const ScanEntry& entry) {
  const std::uint32_t attributes = ntfsAttributes(entry);
  return (attributes & ntfsKeptAttributes) | (attributes & ntfsNormalAttribute);
}

OutputFile createRecoveredFile(const RecoveryOutput& output, const OutputFileFacts& facts) {
  const ActivityScope activity{ActivityId::createRecoveredFile};
  RecoveryRun& run = output.run;
  run.madeName.clear();
  if (run.options.joinMode && run.joinFile.isOpen()) return OutputFile::partOf(run.joinFile);

  std::u16string path = withSafeFileName(output.path);
  auto file = createUnderFreeName(path, facts.attributes, run.options.blockDuplicates, run.madeName);
  if (run.options.joinMode) {
    // The first file made becomes the join file; the files of the other
    // entries are appended to it.
    run.joinFile = file ? std::move(*file) : platform::File();
    return OutputFile::partOf(run.joinFile);
  }
  if (!file) return {};
  std::optional<platform::FileTimes> times;
  if (const auto ticks = facts.time) times = platform::FileTimes{*ticks, *ticks, *ticks};
  return OutputFile::own(std::move(*file), run.madeName.empty() ? std::move(path) : run.madeName, times);
}

}  // namespace orvicel
