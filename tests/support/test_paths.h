// Where test programs find the checkout, the build folder and the fixture
// images, on every build. Windows test programs run under Wine, which sees the
// Linux file system as drive Z:.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvicel::test {

// A path below the source checkout, e.g. sourcePath("tests/fixtures/fat12.img.truth.tsv").
std::filesystem::path sourcePath(std::string_view relative);

// A path below this build's folder.
std::filesystem::path buildPath(std::string_view relative);

// An extracted fixture image, e.g. fixtureImage("fat12") for fat12.img. The
// build extracts every committed image into <build>/fixtures.
std::filesystem::path fixtureImage(std::string_view name);

// The UTF-16 form of a path, as the program's own interfaces take it.
std::u16string toUtf16(const std::filesystem::path& path);

// A fresh empty folder below the build folder, removed when the object ends.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view purpose);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace orvicel::test
