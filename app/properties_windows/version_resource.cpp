#include "app/properties_windows/version_resource.h"

#include <algorithm>
#include <vector>

#include "core/little_endian.h"

namespace orvicel {
namespace {

// A node's header (length, value length, type) before its key.
constexpr std::size_t nodeHeaderBytes = 6;
// More nodes than any real block holds: a walk stops there.
constexpr int maxVersionNodes = 4096;
// What a description shows at most; longer texts are cut.
constexpr std::size_t maxDescriptionChars = 512;

constexpr std::uint32_t fixedInfoSignature = 0xFEEF04BD;
constexpr std::size_t fixedInfoBytes = 52;
constexpr std::uint16_t textValueType = 1;

std::size_t alignTo4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

std::uint16_t u16At(std::span<const std::byte> bytes, std::size_t at) {
  return loadLittleEndian<std::uint16_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}
std::uint32_t u32At(std::span<const std::byte> bytes, std::size_t at) {
  return loadLittleEndian<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

// UTF-16 text from `at` up to its terminator or `end`, at most `limit`
// characters.
std::u16string textAt(std::span<const std::byte> bytes, std::size_t at, std::size_t end, std::size_t limit) {
  std::u16string text;
  for (; at + 2 <= end && text.size() < limit; at += 2) {
    const char16_t c = static_cast<char16_t>(u16At(bytes, at));
    if (c == u'\0') break;
    text.push_back(c);
  }
  return text;
}

bool sameAsciiKey(std::u16string_view key, std::u16string_view wanted) {
  return std::equal(key.begin(), key.end(), wanted.begin(), wanted.end(), [](char16_t a, char16_t b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return lower(a) == lower(b);
  });
}

struct VersionNode {
  std::size_t end = 0;        // clamped to the parent
  std::size_t next = 0;       // where the next sibling starts
  std::size_t valueBegin = 0;
  std::size_t valueEnd = 0;   // clamped to the node
  std::size_t children = 0;
  std::u16string key;
};

// The node at `at`, inside [at, limit); none when too short to be one.
std::optional<VersionNode> nodeAt(std::span<const std::byte> block, std::size_t at, std::size_t limit) {
  if (at >= limit || limit - at < nodeHeaderBytes) return std::nullopt;
  const std::size_t length = u16At(block, at);
  if (length < nodeHeaderBytes) return std::nullopt;
  VersionNode node;
  node.end = std::min(at + length, limit);
  node.next = alignTo4(at + length);
  const std::size_t valueLength = u16At(block, at + 2);
  const std::uint16_t type = u16At(block, at + 4);
  node.key = textAt(block, at + nodeHeaderBytes, node.end, maxDescriptionChars);
  const std::size_t keyEnd = at + nodeHeaderBytes + 2 * (node.key.size() + 1);
  node.valueBegin = std::min(alignTo4(keyEnd), node.end);
  const std::size_t valueBytes = type == textValueType ? 2 * valueLength : valueLength;
  node.valueEnd = std::min(node.valueBegin + valueBytes, node.end);
  node.children = std::min(alignTo4(node.valueEnd), node.end);
  return node;
}

// Calls `visit` for each child of a node, in order, while steps remain.
template <typename Visit>
void forEachChild(std::span<const std::byte> block, const VersionNode& parent, int& steps, Visit visit) {
  for (std::size_t at = parent.children; steps > 0; --steps) {
    const std::optional<VersionNode> child = nodeAt(block, at, parent.end);
    if (!child) return;
    visit(*child);
    at = child->next;
  }
}

}  // namespace

VersionInfo parseVersionInfo(std::span<const std::byte> block) {
  VersionInfo info;
  const std::optional<VersionNode> root = nodeAt(block, 0, block.size());
  if (!root) return info;
  if (root->valueEnd - root->valueBegin >= fixedInfoBytes && u32At(block, root->valueBegin) == fixedInfoSignature) {
    info.fileVersionMs = u32At(block, root->valueBegin + 8);
  }
  int steps = maxVersionNodes;
  forEachChild(block, *root, steps, [&](const VersionNode& child) {
    if (!sameAsciiKey(child.key, u"StringFileInfo")) return;
    forEachChild(block, child, steps, [&](const VersionNode& table) {
      bool found = false;
      forEachChild(block, table, steps, [&](const VersionNode& string) {
        if (found || !sameAsciiKey(string.key, u"FileDescription")) return;
        // Tools disagree whether a text's value length counts characters or
        // bytes: the text runs to its terminator inside its node.
        info.description = textAt(block, string.valueBegin, string.end, maxDescriptionChars);
        found = true;
      });
    });
  });
  return info;
}

namespace {

constexpr std::uint16_t pe32Magic = 0x10B;
constexpr std::uint16_t pe32PlusMagic = 0x20B;
constexpr std::uint32_t versionResourceType = 16;
constexpr std::uint32_t subdirectoryFlag = 0x80000000;
constexpr std::size_t sectionHeaderBytes = 40;
constexpr std::size_t maxSections = 96;
// Entries of one resource directory looked at; real ones hold a few dozen.
constexpr std::size_t maxDirectoryEntries = 4096;
// A VS_VERSIONINFO's length is a 16-bit count.
constexpr std::size_t maxVersionBlockBytes = 0xFFFF;

struct Section {
  std::uint32_t virtualAddress = 0;
  std::uint32_t mappedBytes = 0;
  std::uint32_t rawBytes = 0;
  std::uint32_t rawOffset = 0;
};

class PeImage {
 public:
  explicit PeImage(const FileBytesReader& read) : read_(read) {}

  bool load() {
    const std::optional<std::vector<std::byte>> dos = readFile(0, 64);
    if (!dos || u16At(*dos, 0) != 0x5A4D) return false;
    const std::uint32_t peOffset = u32At(*dos, 0x3C);
    const std::optional<std::vector<std::byte>> header = readFile(peOffset, 24);
    if (!header || u32At(*header, 0) != 0x00004550) return false;
    const std::size_t sectionCount = u16At(*header, 6);
    const std::size_t optionalBytes = u16At(*header, 20);
    const std::optional<std::vector<std::byte>> optional = readFile(std::uint64_t{peOffset} + 24, optionalBytes);
    if (!optional || optionalBytes < 2 || sectionCount > maxSections) return false;
    const std::uint16_t magic = u16At(*optional, 0);
    const std::size_t directories = magic == pe32Magic ? 96 : magic == pe32PlusMagic ? 112 : 0;
    if (directories == 0 || optionalBytes < directories + 24 || u32At(*optional, directories - 4) < 3) return false;
    resourceRva_ = u32At(*optional, directories + 16);
    resourceBytes_ = u32At(*optional, directories + 20);
    const std::optional<std::vector<std::byte>> table =
        readFile(std::uint64_t{peOffset} + 24 + optionalBytes, sectionCount * sectionHeaderBytes);
    if (!table) return false;
    for (std::size_t i = 0; i < sectionCount; ++i) {
      const std::size_t at = i * sectionHeaderBytes;
      sections_.push_back({.virtualAddress = u32At(*table, at + 12),
                           .mappedBytes = u32At(*table, at + 8),
                           .rawBytes = u32At(*table, at + 16),
                           .rawOffset = u32At(*table, at + 20)});
    }
    return resourceRva_ != 0 && resourceBytes_ != 0;
  }

  // The RT_VERSION block: type 16, its first name, its first language.
  std::optional<std::vector<std::byte>> versionBlock() const {
    const std::optional<std::uint32_t> names = subdirectory(0, [](std::uint32_t id) { return id == versionResourceType; });
    if (!names) return std::nullopt;
    const std::optional<std::uint32_t> languages = subdirectory(*names, [](std::uint32_t) { return true; });
    if (!languages) return std::nullopt;
    const std::optional<std::uint32_t> dataEntry = entryOf(*languages, [](std::uint32_t) { return true; }, false);
    if (!dataEntry) return std::nullopt;
    const std::optional<std::vector<std::byte>> data = readResource(*dataEntry, 16);
    if (!data) return std::nullopt;
    const std::size_t size = std::min<std::size_t>(u32At(*data, 4), maxVersionBlockBytes);
    return readRva(u32At(*data, 0), size);
  }

 private:
  std::optional<std::vector<std::byte>> readFile(std::uint64_t offset, std::size_t size) const {
    std::vector<std::byte> bytes(size);
    if (size != 0 && read_(offset, bytes) != size) return std::nullopt;
    return bytes;
  }

  // Bytes at a relative virtual address, from the section that maps them
  // from the file.
  std::optional<std::vector<std::byte>> readRva(std::uint32_t rva, std::size_t size) const {
    for (const Section& section : sections_) {
      if (rva < section.virtualAddress) continue;
      const std::uint64_t inside = rva - section.virtualAddress;
      if (inside + size > section.rawBytes || inside >= std::max(section.mappedBytes, section.rawBytes)) continue;
      return readFile(section.rawOffset + inside, size);
    }
    return std::nullopt;
  }

  // Bytes at an offset inside the resource directory, which bounds them.
  std::optional<std::vector<std::byte>> readResource(std::uint32_t offset, std::size_t size) const {
    if (offset > resourceBytes_ || resourceBytes_ - offset < size) return std::nullopt;
    return readRva(resourceRva_ + offset, size);
  }

  // The offset an entry of the directory at `directory` points to: the
  // first ID entry that `wanted` accepts and whose target is (or is not)
  // a subdirectory.
  template <typename Wanted>
  std::optional<std::uint32_t> entryOf(std::uint32_t directory, Wanted wanted, bool toSubdirectory) const {
    const std::optional<std::vector<std::byte>> header = readResource(directory, 16);
    if (!header) return std::nullopt;
    const std::size_t named = u16At(*header, 12);
    const std::size_t count = std::min(named + u16At(*header, 14), maxDirectoryEntries);
    const std::optional<std::vector<std::byte>> entries = readResource(directory + 16, count * 8);
    if (!entries) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t name = u32At(*entries, i * 8);
      const std::uint32_t target = u32At(*entries, i * 8 + 4);
      const bool isId = (name & subdirectoryFlag) == 0;
      if (((target & subdirectoryFlag) != 0) != toSubdirectory) continue;
      if ((isId && wanted(name)) || (!isId && wanted(~0u))) return target & ~subdirectoryFlag;
    }
    return std::nullopt;
  }

  template <typename Wanted>
  std::optional<std::uint32_t> subdirectory(std::uint32_t directory, Wanted wanted) const {
    return entryOf(directory, wanted, true);
  }

  const FileBytesReader& read_;
  std::vector<Section> sections_;
  std::uint32_t resourceRva_ = 0;
  std::uint32_t resourceBytes_ = 0;
};

}  // namespace

std::optional<VersionInfo> readProgramVersionInfo(const FileBytesReader& read) {
  PeImage image(read);
  if (!image.load()) return std::nullopt;
  const std::optional<std::vector<std::byte>> block = image.versionBlock();
  if (!block) return std::nullopt;
  return parseVersionInfo(*block);
}

}  // namespace orvicel
