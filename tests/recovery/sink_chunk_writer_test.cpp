// The program's chunk writer over its three sinks: holes written as zeros,
// a bounded memory buffer, failed writes asked about and marked, and
// progress counted for the saving dialog.
#include "filesystems/filedata/sink_chunk_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "filesystems/filedata/content_matcher.h"
#include "platform/utf.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/test_paths.h"

namespace orvicel::test {
namespace {

// Records every byte it is fed. It never asks to stop and has no size limit, and restartFile
// clears what it holds, so only the last pass remains.
class FedMatcher final : public ContentMatcher {
 public:
  bool stopRequested() const override { return false; }
  std::optional<std::uint64_t> perFileByteLimit() const override { return std::nullopt; }
  void restartFile() override { fed.clear(); }
  bool feed(std::span<const std::byte> bytes) override {
    fed.insert(fed.end(), bytes.begin(), bytes.end());
    return true;
  }
  std::vector<std::byte> fed;
};

std::vector<std::byte> chunkBytes(std::initializer_list<int> values) {
  std::vector<std::byte> out;
  for (const int value : values) out.push_back(static_cast<std::byte>(value));
  return out;
}

class SinkChunkWriterTest : public ::testing::Test {
 protected:
  // The file must not already exist. The OutputFile takes ownership of it along with its path.
  OutputFile newFile(const char* name) {
    path = scratch / name;
    auto created = platform::File::createNew(toUtf16(path), {});
    EXPECT_TRUE(created.ok());
    return OutputFile::own(std::move(created).value(), toUtf16(path), std::nullopt);
  }

  ScratchFolder scratch{"sink-writer"};
  std::filesystem::path path;
  RecordingSavingEvents events;
  RecoveryRun run{events};
  SinkChunkWriter writer;
};

// A hole longer than the writer's block of zeros comes out whole, in the
// file's order, in every sink.
TEST_F(SinkChunkWriterTest, HolesAreZerosInEverySink) {
  // 200000 zero bytes between {1, 2} and {3}, so the whole file is 200003 bytes.
  constexpr std::uint64_t hole = 200'000;
  std::vector<std::byte> expected = chunkBytes({1, 2});
  expected.resize(2 + hole);
  const std::vector<std::byte> tail = chunkBytes({3});
  expected.insert(expected.end(), tail.begin(), tail.end());
  const std::uint64_t size = expected.size();

  // The same three writes go to each sink, every time with the whole file's size.
  auto pass = [&](const ChunkDestination& to) {
    writer.beginFile(to);
    EXPECT_TRUE(writer.writeRecoveredChunk(to, chunkBytes({1, 2}), size));
    EXPECT_TRUE(writer.writeZeroChunk(to, hole, size));
    EXPECT_TRUE(writer.writeRecoveredChunk(to, tail, size));
    writer.endFile(to, size);
  };

  OutputFile file = newFile("holes.bin");
  pass({.file = &file, .run = &run});
  ASSERT_TRUE(file.finish());
  EXPECT_EQ(fileBytes(path), expected);
  // The hole's zeros count toward the file's progress, so it reaches the full size and 100%.
  EXPECT_EQ(run.currentFileDone, size);
  EXPECT_EQ(events.percents.back(), 100u);

  // The buffer is exactly the file's size, so the hole must fill it without running past its end.
  std::vector<std::byte> memory(size);
  MemoryCursor cursor(memory);
  pass({.memory = &cursor});
  EXPECT_EQ(memory, expected);

  FedMatcher matcher;
  pass({.matcher = &matcher});
  EXPECT_EQ(matcher.fed, expected);
}

TEST_F(SinkChunkWriterTest, TheMemorySinkNeverWritesPastItsBuffer) {
  std::vector<std::byte> memory(10, std::byte{0x55});
  // The cursor sees only the first 8 bytes, and the last two 0x55 bytes act as guards. After 5
  // bytes, a 4-byte write would reach byte 9, so both the data chunk and the zero chunk are
  // refused outright, and `used` stays at 5.
  MemoryCursor cursor(std::span<std::byte>(memory).first(8));
  const ChunkDestination to{.memory = &cursor};
  EXPECT_TRUE(writer.writeRecoveredChunk(to, chunkBytes({1, 2, 3, 4, 5}), 8));
  EXPECT_FALSE(writer.writeRecoveredChunk(to, chunkBytes({6, 7, 8, 9}), 8));
  EXPECT_FALSE(writer.writeZeroChunk(to, 4, 8));
  EXPECT_EQ(cursor.used(), 5u);
  EXPECT_EQ(memory[8], std::byte{0x55});
  EXPECT_EQ(memory[9], std::byte{0x55});
}

// A skip requested while a chunk is written ends the file with that chunk.
TEST_F(SinkChunkWriterTest, ASkipEndsTheFileAtTheChunkItArrivesIn) {
  OutputFile file = newFile("skip.bin");
  const ChunkDestination to{.file = &file, .run = &run};
  writer.beginFile(to);
  EXPECT_TRUE(writer.writeRecoveredChunk(to, chunkBytes({1}), 4));
  // The skip is set between chunks. Every later write returns false, yet this is not marked as a
  // write failure.
  run.skipCurrentFile = true;
  EXPECT_FALSE(writer.writeRecoveredChunk(to, chunkBytes({2}), 4));
  EXPECT_FALSE(writer.writeRecoveredChunk(to, chunkBytes({3}), 4));
  writer.endFile(to, 4);
  EXPECT_FALSE(run.currentFileWriteFailed);
  // bytesWritten is 4, the whole file's size, though only one byte was written.
  EXPECT_DOUBLE_EQ(run.bytesWritten, 4) << "a skipped file counts whole for the overall bar";
}

#ifndef _WIN32
// The writer tells a full medium from other failures; /dev/full answers
// every write with "no space left".
TEST_F(SinkChunkWriterTest, AFullDiskIsAskedAboutAndTheAnswerKept) {
  for (const WriteFailureAnswer answer : {WriteFailureAnswer::skipFile, WriteFailureAnswer::abortRecovery}) {
    RecordingSavingEvents asked;
    asked.writeFailureAnswer = answer;
    RecoveryRun failing{asked};
    // /dev/full fails every write with "no space left", so the first chunk triggers the full-disk
    // question.
    auto full = platform::File::open(u"/dev/full", platform::FileOpenMode::readWriteExisting);
    ASSERT_TRUE(full.ok());
    OutputFile file = OutputFile::own(std::move(full).value(), u"", std::nullopt);
    const ChunkDestination to{.file = &file, .run = &failing};
    writer.beginFile(to);
    EXPECT_FALSE(writer.writeRecoveredChunk(to, chunkBytes({1, 2, 3}), 3));
    EXPECT_TRUE(failing.currentFileWriteFailed);
    // A single question, marked true as a full medium. abortSaving is set only when the answer is
    // to abort, and no bytes are counted as written.
    EXPECT_EQ(asked.writeFailures, std::vector<bool>{true});
    EXPECT_EQ(failing.abortSaving.load(), answer == WriteFailureAnswer::abortRecovery);
    EXPECT_DOUBLE_EQ(failing.bytesWritten, 0);
  }
}
#endif

}  // namespace
}  // namespace orvicel::test
