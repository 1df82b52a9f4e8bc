/*
 * Pure helpers behind the partition search window: which buttons are enabled in each phase, the
 * log line for a found partition, the caption, the progress line, and the file name and path a
 * Save uses. The log and status lines are written into fixed buffers through TextWriter and cut to
 * the writer's length.
 */
#include "app/partition_windows/partition_search_rules.h"

#include <array>

#include "app/session_windows/session_save_path.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {

// Save is live in every phase after starting, and Pause only during the sector pass. Next is live
// until it is pressed once, as soon as something was found or the search ended. close keeps its
// default of true.
PartitionSearchButtons partitionSearchButtons(SearchPhase phase, bool anythingFound, bool nextPressed) {
  PartitionSearchButtons buttons;
  buttons.save = phase != SearchPhase::starting;
  buttons.pause = phase == SearchPhase::sectorPass;
  buttons.next = !nextPressed && (anythingFound || phase == SearchPhase::ended);
  return buttons;
}

std::u16string foundPartitionLogText(const VolumeRecord& record, std::u16string_view detectedAtSector,
                                     std::u16string_view status) {
  std::array<char16_t, 64> size{};
  // The size is computed in double, so sectorCount times bytesPerSector cannot overflow an integer
  // before formatting.
  formatByteSize(static_cast<double>(record.sectorCount.get()) * record.bytesPerSector.get(), size);
  std::array<char16_t, 512> text{};
  TextWriter out(text);
  out.append(record.fileSystemName.get());
  out.put(u' ');
  out.append(detectedAtSector);
  out.put(u' ');
  appendDecimal(out, static_cast<std::int64_t>(record.startSector.get()));
  out.append(u" - ");
  out.append(record.foundLabel.get());
  out.append(u" (");
  out.append(size.data());
  out.put(u')');
  // Only the value 1 marks damage; any other value leaves the tag off.
  if (record.damaged.get() == 1) out.append(u" [DAMAGED]");
  if (!status.empty()) {
    out.append(u" - ");
    out.append(status);
  }
  return std::u16string(text.data(), out.length());
}

// foundAt keeps its parts as year, month, day of week, day, hour, minute, second, millisecond, and
// they are copied field by field in that order.
platform::DateTime foundTimeOf(const VolumeRecord& record) {
  const auto part = [&](std::size_t i) { return record.foundAt.parts[i].get(); };
  platform::DateTime time;
  time.year = part(0);
  time.month = part(1);
  time.dayOfWeek = part(2);
  time.day = part(3);
  time.hour = part(4);
  time.minute = part(5);
  time.second = part(6);
  time.millisecond = part(7);
  return time;
}

std::u16string partitionSearchCaption(std::u16string_view searchingOn, std::u16string_view diskName,
                                      std::uint64_t sizeBytes) {
  std::array<char16_t, 64> size{};
  formatByteSize(static_cast<double>(sizeBytes), size);
  std::u16string caption(searchingOn);
  caption += u' ';
  caption += diskName;
  caption += u" (";
  caption += size.data();
  caption += u')';
  return caption;
}

std::u16string partitionSearchStatusLine(std::u16string_view sectorLabel, std::uint64_t position,
                                         std::uint64_t sectorBound) {
  std::array<char16_t, 128> text{};
  TextWriter out(text);
  out.append(sectorLabel);
  out.put(u' ');
  appendGroupedDecimal(out, position);
  out.append(u" / ");
  appendGroupedDecimal(out, sectorBound);
  return std::u16string(text.data(), out.length());
}

std::u16string partitionSessionSavePath(std::u16string_view chosen, std::uint32_t filterIndex) {
  // Only the partition-session filter (index 1) gets the .ovsp default extension; any other filter
  // keeps the chosen path exactly.
  if (filterIndex != partitionSessionFilterIndex) return std::u16string(chosen);
  return pathWithDefaultExtension(chosen, u".ovsp");
}

std::u16string proposedPartitionSessionName(std::u16string_view diskName) {
  // For example, C:/img/disk.img keeps disk.img, and a name without a separator is kept whole.
  const std::size_t nameStart = diskName.find_last_of(u"\\/") + 1;  // npos + 1 == 0
  std::u16string name(diskName.substr(nameStart));
  for (char16_t& unit : name) {
    // Control units below 0x20 and the characters reserved in file names become underscores, so
    // a:b gives a_b.ovsp.
    if (unit < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(unit) != std::u16string_view::npos) unit = u'_';
  }
  return name + u".ovsp";
}

}  // namespace orvicel
