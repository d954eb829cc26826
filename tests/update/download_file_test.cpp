/*
 * Checks DownloadFile on its own: opening, counting 1024-byte blocks, reading them by number with
 * zero padding in the last one, refusing a file locked by another holder, and failing a read once
 * the file has shrunk. Files come from test::TempFile filled with test::Pattern.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "support/sender_fakes.h"
#include "update/download_file.h"
#include "update/update_messages.h"

namespace m2 {
namespace {

using test::Bytes;

TEST(DownloadFile, ReadsBlocksAndZeroPadsTheLast) {
  struct Row {
    std::size_t size, blocks;
  };
  // Block counts round up to whole 1024-byte blocks: 1025 bytes need 2, 3000 need 3, and an empty
  // file none.
  for (const Row row : {Row{0, 0}, Row{1, 1}, Row{1024, 1}, Row{1025, 2}, Row{3000, 3}}) {
    const std::size_t size = row.size;
    const Bytes contents = test::Pattern(size);
    test::TempFile file(contents);
    DownloadFile f;
    ASSERT_EQ(f.Open(file.path()), 0);
    EXPECT_EQ(f.size(), size);
    EXPECT_EQ(f.blockCount(), row.blocks);
    Bytes sent;
    std::uint8_t block[1024];
    for (std::uint64_t n = 1; n <= f.blockCount(); ++n) {
      // Any byte ReadNextBlock leaves unwritten would then show up as 0xEE in the padding check.
      std::fill(std::begin(block), std::end(block), 0xEE);  // stale bytes must not survive
      ASSERT_EQ(f.ReadNextBlock(n, block), 0);
      sent.insert(sent.end(), block, block + 1024);
    }
    ASSERT_EQ(sent.size(), f.blockCount() * 1024);
    EXPECT_TRUE(std::equal(contents.begin(), contents.end(), sent.begin())) << size;
    // For 1025 bytes the second block holds one data byte, then 1023 zeros.
    EXPECT_TRUE(std::all_of(sent.begin() + static_cast<long>(size), sent.end(),
                            [](std::uint8_t b) { return b == 0; }))
        << "padding is 0x00, size " << size;
  }
}

TEST(DownloadFile, OpenFailures) {
  DownloadFile f;
  // A missing path and one that exists but cannot be opened give different codes.
  EXPECT_EQ(f.Open("/nonexistent/dir/image.dlf"), kCodeFileNotFound);
  test::TempFile file(Bytes{1, 2, 3});
  EXPECT_EQ(f.Open(file.dir().string()), kCodeFileOpen) << "a directory";
  // A failed Open leaves the object closed.
  EXPECT_FALSE(f.isOpen());

  // Held by another sender: the flock refuses a second opener.
  int other = ::open(file.path().c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  // While the other descriptor holds LOCK_EX, Open is refused; once that descriptor is closed, the
  // same object opens.
  EXPECT_EQ(f.Open(file.path()), kCodeFileOpen);
  ::close(other);
  EXPECT_EQ(f.Open(file.path()), 0);
  DownloadFile second;
  // An open DownloadFile keeps its own lock, so a second object is refused until Close.
  EXPECT_EQ(second.Open(file.path()), kCodeFileOpen) << "exclusive while open";
  f.Close();
  EXPECT_EQ(second.Open(file.path()), 0);

  if (::geteuid() != 0) {  // root reads anything
    // With no permission bits the open fails for any user but root.
    std::filesystem::permissions(file.path(), std::filesystem::perms::none);
    DownloadFile third;
    EXPECT_EQ(third.Open(file.path()), kCodeFileOpen);
  }
}

TEST(DownloadFile, ShrunkFileFailsTheReadAndCloses) {
  // Blocks already read ahead go out as read; the next chunk finds the file short.
  constexpr std::uint64_t chunk = DownloadFile::kReadAheadBlocks;
  // Two blocks past one read-ahead chunk, so the read of block chunk + 1 must go back to the file.
  test::TempFile file(test::Pattern((chunk + 2) * 1024));
  DownloadFile f;
  ASSERT_EQ(f.Open(file.path()), 0);
  std::uint8_t block[1024];
  ASSERT_EQ(f.ReadNextBlock(1, block), 0);
  // Shrinking to 1500 bytes after the first read leaves the buffered blocks intact but too little
  // for block chunk + 1.
  std::filesystem::resize_file(file.path(), 1500);
  for (std::uint64_t n = 2; n <= chunk; ++n) ASSERT_EQ(f.ReadNextBlock(n, block), 0);
  EXPECT_EQ(f.ReadNextBlock(chunk + 1, block), kCodeFileRead);
  // A failed read closes the file, and later reads fail the same way.
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(f.ReadNextBlock(chunk + 2, block), kCodeFileRead);
}

}  // namespace
}  // namespace m2
