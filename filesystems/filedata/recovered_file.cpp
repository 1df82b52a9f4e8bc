#include "filesystems/filedata/recovered_file.h"

#include <limits>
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

platform::SystemResult<platform::File> createFile(std::u16string_view path, std::uint32_t attributes, bool longPathForm) {
  return platform::File::createNew(path, {.attributes = attributes, .exclusive = true, .longPathForm = longPathForm});
}

bool nameTaken(const platform::SystemResult<platform::File>& created) {
  return platform::kindOfSystemError(created.systemError()) == platform::SystemErrorKind::alreadyExists;
}

struct FreeNameFile {
  platform::File file;  // not open when none was made
  bool nameTakenAndBlocked = false;
};

// The path itself, else (unless duplicates are blocked) the first free of
// its numbered forms from where the last copy of the name left off. The
// numbers go on while their names are taken, past [999] with wider
// numbers; only another failure gives the file up.
FreeNameFile createUnderFreeName(const std::u16string& path, std::uint32_t attributes, RecoveryRun& run) {
  auto created = createFile(path, attributes, true);
  if (created.ok()) return {.file = std::move(created).value()};
  if (run.options.blockDuplicates) return {.file = {}, .nameTakenAndBlocked = nameTaken(created)};
  std::vector<char16_t> numbered(path.size() + 16);
  for (std::uint32_t number = run.nextNumbers.firstToTry(path);; ++number) {
    const std::size_t length = uniqueNumberedName(path, number, numbered);
    if (length >= numbered.size()) return {};
    const std::u16string_view candidate(numbered.data(), length);
    auto made = createFile(candidate, attributes, false);
    if (made.ok()) {
      run.nextNumbers.used(path, number);
      run.madeName.assign(candidate);
      return {.file = std::move(made).value()};
    }
    if (!nameTaken(made) || number == std::numeric_limits<std::uint32_t>::max()) return {};
  }
}

}  // namespace

std::uint32_t dosOutputAttributes(const ScanEntry& entry) { return entry.attribute & settableDosAttributes; }

std::uint32_t ntfsOutputAttributes(const ScanEntry& entry) {
  const std::uint32_t attributes = ntfsAttributes(entry);
  return (attributes & ntfsKeptAttributes) | (attributes & ntfsNormalAttribute);
}

RecoveredFileCreation createRecoveredFile(const RecoveryOutput& output, const OutputFileFacts& facts) {
  const ActivityScope activity{ActivityId::createRecoveredFile};
  RecoveryRun& run = output.run;
  run.madeName.clear();
  if (run.options.joinMode && run.joinFile.isOpen()) return {.file = OutputFile::partOf(run.joinFile)};

  std::u16string path = withSafeFileName(output.path);
  FreeNameFile made = createUnderFreeName(path, facts.attributes, run);
  if (run.options.joinMode) {
    // The first file made becomes the join file; the files of the other
    // entries are appended to it.
    run.joinFile = std::move(made.file);
    return {.file = OutputFile::partOf(run.joinFile), .nameTakenAndBlocked = made.nameTakenAndBlocked};
  }
  if (!made.file.isOpen()) return {.file = {}, .nameTakenAndBlocked = made.nameTakenAndBlocked};
  std::optional<platform::FileTimes> times;
  if (const auto ticks = facts.time) times = platform::FileTimes{*ticks, *ticks, *ticks};
  return {.file = OutputFile::own(std::move(made.file), run.madeName.empty() ? std::move(path) : run.madeName, times)};
}

}  // namespace orvicel
