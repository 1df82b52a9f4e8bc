#include "disk/vmdk_source.h"

#include <atomic>
#include <utility>

#include "core/activity_table.h"

namespace orvicel {
namespace {

struct VmdkState {
  std::atomic<VmdkLibrary*> library{nullptr};
  std::atomic<bool> ready{false};
};

VmdkState& state() {
  static VmdkState instance;
  return instance;
}

}  // namespace

VmdkLibrary* setVmdkLibrary(VmdkLibrary* library) {
  state().ready.store(false);
  return state().library.exchange(library);
}

VmdkLibrary* vmdkLibrary() { return state().library.load(); }

int vmdkInit() {
  const ActivityScope activity{ActivityId::vmdkInit};
  VmdkLibrary* library = vmdkLibrary();
  const bool ready = library != nullptr && library->init();
  state().ready.store(ready);
  return ready ? 1 : 0;
}

void vmdkShutdown() {
  const ActivityScope activity{ActivityId::vmdkShutdown};
  VmdkLibrary* library = vmdkLibrary();
  if (library != nullptr && state().ready.exchange(false)) library->shutdown();
}

bool vmdkReady() { return state().ready.load() && vmdkLibrary() != nullptr; }

std::unique_ptr<VmdkDisk> vmdkOpen(std::u16string_view path, bool forWriting) {
  const ActivityScope activity{ActivityId::vmdkOpen};
  if (!vmdkReady()) return nullptr;
  return vmdkLibrary()->open(path, forWriting);
}

}  // namespace orvicel
