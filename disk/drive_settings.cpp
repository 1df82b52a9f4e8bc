/*
 * Holds one process-wide pointer to the drive settings in force; setCurrentDriveSettings swaps it
 * and returns the previous one.
 */
#include "disk/drive_settings.h"

#include <utility>

namespace orvicel {
namespace {

struct SettingsSlot {
  DriveSettings fallback;
  DriveSettings* current = nullptr;
};

SettingsSlot& slot() {
  static SettingsSlot instance;
  return instance;
}

}  // namespace

DriveSettings* setCurrentDriveSettings(DriveSettings* settings) { return std::exchange(slot().current, settings); }

DriveSettings& currentDriveSettings() {
  SettingsSlot& s = slot();
  // With no pointer installed, callers get a default-constructed fallback record.
  return s.current ? *s.current : s.fallback;
}

}  // namespace orvicel
