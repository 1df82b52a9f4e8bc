/*
 * Opens one link of a virtual disk from either a descriptor text file or a sparse extent, builds
 * its ordered list of extents, and serves sector reads and writes across them. openLink sniffs the
 * first four bytes to choose the path. A sparse or COWD header goes through SparseExtent::open and
 * its optional embedded descriptor. Anything else is read whole as descriptor text, and
 * openDescriptorExtents opens the extents beside it. Extents lie end to end, each starting where
 * the previous one ends, so extentAt can binary-search them; sectors a sparse extent does not hold
 * come from the parent or read as zeros through readUnheld.
 */
#include "vixdisk/disk.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "vixdisk/parent_path.h"
#include "vixdisk/text.h"

namespace orvicel::vixdisk {
namespace {

// Folds only ASCII A to Z, so names that differ only in the case of a non-ASCII letter count as
// different.
bool sameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  const auto fold = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

// An empty adapter type counts as IDE, and any type not listed maps to unknown; matching ignores
// ASCII case, so "LsiLogic" gives lsiLogic.
VixDiskAdapter adapterOf(std::string_view type) {
  if (type.empty() || equalsIgnoringAsciiCase(type, "ide")) return VixDiskAdapter::ide;
  if (equalsIgnoringAsciiCase(type, "buslogic")) return VixDiskAdapter::busLogic;
  if (equalsIgnoringAsciiCase(type, "lsilogic")) return VixDiskAdapter::lsiLogic;
  if (equalsIgnoringAsciiCase(type, "legacyESX")) return VixDiskAdapter::legacyEsx;
  if (equalsIgnoringAsciiCase(type, "lsisas1068")) return VixDiskAdapter::lsiLogicSas;
  if (equalsIgnoringAsciiCase(type, "pvscsi")) return VixDiskAdapter::paravirtualScsi;
  if (equalsIgnoringAsciiCase(type, "sata")) return VixDiskAdapter::sata;
  if (equalsIgnoringAsciiCase(type, "nvme")) return VixDiskAdapter::nvme;
  return VixDiskAdapter::unknown;
}

// A geometry is used only if all three values are present, cylinders is non-zero, heads is 1 to
// 255 and sectors is 1 to 63, so a descriptor giving 256 heads is treated as giving no geometry at
// all.
bool plausible(const std::optional<std::uint32_t>& cylinders, const std::optional<std::uint32_t>& heads,
               const std::optional<std::uint32_t>& sectors) {
  return cylinders && heads && sectors && *cylinders > 0 && *heads >= 1 && *heads <= 255 && *sectors >= 1 &&
         *sectors <= 63;
}

// The classic translation when the descriptor gives no geometry: 16 heads
// for IDE (whose cylinder count stops at 16383), 255 for the SCSI kinds.
VixDiskGeometry derivedGeometry(std::uint64_t capacity, VixDiskAdapter adapter) {
  VixDiskGeometry g;
  g.heads = adapter == VixDiskAdapter::ide ? 16 : 255;
  g.sectors = 63;
  // Example: a 20971520-sector disk gives 20971520 / (16 * 63) = 20805 cylinders for IDE, clamped
  // below to 16383, and 20971520 / (255 * 63) = 1305 for the SCSI kinds.
  const std::uint64_t cylinders = capacity / (std::uint64_t{g.heads} * g.sectors);
  const std::uint64_t limit = adapter == VixDiskAdapter::ide ? 16383 : 65535;
  // The clamp keeps at least one cylinder for a disk smaller than one cylinder and caps the count
  // at the adapter's limit, which also keeps the cast to 32 bits lossless.
  g.cylinders = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(cylinders, 1, limit));
  return g;
}

}  // namespace

// Scans back for the last separator and keeps everything up to and including it, so "a/b/c.vmdk"
// gives "a/b/" and a bare name can be appended directly.
std::u16string folderOf(std::u16string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (isPathSeparator(path[i - 1])) return std::u16string(path.substr(0, i));
  }
#ifdef _WIN32
  // "D:disk.vmdk": the current folder of drive D, not of the process.
  if (path.size() >= 2 && path[1] == u':') return std::u16string(path.substr(0, 2));
#endif
  // With no folder part, a name joined to this empty prefix stays relative to the process's
  // current folder.
  return {};
}

// Both slash kinds are refused on every system, not only the local separator.
bool isPlainFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char16_t c) { return c < 0x20 || c == u'/' || c == u'\\' || c == u':'; });
}

// On any failure, fail moves out a result with a null disk, and the half-built disk, with every
// file it opened, is destroyed with its unique_ptr; path_ is kept so the chain code can resolve
// the parent beside it.
VirtualDisk::Opened VirtualDisk::openLink(FileOpener& opener, std::u16string path, bool readOnly) {
  Opened result;
  std::unique_ptr<VirtualDisk> disk(new VirtualDisk(opener));
  disk->readOnly_ = readOnly;
  disk->path_ = path;
  // Captures result by reference and moves it out, so each early return carries only the given
  // status.
  const auto fail = [&](Status status) {
    result.status = std::move(status);
    return std::move(result);
  };

  OpenedFile first = opener.open(path, false);
  if (!first.status.ok()) return fail(std::move(first.status));
  std::uint32_t systemError = 0;
  const std::uint64_t size = first.file->size(systemError);
  if (systemError != 0) return fail(failure(vixDiskErrorRead, "cannot query the size of " + describeName(path), systemError));

  // A file shorter than four bytes keeps the zeroed magic and is therefore treated as descriptor
  // text rather than failing here.
  std::array<std::byte, 4> magic{};
  if (size >= magic.size()) {
    if (Status s = readExactly(*first.file, 0, magic, path); !s.ok()) return fail(std::move(s));
  }
  // Assembled little-endian byte by byte, so the comparison with the magic constants does not
  // depend on the host's byte order.
  const std::uint32_t magicValue = std::to_integer<std::uint32_t>(magic[0]) |
                                   (std::to_integer<std::uint32_t>(magic[1]) << 8) |
                                   (std::to_integer<std::uint32_t>(magic[2]) << 16) |
                                   (std::to_integer<std::uint32_t>(magic[3]) << 24);

  Descriptor descriptor;
  if (magicValue == sparseMagic || magicValue == cowdMagic) {
    SparseExtent::Opened sparse = SparseExtent::open(std::move(first.file), path);
    if (!sparse.status.ok()) return fail(std::move(sparse.status));
    if (!sparse.embeddedDescriptor.empty()) {
      ParsedDescriptor parsed = parseDescriptor(sparse.embeddedDescriptor);
      if (!parsed.status.ok()) {
        // A damaged descriptor inside a valid sparse file is damage, not "no VMDK".
        if (parsed.status.code() == vixDiskErrorNotVmdk) parsed.status.error = vixDiskErrorCorrupt;
        parsed.status.detail = describeName(path) + ": embedded descriptor: " + parsed.status.detail;
        return fail(std::move(parsed.status));
      }
      descriptor = std::move(parsed.descriptor);
      // The embedded descriptor describes this very file; the name it gives
      // is ignored, so a renamed disk still opens.
      if (descriptor.extents.size() != 1 || descriptor.extents[0].kind != ExtentKind::sparse) {
        return fail(failure(vixDiskErrorNotSupported,
                            describeName(path) + ": an embedded descriptor that names other extents"));
      }
    } else {
      // A sparse extent without a descriptor (one piece of a split disk whose
      // descriptor is lost) reads as a disk of its own capacity.
      ExtentLine whole;
      whole.kind = ExtentKind::sparse;
      // The sparse file's whole capacity becomes the disk's size.
      whole.sectors = sparse.extent->capacity();
      descriptor.extents.push_back(whole);
      descriptor.totalSectors = whole.sectors;
    }
    // Both branches leave exactly one sparse extent line, so index 0 exists.
    const ExtentLine& line = descriptor.extents[0];
    if (Status s = disk->addSparseFile(std::move(sparse.extent), line.sectors, line.access); !s.ok()) {
      return fail(std::move(s));
    }
    // Records the path exactly as passed in, which makeWritable uses to reopen the file for
    // writing.
    disk->extents_.back().path = path;
  } else {
    // A non-sparse file above maxDescriptorBytes is taken as not a VMDK, which also bounds the
    // buffer allocated below.
    if (size > maxDescriptorBytes) {
      return fail(failure(vixDiskErrorNotVmdk, describeName(path) + " is neither a sparse extent nor a descriptor"));
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    if (Status s = readExactly(*first.file, 0, std::as_writable_bytes(std::span(text)), path); !s.ok()) {
      return fail(std::move(s));
    }
    // The descriptor file is released once read; only its extents stay open.
    first.file.reset();
    ParsedDescriptor parsed = parseDescriptor(text);
    if (!parsed.status.ok()) {
      parsed.status.detail = describeName(path) + ": " + parsed.status.detail;
      return fail(std::move(parsed.status));
    }
    descriptor = std::move(parsed.descriptor);
    if (Status s = disk->openDescriptorExtents(descriptor, path); !s.ok()) return fail(std::move(s));
  }

  disk->capacity_ = descriptor.totalSectors;
  disk->adapterType_ = descriptor.adapterType;
  disk->encoding_ = descriptor.encoding;
  disk->contentId_ = descriptor.contentId;
  disk->parentContentId_ = descriptor.parentContentId;
  disk->parentHint_ = descriptor.parentFileNameHint;
  const VixDiskAdapter adapter = adapterOf(descriptor.adapterType);
  // Physical geometry takes the descriptor's values when plausible, else the translation from
  // capacity; BIOS geometry falls back to the physical one, so both are filled either way.
  disk->physical_ = plausible(descriptor.cylinders, descriptor.heads, descriptor.sectors)
                        ? VixDiskGeometry{*descriptor.cylinders, *descriptor.heads, *descriptor.sectors}
                        : derivedGeometry(disk->capacity_, adapter);
  disk->bios_ = plausible(descriptor.biosCylinders, descriptor.biosHeads, descriptor.biosSectors)
                    ? VixDiskGeometry{*descriptor.biosCylinders, *descriptor.biosHeads, *descriptor.biosSectors}
                    : disk->physical_;
  result.disk = std::move(disk);
  result.status = success();
  return result;
}

// A sparse file may hold more sectors than its line claims, the extra reading as unheld, but never
// fewer. The new extent starts where the last one ends, so extents must be added in disk order.
Status VirtualDisk::addSparseFile(std::unique_ptr<SparseExtent> sparse, std::uint64_t sectors, ExtentAccess access) {
  if (sectors > sparse->capacity()) {
    return failure(vixDiskErrorCorrupt, describeName(sparse->name()) + " holds " + std::to_string(sparse->capacity()) +
                                            " sectors, the descriptor claims " + std::to_string(sectors));
  }
  Extent extent;
  // This equals the running start in openDescriptorExtents, because every earlier extent was
  // appended with its full sector count.
  extent.start = extents_.empty() ? 0 : extents_.back().start + extents_.back().sectors;
  extent.sectors = sectors;
  extent.access = access;
  extent.kind = ExtentKind::sparse;
  extent.path = sparse->name();
  extent.sparse = std::move(sparse);
  extents_.push_back(std::move(extent));
  return success();
}

// Walks the extent lines in order with a running start. Zero extents need no file, NOACCESS
// extents record their path but are never opened, and the rest are opened read-only beside the
// descriptor. The first failure returns at once, leaving the extents appended so far for the
// caller to discard with the disk.
Status VirtualDisk::openDescriptorExtents(const Descriptor& descriptor, std::u16string_view descriptorPath) {
  const std::u16string folder = folderOf(descriptorPath);
  std::vector<std::u16string> sparseNames;
  std::uint64_t start = 0;
  for (std::size_t i = 0; i < descriptor.extents.size(); ++i) {
    const ExtentLine& line = descriptor.extents[i];
    // Lines are named 1-based for messages: the third line is "extent 3".
    const std::string which = "extent " + std::to_string(i + 1);
    if (line.kind == ExtentKind::zero) {
      Extent extent;
      extent.start = start;
      extent.sectors = line.sectors;
      extent.access = line.access;
      extent.kind = ExtentKind::zero;
      extents_.push_back(std::move(extent));
      start += line.sectors;
      continue;
    }

    const std::optional<std::u16string> name = decodeDescriptorName(line.fileName, descriptor.encoding);
    if (!name) {
      return failure(vixDiskErrorNotSupported, which + ": its file name is not valid " +
                                                   (descriptor.encoding.empty() ? "UTF-8" : descriptor.encoding));
    }
    // Extents live beside their descriptor. A path elsewhere (absolute,
    // "..", another drive, a device) would let a file the user picked
    // open any file or device of the machine.
    if (!isPlainFileName(*name)) {
      return failure(vixDiskErrorNotSupported,
                     which + ": " + describeName(*name) + " is not a plain file name beside the descriptor");
    }
    const std::u16string path = folder + *name;

    if (line.kind == ExtentKind::sparse) {
      // Two extents sharing one sparse file would keep two views of its
      // tables and overwrite each other's new grains.
      for (const std::u16string& seen : sparseNames) {
        // Case is folded as ASCII only, so "Disk-s001.vmdk" and "disk-s001.vmdk" count as the same
        // file.
        if (sameIgnoringCase(seen, *name)) {
          return failure(vixDiskErrorCorrupt, which + ": " + describeName(*name) + " is named twice");
        }
      }
      // The name is recorded before the NOACCESS check, so NOACCESS sparse lines cannot repeat a
      // name either.
      sparseNames.push_back(*name);
    }

    if (line.access == ExtentAccess::noAccess) {
      // Never opened: its sectors fail every read and write.
      Extent extent;
      extent.start = start;
      extent.sectors = line.sectors;
      extent.access = line.access;
      extent.kind = line.kind;
      extent.path = path;
      extents_.push_back(std::move(extent));
      start += line.sectors;
      continue;
    }

    // Opened read-only; makeWritable reopens it on the first write that reaches it.
    OpenedFile opened = opener_.open(path, false);
    if (!opened.status.ok()) return std::move(opened.status);
    if (line.kind == ExtentKind::sparse) {
      SparseExtent::Opened sparse = SparseExtent::open(std::move(opened.file), path);
      if (!sparse.status.ok()) {
        // The descriptor promised a sparse extent, so a missing header is damage.
        if (sparse.status.code() == vixDiskErrorNotVmdk) sparse.status.error = vixDiskErrorCorrupt;
        return std::move(sparse.status);
      }
      if (Status s = addSparseFile(std::move(sparse.extent), line.sectors, line.access); !s.ok()) return s;
    } else {
      Extent extent;
      extent.start = start;
      extent.sectors = line.sectors;
      extent.access = line.access;
      extent.kind = ExtentKind::flat;
      extent.path = path;
      // The offset is counted in sectors; read and write multiply it by sectorSize.
      extent.fileOffset = line.offset;
      extent.flat = std::move(opened.file);
      // A flat file shorter than the descriptor says still opens: what it
      // holds is readable, and reads past its end fail.
      extents_.push_back(std::move(extent));
    }
    start += line.sectors;
  }
  return success();
}

// parentHint is left null here for the caller to fill from parentHint(); linkCount is the chain
// length that open sets, 1 until then.
VixDiskInfo VirtualDisk::info() const {
  VixDiskInfo info;
  info.biosGeometry = bios_;
  info.physicalGeometry = physical_;
  info.capacity = capacity_;
  info.adapterType = adapterOf(adapterType_);
  info.linkCount = links_;
  info.parentHint = nullptr;
  return info;
}

// Sectors past the extent's end (a sparse file may be larger than its
// extent line) and past the parent's capacity read as zeros.
Status VirtualDisk::readUnheld(const Extent& extent, std::uint64_t sector, std::uint64_t count, std::byte* out) {
  // sector is relative to the extent. Example: an extent at 1000 with 500 sectors, parent capacity
  // 1200, request sector 150 for 100: diskSector is 1150, fromParent = min(100, 350, 50) = 50, and
  // the remaining 50 sectors are zeroed.
  const std::uint64_t diskSector = extent.start + sector;
  std::uint64_t fromParent = 0;
  if (parent_ && sector < extent.sectors && diskSector < parent_->capacity_) {
    fromParent = std::min({count, extent.sectors - sector, parent_->capacity_ - diskSector});
    if (Status s = parent_->read(diskSector, fromParent, out); !s.ok()) return s;
  }
  // Zeroes whatever the parent did not supply; with no parent, fromParent stays 0 and the whole
  // range is zeroed.
  std::memset(out + fromParent * sectorSize, 0, static_cast<std::size_t>((count - fromParent) * sectorSize));
  return success();
}

// The lambda keeps this and a reference to the extent, so it must not outlive either; read and
// write use it only within the call.
AbsentSectorReader VirtualDisk::unheldReader(const Extent& extent) {
  return [this, &extent](std::uint64_t sector, std::uint64_t count, std::byte* out) {
    return readUnheld(extent, sector, count, out);
  };
}

// upper_bound finds the first extent that starts after sector, and the one before it holds sector.
// Example: starts 0, 100 and 300 with sector 150 give index 1.
std::size_t VirtualDisk::extentAt(std::uint64_t sector) const {
  const auto after = std::upper_bound(extents_.begin(), extents_.end(), sector,
                                      [](std::uint64_t s, const Extent& e) { return s < e.start; });
  return static_cast<std::size_t>(after - extents_.begin()) - 1;
}

Status VirtualDisk::read(std::uint64_t sector, std::uint64_t count, std::byte* out) {
  // A zero count skips extentAt, so an empty read succeeds even when there are no extents.
  std::size_t index = count > 0 ? extentAt(sector) : 0;
  while (count > 0) {
    Extent& extent = extents_[index];
    const std::uint64_t within = sector - extent.start;
    // n stops at the extent's end, and the next pass continues at the following extent's first
    // sector, since extents are contiguous.
    const std::uint64_t n = std::min(count, extent.sectors - within);
    const std::size_t bytes = static_cast<std::size_t>(n * sectorSize);
    // A read reaching a NOACCESS extent fails there, after earlier extents may already have filled
    // part of out.
    if (extent.access == ExtentAccess::noAccess) {
      return failure(vixDiskErrorNoAccess, "sector " + std::to_string(sector) + " lies in a NOACCESS extent");
    }
    switch (extent.kind) {
      case ExtentKind::zero:
        std::memset(out, 0, bytes);
        break;
      case ExtentKind::flat:
        if (Status s = readExactly(*extent.flat, (extent.fileOffset + within) * sectorSize, std::span(out, bytes),
                                   extent.path);
            !s.ok()) {
          return s;
        }
        break;
      case ExtentKind::sparse:
        // The sparse extent fills the grains it holds and asks the unheld reader for the rest,
        // which goes to the parent or to zeros.
        if (Status s = extent.sparse->read(within, n, out, unheldReader(extent)); !s.ok()) return s;
        break;
    }
    out += bytes;
    sector += n;
    count -= n;
    ++index;
  }
  return success();
}

// Reopens the extent's file with write access once, and the flag lets later writes skip the open.
// A sparse extent swaps its file in place, keeping its loaded tables; a flat extent replaces its
// handle, releasing the read-only one.
Status VirtualDisk::makeWritable(Extent& extent) {
  if (extent.writable) return success();
  OpenedFile opened = opener_.open(extent.path, true);
  if (!opened.status.ok()) return std::move(opened.status);
  if (extent.kind == ExtentKind::sparse) {
    if (Status s = extent.sparse->replaceFile(std::move(opened.file)); !s.ok()) return s;
  } else {
    extent.flat = std::move(opened.file);
  }
  extent.writable = true;
  return success();
}

Status VirtualDisk::write(std::uint64_t sector, std::uint64_t count, const std::byte* data) {
  if (readOnly_) return failure(vixDiskErrorReadOnly, "the disk was opened read-only");
  if (count == 0) return success();

  // Refuse before writing anything: a write that fails halfway because a
  // later extent is read-only would leave the disk half changed.
  const std::size_t first = extentAt(sector);
  // Uses the last sector of the range, so a write ending exactly at an extent's end does not reach
  // the next extent.
  const std::size_t last = extentAt(sector + count - 1);
  for (std::size_t i = first; i <= last; ++i) {
    const Extent& extent = extents_[i];
    if (extent.access == ExtentAccess::noAccess) {
      return failure(vixDiskErrorNoAccess, "the write reaches a NOACCESS extent");
    }
    if (extent.access == ExtentAccess::readOnly) return failure(vixDiskErrorReadOnly, "the write reaches an RDONLY extent");
    // A zero extent has no file to take data, so it is refused like a read-only one.
    if (extent.kind == ExtentKind::zero) return failure(vixDiskErrorReadOnly, "the write reaches a ZERO extent");
    if (extent.kind == ExtentKind::sparse && extent.sparse->compressed()) {
      return failure(vixDiskErrorReadOnly, describeName(extent.path) + " is compressed and read-only");
    }
  }
  // Every extent is made writable before any data moves, so a failed reopen also leaves the disk's
  // contents unchanged.
  for (std::size_t i = first; i <= last; ++i) {
    if (Status s = makeWritable(extents_[i]); !s.ok()) return s;
  }

  // Only flat and sparse extents get this far, since the checks above refused zero extents.
  for (std::size_t index = first; count > 0; ++index) {
    Extent& extent = extents_[index];
    const std::uint64_t within = sector - extent.start;
    const std::uint64_t n = std::min(count, extent.sectors - within);
    const std::size_t bytes = static_cast<std::size_t>(n * sectorSize);
    if (extent.kind == ExtentKind::flat) {
      if (Status s = writeExactly(*extent.flat, (extent.fileOffset + within) * sectorSize, std::span(data, bytes),
                                  extent.path);
          !s.ok()) {
        return s;
      }
    } else if (Status s = extent.sparse->write(within, n, data, unheldReader(extent)); !s.ok()) {
      return s;
    }
    data += bytes;
    sector += n;
    count -= n;
  }
  return success();
}

}  // namespace orvicel::vixdisk
