/*
 * Parses the search command's words into the advanced-search dialog's SearchForm and the search
 * box's name, mounts the image's volume, runs the search engine to its end and prints each hit and
 * the end as JSON lines. Parsing walks the options one at a time through parseOption, which
 * answers how many words it used, or 0 to reject the whole command line. Options that touch the
 * dialog's form set the advanced flag, which parseSearchArguments collects across all options.
 * search turns the form into criteria only when advanced, so a plain --name search never meets the
 * form's checks.
 */
#include "tests/driver/search_command.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/search/search_engine.h"
#include "app/startup/program_wiring.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/listing/display_filter_flags.h"
#include "platform/utf.h"
#include "scan/exploration.h"
#include "tests/driver/entry_report.h"
#include "tests/driver/json_line.h"
#include "tests/driver/listing_folder_reader.h"
#include "tests/driver/mount_messages.h"
#include "tests/support/waited_search_events.h"

namespace orvicel::test {
namespace {

struct SearchArguments {
  std::string image;
  std::uint64_t startSector = 0;
  std::uint64_t sectorCount = 0;
  std::u16string name;
  SearchForm form;
  bool advanced = false;
  bool deletedOnly = false;
};

// Decimal only, and the whole text must be used: "12" gives 12, while "12k" and the empty text
// give none.
std::optional<std::uint64_t> numberOf(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const std::string copy(text);
  // The copy gives strtoull a terminated string; the end pointer must stop on that terminator.
  char* end = nullptr;
  const unsigned long long value = std::strtoull(copy.c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return value;
}

// The enum value is the word's index in names, so the list follows the enumerators' order: "hex"
// in {"ascii", "unicode", "hex"} gives the third value, index 2. A word not listed gives none.
template <class Choice>
std::optional<Choice> choiceOf(std::string_view word, std::initializer_list<std::string_view> names) {
  std::uint8_t index = 0;
  for (const std::string_view name : names) {
    if (name == word) return static_cast<Choice>(index);
    ++index;
  }
  return std::nullopt;
}

// Each letter switches one attribute on and repeats are harmless; any other letter rejects the
// value, and an empty value sets nothing yet succeeds.
bool setAttributes(std::string_view letters, AttributeChoice& choice) {
  for (const char letter : letters) {
    switch (letter) {
      case 'a': choice.archive = true; break;
      case 'h': choice.hidden = true; break;
      case 'c': choice.compressed = true; break;
      case 'r': choice.readOnly = true; break;
      case 's': choice.system = true; break;
      case 'e': choice.encrypted = true; break;
      case 'd': choice.directory = true; break;
      default: return false;
    }
  }
  return true;
}

std::optional<platform::DateTime> dateOf(std::string_view text) {
  // yyyy-mm-dd
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = numberOf(text.substr(0, 4));
  const auto month = numberOf(text.substr(5, 2));
  const auto day = numberOf(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  platform::DateTime date;
  date.year = static_cast<std::uint16_t>(*year);
  date.month = static_cast<std::uint16_t>(*month);
  date.day = static_cast<std::uint16_t>(*day);
  // Accepted only when dayNumber yields a value for it; the digits alone do not make a valid day.
  if (!dayNumber(date)) return std::nullopt;
  return date;
}

// A size test given twice is refused: the dialog has one.
bool setSize(SearchForm& form, SizeComparison comparison, std::string_view value) {
  // The value must be a plain decimal number; it is checked here but kept in the form as text.
  if (form.sizeOn || !numberOf(value)) return false;
  form.sizeOn = true;
  form.comparison = comparison;
  form.sizeValue = platform::utf8ToUtf16(value);
  return true;
}

// One option at words[at]; how many words it took, 0 when it is wrong.
std::size_t parseOption(const std::vector<std::string_view>& words, std::size_t at, SearchArguments& arguments) {
  SearchForm& form = arguments.form;
  const std::string_view word = words[at];
  // These flags take one word and make the search advanced.
  if (word == "--case" || word == "--whole-words" || word == "--text-only") {
    (word == "--case" ? form.caseSensitive : word == "--whole-words" ? form.wholeWords : form.recognisedTextOnly) = true;
    arguments.advanced = true;
    return 1;
  }
  // --deleted sets the display filter only; it does not make the search advanced.
  if (word == "--deleted") {
    arguments.deletedOnly = true;
    return 1;
  }
  if (word == "--before" || word == "--after") {
    form.dateMode = word == "--before" ? DateMode::before : DateMode::after;
    arguments.advanced = true;
    return 1;
  }
  // Every option from here on needs a value word; one missing at the end rejects the line.
  if (at + 1 >= words.size()) return 0;
  const std::string_view value = words[at + 1];
  // --name, --start and --sectors return before the advanced flag is set, so they never make the
  // search advanced.
  if (word == "--name") {
    arguments.name = platform::utf8ToUtf16(value);
    return 2;
  }
  if (word == "--start" || word == "--sectors") {
    const auto number = numberOf(value);
    if (!number) return 0;
    (word == "--start" ? arguments.startSector : arguments.sectorCount) = *number;
    return 2;
  }
  // Everything below fills the dialog's form, so it marks the search advanced even if the value is
  // then rejected.
  arguments.advanced = true;
  if (word == "--masks") {
    form.masksOn = true;
    form.maskText = platform::utf8ToUtf16(value);
  } else if (word == "--content") {
    form.contentOn = true;
    form.searchData = platform::utf8ToUtf16(value);
  } else if (word == "--kind") {
    const auto kind = choiceOf<ContentKind>(value, {"ascii", "unicode", "hex"});
    if (!kind) return 0;
    form.kind = *kind;
  } else if (word == "--min-size" || word == "--max-size") {
    if (!setSize(form, word == "--min-size" ? SizeComparison::greaterOrEqual : SizeComparison::lessOrEqual, value)) {
      return 0;
    }
  } else if (word == "--size") {
    const auto comparison = choiceOf<SizeComparison>(value, {"=", ">", "<", ">=", "<="});
    // --size takes an operator and a value, three words in all: "--size >= 100" picks index 3 of
    // the operator list, then setSize checks "100".
    if (!comparison || at + 2 >= words.size() || !setSize(form, *comparison, words[at + 2])) return 0;
    return 3;
  } else if (word == "--unit") {
    const auto unit = choiceOf<SizeUnit>(value, {"B", "kB", "MB", "GB"});
    if (!unit) return 0;
    form.unit = *unit;
  } else if (word == "--tolerance") {
    const auto percent = numberOf(value);
    // A tolerance above 100 percent is rejected.
    if (!percent || *percent > 100) return 0;
    form.tolerancePercent = static_cast<std::uint32_t>(*percent);
  } else if (word == "--attributes") {
    form.attributesOn = true;
    if (!setAttributes(value, form.attributes)) return 0;
  } else if (word == "--date") {
    const auto date = dateOf(value);
    if (!date) return 0;
    form.dateOn = true;
    form.day = *date;
  } else if (word == "--days") {
    const auto days = numberOf(value);
    // At most 365 days around the date.
    if (!days || *days > 365) return 0;
    form.days = static_cast<std::uint32_t>(*days);
  } else {
    return 0;
  }
  return 2;
}

std::optional<SearchArguments> parseSearchArguments(int argc, char** argv) {
  // argv[0] is the program, so the words start at the command name.
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  if (words.size() < 2 || words[0] != "search") return std::nullopt;
  SearchArguments arguments;
  arguments.image = words[1];
  // The form starts from resetSearchForm at the current local time, so its date defaults follow
  // today.
  arguments.form = resetSearchForm(platform::localNow());
  bool advanced = false;
  for (std::size_t at = 2; at < words.size();) {
    const std::size_t taken = parseOption(words, at, arguments);
    if (taken == 0) return std::nullopt;
    // The flag is collected across options and written back once the line is parsed.
    advanced = advanced || arguments.advanced;
    arguments.advanced = false;
    at += taken;
  }
  arguments.advanced = advanced;
  return arguments;
}

// The word the end line prints; a value outside these cases prints "unknown".
std::string_view searchEndName(SearchEndReason reason) {
  switch (reason) {
    case SearchEndReason::finished: return "finished";
    case SearchEndReason::nothingFound: return "nothingFound";
    case SearchEndReason::truncated: return "truncated";
    case SearchEndReason::memoryLow: return "memoryLow";
    case SearchEndReason::broken: return "broken";
  }
  return "unknown";
}

std::string_view problemName(SearchFormProblem problem) {
  switch (problem) {
    case SearchFormProblem::emptySearchData: return "emptySearchData";
    case SearchFormProblem::oddHexLength: return "oddHexLength";
    case SearchFormProblem::notHexDigits: return "notHexDigits";
  }
  return "unknown";
}

// The hit's path with '/' between its parts: the root's entries from "/".
std::u16string slashPath(const SearchHit& hit) {
  std::u16string path(hit.folderPath);
  path += hit.name;
  // Backslashes become '/': a folder path "\Documents\" with the name "a.txt" prints as
  // "/Documents/a.txt".
  for (char16_t& unit : path) {
    if (unit == u'\\') unit = u'/';
  }
  return path;
}

// Every kind of entry but the existing files.
constexpr std::int32_t deletedOnlyFilter = displayFilter::overwritten | displayFilter::likelyOverwritten |
                                           displayFilter::encrypted | displayFilter::compressed |
                                           displayFilter::deleted | displayFilter::files | displayFilter::folders |
                                           displayFilter::ntfsMetafiles;

int search(const SearchArguments& arguments) {
  SearchRequest request;
  request.query.nameMask = arguments.name;
  if (arguments.advanced) {
    auto criteria = criteriaFrom(arguments.form);
    // criteriaFrom answers either a problem or criteria; a problem prints the refused line and
    // exits with 1 before any mounting.
    if (const auto* problem = std::get_if<SearchFormProblem>(&criteria)) {
      std::fputs(JsonLine().text("refused", problemName(*problem)).finish().c_str(), stdout);
      return 1;
    }
    request.query.criteria = std::get<SearchCriteria>(std::move(criteria));
  }
  if (arguments.deletedOnly) request.filter.flags = deletedOnlyFilter;
  // Given with backslashes like every folder path, which slashPath turns into '/'.
  request.paths = {.rawFiles = u"Raw files\\", .lostFiles = u"Lost files\\", .root = u"\\"};

  const ProgramWiring wiring;
  SourceWithVolume disk;
  StderrMountMessages messages;
  // Exit 2 when the sector buffers cannot be allocated; the messages object reports disk events
  // until it is detached at the end.
  if (disk.source.allocSectorBuffers() != BufferAllocation::allocated) return 2;
  disk.source.setDiskEvents(&messages);
  // The sector count serves both as the volume's extent and as the partition's size.
  MountRequest mount{.where = {.startSector = arguments.startSector, .sectorCount = arguments.sectorCount},
                     .partitionSectors = arguments.sectorCount};
  mount.where.imagePath = platform::utf8ToUtf16(arguments.image);
  if (!mountVolume(disk.volume, mount).mounted) {
    std::fputs("orvicel-driver: the volume cannot be mounted\n", stderr);
    return 1;
  }
  Exploration exploration;
  const std::unique_ptr<EntryChecks> checks = wiring.entryChecksFor(exploration.lists);
  const ExploredVolume explored{disk.volume, exploration, *checks};
  // A file system that lists folders through the parent index needs the MFT read before any
  // search; an incomplete pass exits with 1.
  if (explored.fileSystem.listsThroughParentIndex() && !ListingFolderReader::readMft(disk.volume, exploration)) {
    std::fputs("orvicel-driver: the MFT pass did not complete\n", stderr);
    return 1;
  }
  test::WaitedSearchEvents events;
  SearchEngine engine(explored, wiring.saving(), events);
  engine.start(request);
  // Blocks until the engine reports its end, with the reason and the number of hits.
  const SearchEnd end = events.wait();
  {
    // The reader lives in its own block, so it is gone before engine.clear() runs.
    const SearchResults::Reader reader(engine.results());
    for (std::size_t index = 0; index < reader.size(); ++index) {
      const SearchHit hit = reader.hit(index);
      // A hit counts as a folder when bit 0x10 of its attribute is set.
      const bool folder = (hit.record.attribute & 0x10) != 0;
      std::fputs(JsonLine()
                     .text("path", slashPath(hit))
                     .text("name", hit.name)
                     .text("kind", folder ? std::string_view("folder") : std::string_view("file"))
                     .text("state", isDeleted(disk.volume, hit.record) ? std::string_view("deleted")
                                                                        : std::string_view("existing"))
                     .number("size", hit.record.size.get())
                     .finish()
                     .c_str(),
                 stdout);
    }
  }
  std::fputs(JsonLine().text("end", searchEndName(end.reason)).number("hits", end.hits).finish().c_str(), stdout);
  // The results are cleared, then the source is closed, and only then are the disk events
  // detached.
  engine.clear();
  disk.source.closeSource();
  disk.source.setDiskEvents(nullptr);
  return 0;
}

}  // namespace

std::optional<int> runSearchCommand(int argc, char** argv) {
  // Checked before parsing, so the other commands fall through with none; a malformed search line
  // prints the usage and exits with 2.
  if (argc < 2 || std::string_view(argv[1]) != "search") return std::nullopt;
  const std::optional<SearchArguments> arguments = parseSearchArguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr, "usage:\n%s", searchCommandUsage);
    return 2;
  }
  return search(*arguments);
}

}  // namespace orvicel::test
