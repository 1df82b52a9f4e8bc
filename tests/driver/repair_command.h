// The driver's partition repair, on disk images:
//
//   orvicel-driver backup <image> <file.ovb> [--sector-bytes <bytes>]
//   orvicel-driver restore <image> <file.ovb> [--sector-bytes <bytes>]
//   orvicel-driver repair <image> [--plan] [--write [--backup <file.ovb>]] [--sector-bytes <bytes>]
//
// repair searches every sector for the image's volumes, plans the repair
// (MBR rows for the volumes its tables lost, boot sectors from their
// copies) and prints it as JSON lines, one per row and one per planned
// write; with --write it carries the plan out on the image in place,
// after an automatic backup (<image>.repair-N.ovb unless --backup names
// one). backup writes the sectors the plan would change (sector 0 always)
// into a new backup file. restore writes a backup file back after its
// checks (the command line is the user's confirmation), keeping what it
// replaces in <file>.undo-N.ovb. Each ends with one JSON line saying how
// it ended; refusals exit with 1.
#pragma once

#include <optional>

namespace orvicel::test {

// The three commands' lines of the driver's usage text.
inline constexpr const char* repairCommandsUsage =
    "       orvicel-driver backup <image> <file.ovb> [--sector-bytes <bytes>]\n"
    "       orvicel-driver restore <image> <file.ovb> [--unchecked] [--sector-bytes <bytes>]\n"
    "       orvicel-driver repair <image> [--plan] [--write [--backup <file.ovb>]] [--sector-bytes <bytes>]\n";

// The exit code, or nothing when the words are not one of these commands.
std::optional<int> runRepairCommand(int argc, char** argv);

}  // namespace orvicel::test
