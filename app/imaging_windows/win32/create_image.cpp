#include "app/imaging_windows/win32/create_image.h"

#include <array>
#include <string>
#include <utility>

#include "app/common/win32/system_error_text.h"
#include "app/common/win32/wide_chars.h"
#include "app/imaging_windows/imaging_language_texts.h"
#include "app/imaging_windows/imaging_window_rules.h"
#include "app/imaging_windows/win32/imaging_dialog.h"
#include "app/language/ui_string_table.h"
#include "app/start_window/row_commands.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "disk/drives/output_target.h"
#include "imaging/boot_replacement.h"
#include "imaging/image_target.h"
#include "imaging/imaging_source.h"

namespace orvicel::win32 {

namespace {

void tell(HWND owner, std::u16string_view text, UINT icon = MB_ICONWARNING) {
  const std::u16string copy(text);
  MessageBoxW(owner, asWide(copy.c_str()), asWide(uiStrings.szWarning.data()), MB_OK | icon);
}

std::u16string errorText(std::uint32_t code) {
  std::array<char16_t, 256> text{};
  systemErrorText(code, text, true);
  return text.data();
}

std::u16string byteSizeText(std::uint64_t bytes) {
  std::array<char16_t, 64> text{};
  formatByteSize(static_cast<double>(bytes), text);
  return text.data();
}

std::u16string fileNameOf(std::u16string_view path) {
  std::array<char16_t, 512> name{};
  fileNameOfPath(path, name);
  return name[0] != 0 ? std::u16string(name.data()) : std::u16string(path);
}

ImagedSource imagedSourceOf(const VolumeRecord& row, const VolumeTarget& target, StorageQueries& queries) {
  ImagedSource source;
  source.imagePath = target.imagePath;
  if (!target.imagePath.empty()) return source;
  if (target.diskIndex >= 0) {
    source.place = physicalDiskSource(static_cast<std::uint32_t>(target.diskIndex));
    if (target.driveLetter != 0) source.place.letter = target.driveLetter;
  } else if (row.driveLetter != noDriveLetter) {
    source.place = driveLetterSource(static_cast<char16_t>(row.driveLetter), queries);
  }
  return source;
}

// Yes continues, No starts again only once the user agreed to lose the
// existing image; anything else leaves it.
ExistingImageChoice askAboutExistingImage(HWND owner, std::u16string_view imageName) {
  const std::u16string caption = u"Orvicel - " + std::u16string(imageName);
  const int answer = MessageBoxW(owner, asWide(uiStrings.szDoYouWantContinueImage.data()), asWide(caption.c_str()),
                                 MB_YESNO | MB_ICONQUESTION);
  if (answer == IDYES) return ExistingImageChoice::continueImage;
  if (answer != IDNO) return ExistingImageChoice::leave;
  return MessageBoxW(owner, asWide(uiStrings.szImageReplaceConfirm.data()), asWide(caption.c_str()),
                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES
             ? ExistingImageChoice::replace
             : ExistingImageChoice::leave;
}

void tellRefusal(HWND owner, const OpenedImageTarget& opened, ImageTargetRefusal refusal) {
  switch (refusal) {
    case ImageTargetRefusal::none:
    case ImageTargetRefusal::declined:
      return;
    case ImageTargetRefusal::isTheSource:
      tell(owner, uiStrings.szImageIsTheSource.data());
      return;
    case ImageTargetRefusal::onSourceVolume:
    case ImageTargetRefusal::onSourceDisk:
    case ImageTargetRefusal::placeUnknown:
      tell(owner, uiStrings.szImageOnSourceDisk.data());
      return;
    case ImageTargetRefusal::largerThanSource:
      tell(owner, uiStrings.szImageLargerThanSource.data());
      return;
    case ImageTargetRefusal::notEnoughSpace:
      tell(owner, std::u16string(uiStrings.szImageNotEnoughSpace.data()) + byteSizeText(opened.neededBytes));
      return;
    case ImageTargetRefusal::cannotOpen:
      tell(owner, std::u16string(uiStrings.szImageCannotOpen.data()) + errorText(opened.systemError), MB_ICONERROR);
      return;
  }
}

void tellEnd(HWND owner, const ImagingResult& result) {
  if (result.end == ImagingEnd::writeFailed) {
    tell(owner, std::u16string(uiStrings.szImageWriteFailed.data()) + errorText(result.systemError), MB_ICONERROR);
  } else if (result.end == ImagingEnd::sourceFailed || result.end == ImagingEnd::noMemory) {
    tell(owner, uiStrings.szImageSourceFailed.data(), MB_ICONERROR);
  }
}

}  // namespace

void createImage(HWND owner, SourceWithVolume& disk, const VolumeRecord& row, std::u16string_view imagePath) {
  VolumeTarget target = volumeTargetOf(row);
  const std::optional<std::uint64_t> total = mountForImaging(disk.volume, target);
  if (!total) {
    tell(owner, uiStrings.szImageSourceNotOpened.data());
    return;
  }
  const std::u16string imageName = fileNameOf(imagePath);
  SystemStorageQueries queries;
  OpenedImageTarget opened;
  ImageTargetRefusal refusal = judgeImageTarget(imagedSourceOf(row, target, queries), imagePath, queries);
  if (refusal == ImageTargetRefusal::none) {
    ImageTargetRequest request;
    request.path = std::u16string(imagePath);
    request.totalSectors = *total;
    request.sectorBytes = disk.source.sourceBytesPerSector();
    request.askExisting = [owner, &imageName] { return askAboutExistingImage(owner, imageName); };
    opened = openImageTarget(request);
    refusal = opened.refusal;
  }
  if (refusal != ImageTargetRefusal::none) {
    tellRefusal(owner, opened, refusal);
    disk.source.closeSource();
    return;
  }

  ImagingDialogJob dialogJob;
  dialogJob.job.source = &disk.source;
  dialogJob.job.sink = opened.sink.get();
  dialogJob.job.totalSectors = *total;
  dialogJob.job.firstSector = opened.firstSector;
  dialogJob.job.continued = opened.continued;
  dialogJob.job.imageName = imageName;
  const LanguageImagingTexts texts;
  dialogJob.job.texts = &texts;
  if (row.wholeDisk.get() == 0) {
    if (auto backup = findBootReplacement(disk.source, row.fileSystemName.get(), *total)) {
      dialogJob.job.replacementBootSector = std::move(backup->sector);
      dialogJob.job.replacementFrom = backup->from;
    }
  }
  dialogJob.sourceLine = imagingSourceLine(row, u"");
  dialogJob.imageName = imageName;
  dialogJob.logName = row.foundLabel.get().empty() ? row.displayLabel.get() : row.foundLabel.get();
  runImagingDialog(GetModuleHandleW(nullptr), owner, dialogJob);
  disk.source.closeSource();
  tellEnd(owner, dialogJob.result);
}

}  // namespace orvicel::win32
