// The name search of the archive analysers: the first needle that lies
// wholly inside the window and inside the bytes, past the places where its
// first byte, or its first and last, occur without it.
#include "carving/formats/archives/archive_bytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvicel {
namespace {

std::optional<std::size_t> find(std::string_view bytes, std::size_t from, std::size_t window, std::string_view needle) {
  return archive_bytes::findWithin({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, from, window,
                                   needle);
}

TEST(ArchiveBytes, FindsTheFirstNeedleWhollyInsideTheWindow) {
  const std::string filler(40, 'm');
  const std::string bytes = "mimetype" + filler + "mimetypeXmime" + filler + "mimetype";
  const struct {
    std::size_t from;
    std::size_t window;
    std::string_view needle;
    std::optional<std::size_t> found;
  } cases[] = {
      {0, 1000, "mimetype", 0},
      {1, 1000, "mimetype", 47},
      {1, 55, "mimetype", 47},             // ends on the window's last byte
      {1, 54, "mimetype", std::nullopt},   // straddles the window's end
      {49, 1000, "mimetype", 52},          // the last one ends on the bytes' last byte
      {102, 1000, "mimetype", std::nullopt},  // cut by the bytes' end
      {0, 1000, "etypeXm", 51},
      {0, 1000, "m", 0},
      {0, 1000, "", 0},
      {200, 10, "m", std::nullopt},        // the window begins past the bytes
      {0, 1000, "mimetypes", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find(bytes, c.from, c.window, c.needle), c.found) << c.from << " " << c.window << " " << c.needle;
  }
}

}  // namespace
}  // namespace orvicel
