// Pieces of Windows paths and file names. Paths use "\" as separator; a ":"
// ends a drive prefix ("C:name" names "name" on drive C).
//
// Routines that produce a text write it into the caller's buffer (whose size
// counts the terminator) and return the whole result's length; a length of
// the buffer's size or more means the text was cut. Routines that edit a
// path in place take the buffer that holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace orvicel {

// "C:\a\b.txt" -> "C:\a\": up to and including the last "\" or ":"; empty
// when there is neither.
std::size_t folderOfPath(std::u16string_view path, std::span<char16_t> out);

// "C:\a\b.txt" -> "b.txt"; a folder path keeps its trailing backslash
// ("C:\a\b\" -> "b\"); a bare name without "\" or ":" gives an empty text.
std::size_t fileNameOfPath(std::u16string_view path, std::span<char16_t> out);

// As fileNameOfPath without the extension ("C:\a\b.tar.gz" -> "b.tar"); a
// bare name gives itself without its extension.
std::size_t fileTitleOfPath(std::u16string_view path, std::span<char16_t> out);

// The root in upper case: "c:\a" -> "C:\", "\\srv\share\a" -> "\\SRV\SHARE\".
// Empty for a relative path, and for a server path without the backslash
// after its share.
std::size_t rootOfPath(std::u16string_view path, std::span<char16_t> out);

// Leaves exactly one trailing backslash ("C:\a\\" -> "C:\a\", "C:\a" ->
// "C:\a\"); a text of backslashes only stays as it is. False, with the text
// unchanged, for an empty text, a buffer without terminator, or no room.
bool ensureTrailingBackslash(std::span<char16_t> path);

// Cuts the last component: "C:\a\b" and "C:\a\b\" -> "C:\a\"; a text whose
// last component has no "\" before it becomes empty.
void cutToParentFolder(std::span<char16_t> path);

// The text after the last "." anywhere in the text, or an empty view at its
// end when there is none.
std::u16string_view extensionOf(std::u16string_view text);

// The extension of a name: the text after its last "." where that dot is
// not the first character (".profile" has none). Nothing when there is
// none; "a." has an empty one.
std::optional<std::u16string_view> findExtension(std::u16string_view name);

// findExtension's result without and with its dot; empty when none. Return
// the whole result's length, so a short buffer gives a bounded extension
// and still tells how long the whole one is.
std::size_t copyExtension(std::u16string_view name, std::span<char16_t> out);
std::size_t copyDotExtension(std::u16string_view name, std::span<char16_t> out);

// Makes a name found on a disk safe to create as one file in a folder:
// control characters and < > : " / \ | ? * become spaces (so no path
// components are left); trailing dots and spaces are cut; a name left empty
// becomes "_"; a reserved device name (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9 in any case, with or without an extension: "con.txt") gets a
// "_" in front, or in place of its first character when the buffer has no
// room. Returns the name's new length.
std::size_t sanitizeFileName(std::span<char16_t> name);

// The path with a number for a free name when the file exists:
// "C:\out\a.jpg", 7 -> "C:\out\a[007].jpg"; "C:\out\README", 7 ->
// "C:\out\README[007]". Only the file name's own last dot counts: dots in
// folder names, a leading dot and a final dot do not. An empty path gives an
// empty text.
std::size_t uniqueNumberedName(std::u16string_view path, std::uint32_t number, std::span<char16_t> out);

}  // namespace orvicel
