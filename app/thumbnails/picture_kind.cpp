/*
 * Maps an entry to the picture kind that tells the preview search where its picture lies, by a
 * case-insensitive lookup of its extension in a fixed table. pictureKindOf chooses which extension
 * to look up and which column of the table to read. Carved entries use their type's extension and
 * the carvedType column, other entries the extension of their display name and the ownName column.
 * Folders and unlisted extensions get no kind, so callers read nothing for them.
 */
#include "app/thumbnails/picture_kind.h"

#include "carving/types/catalogue.h"
#include "core/case_tables.h"
#include "core/path_names.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// One table row holds an extension without its dot and the kind for each PictureNaming; the two
// kinds differ only for rw2.
struct KindByExtension {
  std::u16string_view extension;
  PictureKind ownName;
  PictureKind carvedType;
};

// Every extension appears once, so the order of the rows decides nothing;
// the naming does only for rw2, whose carved files begin with their embedded
// JPEG's head and are sized like any whole-file JPEG search.
constexpr KindByExtension kindsByExtension[] = {
    {u"bmp", PictureKind::plain, PictureKind::plain},
    {u"gif", PictureKind::plain, PictureKind::plain},
    {u"png", PictureKind::plain, PictureKind::plain},
    {u"pcx", PictureKind::plain, PictureKind::plain},
    {u"tga", PictureKind::plain, PictureKind::plain},
    {u"emf", PictureKind::plain, PictureKind::plain},
    {u"wmf", PictureKind::plain, PictureKind::plain},
    {u"ico", PictureKind::plain, PictureKind::plain},
    {u"cur", PictureKind::plain, PictureKind::plain},
    {u"jpg", PictureKind::jpeg, PictureKind::jpeg},
    {u"thm", PictureKind::jpeg, PictureKind::jpeg},
    {u"jpeg", PictureKind::jpeg, PictureKind::jpeg},
    {u"raf", PictureKind::thumbnailSkipped, PictureKind::thumbnailSkipped},
    {u"x3f", PictureKind::thumbnailSkipped, PictureKind::thumbnailSkipped},
    {u"srw", PictureKind::secondJpeg, PictureKind::secondJpeg},
    {u"cr3", PictureKind::largePreview, PictureKind::largePreview},
    {u"crm", PictureKind::largePreview, PictureKind::largePreview},
    {u"pef", PictureKind::largePreview, PictureKind::largePreview},
    {u"rw2", PictureKind::largePreview, PictureKind::wholeSearch},
    {u"dng", PictureKind::largePreview, PictureKind::largePreview},
    {u"crw", PictureKind::wholeSearch, PictureKind::wholeSearch},
    {u"mos", PictureKind::wholeSearch, PictureKind::wholeSearch},
    {u"nef", PictureKind::retriedRaw, PictureKind::retriedRaw},
    {u"tif", PictureKind::tiff, PictureKind::tiff},
    {u"tiff", PictureKind::tiff, PictureKind::tiff},
    {u"orf", PictureKind::tiffRaw, PictureKind::tiffRaw},
    {u"arw", PictureKind::tiffRaw, PictureKind::tiffRaw},
    {u"cr2", PictureKind::tiffRaw, PictureKind::tiffRaw},
    {u"nrw", PictureKind::tiffRaw, PictureKind::tiffRaw},
    {u"srf", PictureKind::tiffRaw, PictureKind::tiffRaw},
    {u"sr2", PictureKind::tiffRaw, PictureKind::tiffRaw},
};

}  // namespace

// Linear scan of the table in which the first row matching ignoring case wins, and since each
// extension appears once there is at most one match. For example "RW2" gives largePreview under
// ownName and wholeSearch under carvedType, and an unlisted extension gives nullopt.
std::optional<PictureKind> pictureKindOfExtension(std::u16string_view extension, PictureNaming naming) {
  for (const KindByExtension& row : kindsByExtension) {
    if (sameNameIgnoringCase(row.extension, extension)) {
      return naming == PictureNaming::carvedType ? row.carvedType : row.ownName;
    }
  }
  return std::nullopt;
}

// The folder attribute bit is tested before any name is looked at, so a folder named like a
// picture still gets no kind.
std::optional<PictureKind> pictureKindOf(const ScanEntry& entry, std::u16string_view displayName) {
  if ((entry.attribute & attributeFolder) != 0) return std::nullopt;
  if (entry.kind == entryKindCarved)
    return pictureKindOfExtension(rawEntryExtensionW(entry), PictureNaming::carvedType);
  return pictureKindOfExtension(extensionOf(displayName), PictureNaming::ownName);
}

}  // namespace orvicel
