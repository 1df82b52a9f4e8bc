/*
 * Wraps a VmdkLibrary so it stays started for the object's life, each step running under its own
 * ActivityScope.
 */
#include "disk/vmdk_source.h"

#include "core/activity_table.h"

namespace orvicel {

StartedVmdkLibrary::StartedVmdkLibrary(VmdkLibrary& library) : library_(library), ready_(false) {
  const ActivityScope activity{ActivityId::vmdkInit};
  // ready_ keeps init's result, so only a started library is shut down or opened through.
  ready_ = library_.init();
}

StartedVmdkLibrary::~StartedVmdkLibrary() {
  const ActivityScope activity{ActivityId::vmdkShutdown};
  if (ready_) library_.shutdown();
}

std::unique_ptr<VmdkDisk> StartedVmdkLibrary::open(std::u16string_view path, bool forWriting) const {
  const ActivityScope activity{ActivityId::vmdkOpen};
  if (!ready_) return nullptr;
  return library_.open(path, forWriting);
}

}  // namespace orvicel
