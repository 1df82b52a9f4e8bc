// The program's own VixDiskLib layer (vixdisk/) as the disk layer's VMDK
// library. The program's wiring starts it (StartedVmdkLibrary) and hands it
// to its sources.
#pragma once

#include "disk/vmdk_source.h"

namespace orvicel {

VmdkLibrary& vixDiskLibrary();

}  // namespace orvicel
