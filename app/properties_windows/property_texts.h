// The texts of the properties dialogs, decided apart from the window: the
// size, the type of a file or folder, its location and its date. Sizes are
// whole numbers throughout; nothing goes through floating point.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "filesystems/listing/listing_rules.h"
#include "filesystems/store/virtual_folder.h"

namespace orvicel {

// "1 KB (bytes: 1 536)": the size cut to its unit (GB from 2^30 bytes, MB
// from 2^20, KB from 1,024, else B) and the exact count in groups of three.
std::u16string propertySizeText(std::uint64_t bytes);

// The type of a file named `name`. `registeredType`: none when its
// extension has no registered class; else the class's type name, empty
// when the class names none. "Document (.docx)", "DOCX File (.docx)", or
// "File" for a name without extension.
std::u16string fileTypeText(std::u16string_view name, const std::optional<std::u16string>& registeredType);

// The application a file type opens with: its program's own description,
// else the program's file name up to its first ".", else "Undefined
// application".
std::u16string applicationText(const std::optional<std::u16string>& description, std::u16string_view programPath);

// The type of a folder row: the description of the virtual folder it
// stands for, else "File folder" (texts of the language loaded).
std::u16string folderTypeText(std::optional<VirtualFolderId> rowFolder);

// Where the focused row lies: the volume for the row of a virtual folder,
// the virtual folder the list shows, else the folder path the list shows.
struct RowPlace {
  bool virtualFolderRow = false;
  std::optional<VirtualFolderId> listedFolder{};
  std::u16string_view listedPath{};
  std::u16string_view volumeText{};
};
std::u16string locationText(const RowPlace& place);

// The attribute boxes a row's record sets, read where its file system
// keeps them (the NTFS attribute word, else the DOS attribute byte).
struct AttributeBoxes {
  bool readOnly = false;
  bool hidden = false;
  bool system = false;
  bool compressed = false;
  bool encrypted = false;
  friend bool operator==(const AttributeBoxes&, const AttributeBoxes&) = default;
};
AttributeBoxes attributeBoxes(const ScanEntry& record, const ListingRules& rules);

// The fragments field: the count, or "???" when it cannot be told.
std::u16string fragmentsText(std::optional<std::uint64_t> fragments);

// The twelve month names, January first.
using MonthNames = std::array<std::u16string, 12>;
// The language's month names (EXT_STRINGS szMonth1..szMonth12).
MonthNames languageMonthNames();

// "2024 March 05" for a date without time, "2024 March 5, 09:07:03" with
// one; the clock it was kept in follows: " UTC" or " (local time)". Empty
// for no date or one whose month or day is out of range.
std::u16string propertyDateText(const std::optional<ShownDate>& date, const MonthNames& months);

}  // namespace orvicel
