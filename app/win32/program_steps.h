// The outer loop's steps as the program runs them: the start window, the
// mount of the chosen source, the MFT pass behind its window, the explorer,
// and freeing what one source left behind. The partition search is not
// part of the program yet: its step says so in what it does (no search is
// offered).
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <span>

#include "app/explorer/win32/explorer_window.h"
#include "app/start_window/drive_tables.h"
#include "app/start_window/win32/start_window.h"
#include "app/startup/outer_loop.h"
#include "disk/source_with_volume.h"
#include "scan/exploration.h"

namespace orvicel::win32 {

// The folders the explored drive must not hold (emptied when it does), and
// where the letter of the drive explored last is kept for the
// configuration-folders dialog, which refuses folders on it.
struct GuardedFolders {
  std::span<char16_t> settings;
  std::span<char16_t> temporary;
  std::optional<char16_t>* exploredDrive = nullptr;
};

// The source being explored and what its exploration found.
struct ExploredSource {
  SourceWithVolume opened;
  std::unique_ptr<Exploration> exploration;
};

class ProgramSteps final : public StartWindowStep,
                           public PartitionSearchStep,
                           public SourceMountStep,
                           public MftPassStep,
                           public ExplorerStep,
                           public ResultsReleaseStep {
 public:
  ProgramSteps(HINSTANCE instance, const ProgramWiring& wiring, ExploredSource& explored, GuardedFolders folders,
               std::function<void(HWND owner)> configureFolders);

  OuterLoopSteps steps() { return {*this, *this, *this, *this, *this, *this}; }

  void beginPass(OuterLoopState& state) override;
  StartWindowResult run(OuterLoopState& state) override;

  bool search(OuterLoopState& state) override;
  PartitionResultsChoice showResults(OuterLoopState& state) override;
  void forgetFoundPartitions() override;

  std::optional<FsKind> mount(OuterLoopState& state, const std::optional<VolumeRecord>& detected) override;
  FsKind mountedKind() const override;
  bool structuresIgnored() const override;

  MftPassResult run() override;
  void explore(OuterLoopState& state) override;
  void release() override;

 private:
  // The explorer's workers stopped, its results freed, the source closed.
  void stopWorkersAndFreeResults();

  void guardFolders(const VolumeRecord& explored);

  HINSTANCE instance_;
  const ProgramWiring& wiring_;
  ExploredSource& explored_;
  GuardedFolders folders_;
  std::function<void(HWND owner)> configureFolders_;
  DriveTables tables_;
  VolumeRecord detectedRecord_{};
  FeaturesNotBuiltYet features_;
  // The explorer of the source explored last, until release() has stopped
  // its workers.
  ExplorerHandle explorer_;
};

}  // namespace orvicel::win32
