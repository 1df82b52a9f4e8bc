/*
 * Rebuilds an exploration's per-type counters from a RAW list that was loaded rather than found.
 * Each entry is copied out of the list's bytes. Entries with a generated name count by their
 * type's ASCII extension, and entries with a stored name count by the extension that ends that
 * name. Extensions are compared ignoring ASCII case only. Every counted type marked
 * countedByExtension with a matching extension gets one more item, so types sharing an extension
 * all count.
 */
#include "carving/engine/raw_type_recount.h"

#include <algorithm>
#include <cstring>

#include "carving/types/catalogue.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// Only A to Z are folded; every other unit compares as it is.
char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

template <typename Text>
bool sameExtension(std::u16string_view record, Text extension) {
  return record.size() == extension.size() &&
         std::equal(record.begin(), record.end(), extension.begin(),
                    [](char16_t a, auto b) { return asciiLower(a) == asciiLower(static_cast<char16_t>(b)); });
}

template <typename Text>
void countExtension(RawExplorationState& exploration, Text extension) {
  for (const RawFileType* type : rawTypeCatalogue()) {
    // Types that share an extension each count the item, since the loop does not stop at the first
    // match.
    if (isCountedRawType(type->index) && type->countedByExtension && sameExtension(type->extensionW(), extension)) {
      exploration.countItem(type->index);
    }
  }
}

}  // namespace

void countRawTypeByExtensionA(RawExplorationState& exploration, std::string_view extension) {
  countExtension(exploration, extension);
}

void countRawTypeByExtensionW(RawExplorationState& exploration, std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return;
  std::size_t from = dot + 1;
  const std::u16string_view extension = name.substr(from);
  // "name.A.txt": the two characters before the extension belong to it,
  // when the name has more than its extension and those two.
  if (name.size() > extension.size() + 4 && name[dot - 2] == u'.' &&
      (asciiLower(name[dot - 1]) == u'a' || asciiLower(name[dot - 1]) == u'u')) {
    from = dot - 1;
  }
  countExtension(exploration, name.substr(from));
}

void recountLoadedRawTypes(RawExplorationState& exploration, const DynList& rawList, const NameStore& names) {
  const std::uint64_t count = rawList.length / sizeof(ScanEntry);
  for (std::uint64_t i = 0; i < count; ++i) {
    ScanEntry entry;
    // Copying each entry out of the byte list into a local reads it whatever the list data's
    // alignment.
    std::memcpy(&entry, rawList.data + i * sizeof(ScanEntry), sizeof entry);
    if (entry.name.get() == generatedName) {
      countRawTypeByExtensionA(exploration, rawEntryExtensionA(entry));
    } else if (const auto name = names.find(entry.name.get())) {
      countRawTypeByExtensionW(exploration, *name);
    }
  }
}

}  // namespace orvicel
