// What makes the deep scan's look into a volume's free space. The
// inspectors fill an exploration's lists, a layer above the readers, so the
// scan hands an implementation in and each file system calls the one that
// is meant for it; a file system without a deep scan calls none.
#pragma once

namespace orvicel {

class FreeSpaceInspectorMaker {
 public:
  virtual ~FreeSpaceInspectorMaker() = default;

  // Lost folders, folder data and stray entries in the FAT's free clusters.
  virtual void makeFatInspector() = 0;
  // Folder data and entry sets in the clusters the allocation bitmap leaves free.
  virtual void makeExfatInspector() = 0;
  // FILE records in the clusters $Bitmap leaves free.
  virtual void makeNtfsInspector() = 0;
};

}  // namespace orvicel
