/*
 * Turns VMDK descriptor text into a Descriptor, or into a failure Status with an emptied
 * Descriptor. parseDescriptor cuts the text at its first NUL and splits it on newlines. Each
 * trimmed line is blank, a comment, an extent line (its first word is an access keyword) or
 * key=value. Extent lines go through tokenize and parseExtent, and their sizes are summed under
 * maxDiskSectors. Recognised keys fill Descriptor fields. After the last line, the text must have
 * held a createType and an extent, and device and ESX delta types are refused.
 */
#include "vixdisk/descriptor.h"

#include <algorithm>
#include <array>

#include "vixdisk/text.h"

namespace orvicel::vixdisk {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns are stripped along with blanks, so CRLF line endings parse the same as LF.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}


// Any other character in a key, such as a blank inside it, makes the line "not descriptor text".
bool isKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

// Decimal, no sign, no spaces, no overflow.
std::optional<std::uint64_t> parseDecimal(std::string_view text) {
  // Twenty digits is the length of UINT64_MAX. Rejecting longer text first bounds the loop, even
  // for zero-padded input. Overflow worked through: after 1844674407370955161 a digit 6 fails,
  // because (UINT64_MAX-6)/10 is 1844674407370955160. A digit 5 passes and yields exactly
  // UINT64_MAX.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Values above UINT32_MAX give nullopt, which leaves a geometry field unset rather than failing
// the parse.
std::optional<std::uint32_t> parseSmallDecimal(std::string_view text) {
  const auto value = parseDecimal(text);
  if (!value || *value > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// A content id: up to eight hex digits (writers do not all pad to eight).
std::optional<std::uint32_t> parseContentId(std::string_view text) {
  // At most eight digits, so the eight 4-bit shifts never push bits out: "1f" gives 0x1F.
  if (text.empty() || text.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const int digit = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                               : -1;
    if (digit < 0) return std::nullopt;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// parentCID's value for "no parent".
constexpr std::uint32_t noParentContentId = 0xFFFFFFFF;

// Quotes are removed only when both ends have one; a lone quote stays in the value.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

// Splits an extent line into tokens; a token may be a "quoted string" with
// blanks inside. Empty when a quote is left open or glued to other text.
std::optional<std::vector<std::string_view>> tokenize(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    if (isBlank(line[i])) {
      ++i;
      continue;
    }
    // More than 16 tokens fails the line like a malformed quote.
    if (tokens.size() >= 16) return std::nullopt;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      // A closing quote must be followed by a blank or the line's end, so "a"b is refused.
      if (close + 1 < line.size() && !isBlank(line[close + 1])) return std::nullopt;
      tokens.push_back(line.substr(i, close + 1 - i));
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < line.size() && !isBlank(line[end])) {
        // A quote inside a bare token, as in a"b", is also refused.
        if (line[end] == '"') return std::nullopt;
        ++end;
      }
      tokens.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

std::optional<ExtentAccess> accessOf(std::string_view token) {
  if (equalsIgnoringAsciiCase(token, "RW")) return ExtentAccess::readWrite;
  if (equalsIgnoringAsciiCase(token, "RDONLY")) return ExtentAccess::readOnly;
  if (equalsIgnoringAsciiCase(token, "NOACCESS")) return ExtentAccess::noAccess;
  return std::nullopt;
}

Status parseExtent(std::string_view line, std::size_t lineNumber, ExtentLine& extent) {
  const std::string where = "descriptor line " + std::to_string(lineNumber);
  const auto tokens = tokenize(line);
  if (!tokens || tokens->size() < 3) return failure(vixDiskErrorCorrupt, where + ": malformed extent line");
  const auto& t = *tokens;
  // Precondition: the caller passes only lines whose first word accessOf accepts. The line is
  // already trimmed, so t[0] is that word and the optional is set.
  extent.access = *accessOf(t[0]);

  const auto sectors = parseDecimal(t[1]);
  // Zero-sized extents are refused, and so are sizes above maxDiskSectors, which keeps later
  // sector arithmetic in range.
  if (!sectors || *sectors == 0 || *sectors > maxDiskSectors) {
    return failure(vixDiskErrorCorrupt, where + ": bad extent size");
  }
  extent.sectors = *sectors;

  const std::string_view type = t[2];
  if (equalsIgnoringAsciiCase(type, "FLAT") || equalsIgnoringAsciiCase(type, "VMFS")) {
    extent.kind = ExtentKind::flat;
  } else if (equalsIgnoringAsciiCase(type, "SPARSE")) {
    extent.kind = ExtentKind::sparse;
  } else if (equalsIgnoringAsciiCase(type, "ZERO")) {
    extent.kind = ExtentKind::zero;
    // The return comes before the file name is read, so a ZERO extent keeps an empty fileName and
    // offset 0.
    return success();  // a ZERO extent has no file; anything after the type is ignored
  } else if (equalsIgnoringAsciiCase(type, "VMFSSPARSE") || equalsIgnoringAsciiCase(type, "SESPARSE") ||
             equalsIgnoringAsciiCase(type, "VSANSPARSE") || equalsIgnoringAsciiCase(type, "VMFSRDM") ||
             equalsIgnoringAsciiCase(type, "VMFSRAW")) {
    // Known types that are not handled give NotSupported; unknown words give Corrupt.
    return failure(vixDiskErrorNotSupported, where + ": extent type " + std::string(type) + " is not supported");
  } else {
    return failure(vixDiskErrorCorrupt, where + ": unknown extent type");
  }

  if (t.size() < 4) return failure(vixDiskErrorCorrupt, where + ": extent without a file name");
  extent.fileName = std::string(unquote(t[3]));
  if (extent.fileName.empty()) return failure(vixDiskErrorCorrupt, where + ": empty extent file name");

  // The offset is optional and defaults to 0. A sparse extent's offset is still range-checked,
  // then dropped.
  if (t.size() >= 5) {
    const auto offset = parseDecimal(t[4]);
    if (!offset || *offset > maxDiskSectors) return failure(vixDiskErrorCorrupt, where + ": bad extent offset");
    // Only flat extents place their data at an offset; a sparse extent finds
    // its grains through its own tables.
    if (extent.kind == ExtentKind::flat) extent.offset = *offset;
  }
  // More fields (a partition UUID, a device name) appear only for extents on
  // physical devices, whose names the caller refuses.
  return success();
}

bool isDeviceType(std::string_view type) {
  static constexpr std::array<std::string_view, 7> devices = {
      "fullDevice", "partitionedDevice", "vmfsRaw", "vmfsRawDeviceMap", "vmfsRDM", "vmfsPassthroughRawDeviceMap",
      "vmfsRDMP"};
  return std::any_of(devices.begin(), devices.end(), [&](std::string_view d) { return equalsIgnoringAsciiCase(type, d); });
}

bool isDeltaType(std::string_view type) {
  static constexpr std::array<std::string_view, 3> deltas = {"vmfsSparse", "seSparse", "vsanSparse"};
  return std::any_of(deltas.begin(), deltas.end(), [&](std::string_view d) { return equalsIgnoringAsciiCase(type, d); });
}

}  // namespace

ParsedDescriptor parseDescriptor(std::string_view text) {
  ParsedDescriptor result;
  Descriptor& d = result.descriptor;
  // Resetting the descriptor means a caller never sees fields from a half-parsed text.
  const auto fail = [&](Status status) {
    result.status = std::move(status);
    result.descriptor = Descriptor{};
    return result;
  };

  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // The limit applies after the NUL cut, so padding after the text does not count.
  if (text.size() > maxDescriptorBytes) return fail(failure(vixDiskErrorNotVmdk, "descriptor text too long"));

  bool haveCreateType = false;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    // A last line without a trailing newline is still read, because end falls back to text.size().
    // For "a\nb", the lines are "a" and "b".
    start = end + 1;
    ++lineNumber;
    const std::string where = "descriptor line " + std::to_string(lineNumber);

    if (raw.size() > maxDescriptorLine) return fail(failure(vixDiskErrorNotVmdk, where + " is too long"));
    // Control bytes mean binary data: this is no descriptor.
    for (const char c : raw) {
      const auto byte = static_cast<unsigned char>(c);
      // Tab and CR are the only control bytes allowed, and bytes 0x80 and up pass. Descriptors in
      // 8-bit encodings therefore parse, while binary files fail as NotVmdk.
      if (byte < 0x20 && c != '\t' && c != '\r') return fail(failure(vixDiskErrorNotVmdk, where + " holds binary data"));
      if (byte == 0x7F) return fail(failure(vixDiskErrorNotVmdk, where + " holds binary data"));
    }
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;

    // With no blank in the line, find_first_of returns npos and min makes the whole line the first
    // word.
    std::string_view first = line.substr(0, std::min(line.size(), line.find_first_of(" \t")));
    // Extent lines are recognised before key=value. A line starting with an access keyword is
    // never read as a key, even if it holds '='.
    if (accessOf(first)) {
      if (d.extents.size() >= maxExtents) return fail(failure(vixDiskErrorCorrupt, "too many extents"));
      ExtentLine extent;
      if (Status status = parseExtent(line, lineNumber, extent); !status.ok()) return fail(std::move(status));
      // The check compares against the room left instead of adding, so it cannot overflow. With
      // the total at 2^40-100, a 200-sector extent fails.
      if (extent.sectors > maxDiskSectors - d.totalSectors) {
        return fail(failure(vixDiskErrorCorrupt, where + ": the extents add up to more than any disk holds"));
      }
      d.totalSectors += extent.sectors;
      d.extents.push_back(std::move(extent));
      continue;
    }

    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fail(failure(vixDiskErrorNotVmdk, where + " is not descriptor text"));
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = unquote(trim(line.substr(equals + 1)));
    if (key.empty() || !std::all_of(key.begin(), key.end(), isKeyChar)) {
      return fail(failure(vixDiskErrorNotVmdk, where + " is not descriptor text"));
    }

    if (equalsIgnoringAsciiCase(key, "version")) {
      const auto version = parseDecimal(value);
      if (!version) return fail(failure(vixDiskErrorCorrupt, where + ": bad version"));
      // Text that is not a number gives Corrupt, while a numeric version outside 1..3 gives
      // NotSupported.
      if (*version < 1 || *version > 3) {
        return fail(failure(vixDiskErrorNotSupported, "descriptor version " + std::to_string(*version)));
      }
    } else if (equalsIgnoringAsciiCase(key, "createType")) {
      d.createType = std::string(value);
      haveCreateType = true;
    } else if (equalsIgnoringAsciiCase(key, "encoding")) {
      d.encoding = std::string(value);
    } else if (equalsIgnoringAsciiCase(key, "CID")) {
      // A malformed CID just leaves contentId unset, whereas a malformed parentCID fails the whole
      // parse.
      d.contentId = parseContentId(value);
    } else if (equalsIgnoringAsciiCase(key, "parentCID")) {
      const auto parent = parseContentId(value);
      if (!parent) return fail(failure(vixDiskErrorCorrupt, where + ": bad parentCID"));
      // ffffffff is stored as no parent, so hasParent then depends only on parentFileNameHint.
      d.parentContentId = *parent == noParentContentId ? std::nullopt : parent;
    } else if (equalsIgnoringAsciiCase(key, "parentFileNameHint")) {
      d.parentFileNameHint = std::string(value);
    } else if (equalsIgnoringAsciiCase(key, "ddb.adapterType")) {
      d.adapterType = std::string(value);
    } else if (equalsIgnoringAsciiCase(key, "ddb.geometry.cylinders")) {
      d.cylinders = parseSmallDecimal(value);
    } else if (equalsIgnoringAsciiCase(key, "ddb.geometry.heads")) {
      d.heads = parseSmallDecimal(value);
    } else if (equalsIgnoringAsciiCase(key, "ddb.geometry.sectors")) {
      d.sectors = parseSmallDecimal(value);
    } else if (equalsIgnoringAsciiCase(key, "ddb.geometry.biosCylinders")) {
      d.biosCylinders = parseSmallDecimal(value);
    } else if (equalsIgnoringAsciiCase(key, "ddb.geometry.biosHeads")) {
      d.biosHeads = parseSmallDecimal(value);
    } else if (equalsIgnoringAsciiCase(key, "ddb.geometry.biosSectors")) {
      d.biosSectors = parseSmallDecimal(value);
    }
    // Every other key (ddb.uuid, tools version, ...) means nothing to a reader.
  }

  // These checks run after every line, so createType may appear after the extents.
  if (!haveCreateType || d.extents.empty()) {
    return fail(failure(vixDiskErrorNotVmdk, "no createType or no extent: not a VMDK descriptor"));
  }
  if (isDeviceType(d.createType)) {
    return fail(failure(vixDiskErrorNotSupported, "disk type " + d.createType + " reads a physical device"));
  }
  if (isDeltaType(d.createType)) {
    return fail(failure(vixDiskErrorNotSupported, "ESX delta disk type " + d.createType + " is not supported"));
  }
  result.status = success();
  return result;
}

}  // namespace orvicel::vixdisk
