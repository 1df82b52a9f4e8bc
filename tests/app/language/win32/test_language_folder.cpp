/*
 * Prepares language files for the Win32 tests in the "language" folder beside the running test
 * program. TestLanguageFolder empties that folder when built and removes it when destroyed. In
 * between it writes .lng files with saveIniFile, copies the shipped English files and writes
 * generated 16 x 16 flag icons with three stripes. pseudoLanguage builds a language from
 * English.lng that wraps every text of the listed sections in "[!! ... !!]". useLanguage puts a
 * name into the global language name buffer and loads that language.
 */
#include "tests/app/language/win32/test_language_folder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/config/ini_file.h"
#include "app/language/language_texts.h"
#include "app/language/win32/load_language.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// The folder of the running executable; the module path is read into a buffer of MAX_PATH units.
std::filesystem::path programFolderPath() {
  std::array<wchar_t, MAX_PATH> module{};
  GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size()));
  return std::filesystem::path(module.data()).parent_path();
}

// Appends the extension to the name, so "Deutsch" with "-H.ico" gives <folder>/Deutsch-H.ico.
std::filesystem::path fileNamed(const std::filesystem::path& folder, std::u16string_view name,
                                std::u16string_view extension) {
  return folder / (std::u16string(name) + std::u16string(extension));
}

// Writes the value low byte first (little-endian).
void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  put16(bytes, static_cast<std::uint16_t>(value));
  put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// An .ico file of one 16 x 16 32-bit picture.
std::vector<std::uint8_t> iconFile(COLORREF top, COLORREF middle, COLORREF bottom) {
  // Sizes: 40 bytes of BITMAPINFOHEADER, 16*16*4 = 1024 pixel bytes and 16*4 = 64 mask bytes, so
  // the image takes 1128 bytes.
  constexpr std::uint32_t side = 16;
  constexpr std::uint32_t headerSize = 40;
  constexpr std::uint32_t pixelBytes = side * side * 4;
  constexpr std::uint32_t maskBytes = side * 4;  // rows of 16 bits padded to 32
  std::vector<std::uint8_t> bytes;
  put16(bytes, 0);
  put16(bytes, 1);  // an icon
  put16(bytes, 1);  // one picture
  // Width, height, then 0 colours and a reserved 0.
  bytes.push_back(side);
  bytes.push_back(side);
  bytes.push_back(0);
  bytes.push_back(0);
  // One plane, 32 bits per pixel.
  put16(bytes, 1);
  put16(bytes, 32);
  put32(bytes, headerSize + pixelBytes + maskBytes);
  // The image starts after the 6-byte header and the one 16-byte directory entry, at byte 22.
  put32(bytes, 6 + 16);
  put32(bytes, headerSize);
  put32(bytes, side);
  put32(bytes, side * 2);  // the picture and its mask
  put16(bytes, 1);
  put16(bytes, 32);
  // Compression 0 (BI_RGB) and the five remaining header fields, all zero.
  for (int i = 0; i < 6; ++i) put32(bytes, 0);
  for (std::uint32_t row = 0; row < side; ++row) {  // bottom row first
    // Rows are stored bottom-up. Rows 0-4 take the bottom colour, rows 5-10 the middle one and
    // rows 11-15 the top one, so the top colour shows on top.
    const COLORREF colour = row < 5 ? bottom : row < 11 ? middle : top;
    for (std::uint32_t column = 0; column < side; ++column) {
      // Stored in blue, green, red, alpha order, with alpha fully opaque.
      bytes.push_back(GetBValue(colour));
      bytes.push_back(GetGValue(colour));
      bytes.push_back(GetRValue(colour));
      bytes.push_back(0xFF);
    }
  }
  // An all-zero AND mask hides no pixel.
  bytes.resize(bytes.size() + maskBytes, 0);
  return bytes;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// A window key's ';'-separated list (column titles, tab captions) is
// marked piece by piece, so that each column shows its mark.
std::u16string pseudoText(std::u16string_view key, std::u16string_view english) {
  // A key starting with '#' whose text holds ';' is treated as a list. For example "Name;Size"
  // becomes "[!! Name !!];[!! Size !!]". A trailing ';' ends the loop without adding an empty
  // piece.
  const bool list = key.starts_with(u"#") && english.find(u';') != std::u16string_view::npos;
  if (!list) return u"[!! " + std::u16string(english) + u" !!]";
  std::u16string marked;
  for (std::size_t start = 0; start < english.size();) {
    // find returns npos once no ';' is left, and min turns that into the end of the text.
    const std::size_t end = std::min(english.find(u';', start), english.size());
    if (!marked.empty()) marked += u';';
    marked += u"[!! " + std::u16string(english.substr(start, end - start)) + u" !!]";
    start = end + 1;
  }
  return marked;
}

}  // namespace

TestLanguageFolder::TestLanguageFolder() : path_(programFolderPath() / "language") {
  // Removing the folder first means files from earlier tests or runs cannot show up.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TestLanguageFolder::~TestLanguageFolder() {
  // The error_code overload keeps the destructor from throwing.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TestLanguageFolder::addLanguage(std::u16string_view name, const IniDocument& texts) const {
  if (!saveIniFile(toUtf16(fileNamed(path_, name, u".lng")), texts)) {
    throw std::runtime_error("cannot write a language file");
  }
}

void TestLanguageFolder::addEnglish() const {
  // Copies the shipped English text and both of its flags, replacing any copies already there.
  for (const char* file : {"English.lng", "English.ico", "English-H.ico"}) {
    std::filesystem::copy_file(sourcePath(std::string("resources/language/") + file), path_ / file,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

void TestLanguageFolder::addPseudoLanguage() const { addLanguage(u"Pseudo", pseudoLanguage()); }

void TestLanguageFolder::addFlag(std::u16string_view name, COLORREF top, COLORREF middle, COLORREF bottom) const {
  writeBytes(fileNamed(path_, name, u".ico"), iconFile(top, middle, bottom));
  // The highlighted flag has its stripes in reverse order.
  writeBytes(fileNamed(path_, name, u"-H.ico"), iconFile(bottom, middle, top));
}

IniDocument pseudoLanguage() {
  const auto english = loadIniFile(toUtf16(sourcePath("resources/language/English.lng")));
  if (!english) throw std::runtime_error("English.lng is missing");
  IniDocument pseudo;
  for (const std::u16string_view section :
       {u"EXT_STRINGS", u"WINDOW_SAVING_IMAGE", u"WINDOW_SELECT_DRIVE", u"WINDOW_CONFIGURATION_FOLDERS", u"WINDOW_LANG",
        u"WINDOW_ABOUT", u"WINDOW_EXPLORER", u"WINDOW_PLEASE_WAIT", u"WINDOW_READ_ERROR", u"WINDOW_DISK_DISCONNECT",
        u"WINDOW_DISPLAY_FILES", u"WINDOW_HDD_SCAN_PARTITIONS", u"WINDOW_HDD_SCAN_RESULTS", u"WINDOW_SUBPART",
        u"WINDOW_PARTITIONFIX", u"WINDOW_FIX_DETAILS"}) {
    for (const std::u16string_view key : english->keys(section)) {
      // The key was taken from keys(section), so the value is there to dereference.
      pseudo.setValue(section, key, pseudoText(key, *english->value(section, key)));
    }
  }
  return pseudo;
}

void useLanguage(std::u16string_view name) {
  const std::span<char16_t> current = languageName();
  // The buffer is cleared first, so no tail of a longer previous name stays after the new one.
  std::fill(current.begin(), current.end(), u'\0');
  std::copy(name.begin(), name.end(), current.begin());
  // nullptr: no window is handed to the listeners.
  win32::loadLanguage(current, nullptr);
}

}  // namespace orvicel::test
