/*
 * Classifies a drive as USB, flash or USB flash from its bus type, vendor and product text and,
 * when given, its chain of device nodes. classifyDrive first settles the bus, then decides USB
 * from the node chain or else the bus type. SD and MMC buses count as flash outright. A USB drive
 * counts as flash unless its disk node's hardware id or description, or its lowercased vendor or
 * product, matches an external-drive keyword.
 */
#include "disk/drives/drive_classification.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvicel {
namespace {

// External-drive makers, product lines, enclosure words and the USB bridge
// chips of enclosures; a USB drive that names none of them is taken for a
// flash medium.
constexpr std::array<std::string_view, 112> externalDriveKeywords{
    "western digital", "wd ", "elements", "element", "passport", "my passport", "wd black", "wd blue", "wd green",
    "wd red", "my book", "seagate", "expansion", "backup plus", "portable drive", "srd", "maxtor", "st1", "st2",
    "st3", "st4", "st5", "st6", "st7", "st8", "st9", "st0", "samsung portable", "portable ssd", "t7", "t5", "t3",
    "x5", "toshiba", "canvio", "basic", "advance", "premium", "hgst", "hitachi", "hts", "hds", "lacie", "rugged",
    "mobile drive", "big disk", "adata hd", "adata hv", "hd ", "hv ", "silicon power", "armor", "a30", "a60",
    "verbatim store 'n' go", "store 'n' go", "transcend storejet", "storejet", "sandisk extreme portable",
    "sandisk extreme ssd", "sandisk professional", "external", "external hdd", "external ssd", "external drive",
    "portable", "portable hdd", "portable ssd", "usb 3.0 hdd", "usb 3.0 drive", "usb 3.1 drive", "usb 3.2 drive",
    "desktop drive", "backup drive", "media drive", "25a", "25f", "lm", "dm", "mn", "ez", "az", "jmicron",
    "jmicron tech", "jms", "jms5", "jms56", "jms57", "jms58", "asmedia", "asm", "asm10", "asm11", "asm23", "asmt",
    "realtek", "rtl", "rtl92", "rtl9210", "rtl9220", "initio", "inic", "via labs", "vl7", "vl71", "vl72", "genesys",
    "gl3", "cypress", "renesas", "upd720202", "cy7c"};

// Keywords of at most this many characters match only where a word starts; longer ones match
// anywhere in the text.
constexpr std::size_t shortKeyword = 3;

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Tries every occurrence, not just the first. For "lm" in "film lm", the hit at 2 follows 'i' and
// is skipped, but the hit at 5 follows a space and counts.
bool containsKeyword(std::string_view text, std::string_view keyword) {
  const bool anywhere = keyword.size() > shortKeyword;
  for (std::size_t at = text.find(keyword); at != std::string_view::npos; at = text.find(keyword, at + 1)) {
    if (anywhere || at == 0 || !isWordCharacter(text[at - 1])) return true;
  }
  return false;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string lowerCopy(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return lower;
}

// Texts of three characters or fewer never match. The search is case-insensitive, so "NVMe"
// counts.
bool namesNvme(std::string_view text) { return text.size() > 3 && contains(lowerCopy(text), "nvme"); }

}  // namespace

bool matchesExternalDriveKeyword(std::span<const std::string_view> texts) {
  return std::any_of(texts.begin(), texts.end(), [](std::string_view text) {
    return std::any_of(externalDriveKeywords.begin(), externalDriveKeywords.end(),
                       [&](std::string_view keyword) { return containsKeyword(text, keyword); });
  });
}

// The front node is the disk itself. An NVMe service or a "pci\" hardware id there rules out USB,
// even when a node further up names USB. Otherwise any node with the usbstor service, or
// "usbstor\" or "usb\" in its hardware id, makes it USB.
bool isUsbNodeChain(std::span<const DeviceNodeFacts> nodes) {
  if (nodes.empty()) return false;
  const DeviceNodeFacts& disk = nodes.front();
  if (disk.service == "stornvme" || disk.service == "nvme" || startsWith(disk.hardwareId, "pci\\")) return false;
  return std::any_of(nodes.begin(), nodes.end(), [](const DeviceNodeFacts& node) {
    return node.service == "usbstor" || contains(node.hardwareId, "usbstor\\") || contains(node.hardwareId, "usb\\");
  });
}

DriveClass classifyDrive(const DriveAnswers& answers) {
  // An unknown bus whose vendor or product names NVMe is taken as NVMe, which then rules out USB.
  std::uint32_t bus = answers.busType;
  if (bus == static_cast<std::uint32_t>(StorageBus::unknown) && (namesNvme(answers.vendor) || namesNvme(answers.product)))
    bus = static_cast<std::uint32_t>(StorageBus::nvme);
  DriveClass result;
  // An NVMe bus is never USB. Otherwise a node chain decides when one is given, and only without
  // one does the USB bus type.
  result.usb = bus != static_cast<std::uint32_t>(StorageBus::nvme) &&
               (answers.nodes ? isUsbNodeChain(*answers.nodes) : bus == static_cast<std::uint32_t>(StorageBus::usb));
  // SD and MMC are flash whatever the USB answer, and skip the keyword test.
  if (bus == static_cast<std::uint32_t>(StorageBus::sd) || bus == static_cast<std::uint32_t>(StorageBus::mmc)) {
    result.flash = true;
    return result;
  }
  if (!result.usb) return result;
  const std::string vendor = lowerCopy(answers.vendor);
  const std::string product = lowerCopy(answers.product);
  // Without nodes, the hardware id and description are empty, so only vendor and product are
  // searched.
  const DeviceNodeFacts disk = answers.nodes && !answers.nodes->empty() ? answers.nodes->front() : DeviceNodeFacts{};
  const std::array<std::string_view, 4> texts{disk.hardwareId, disk.description, vendor, product};
  // A USB drive naming no external maker, product line, enclosure word or bridge chip is taken for
  // a flash medium; any match makes it a plain USB disk.
  const bool external = matchesExternalDriveKeyword(texts);
  result.usbFlash = !external;
  result.flash = !external;
  return result;
}

}  // namespace orvicel
