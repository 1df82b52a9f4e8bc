// The program's own VixDiskLib layer (vixdisk/) as the disk layer's VMDK
// library. Start-up installs it with setVmdkLibrary(&vixDiskLibrary()) and
// then calls vmdkInit().
#pragma once

#include "disk/vmdk_source.h"

namespace orvicel {

VmdkLibrary& vixDiskLibrary();

}  // namespace orvicel
