#include "stick_order/content_hash.h"

#include <string>

#include <gtest/gtest.h>

#include "support/pattern_bytes.h"

namespace tunelot {
namespace {

using testing::PatternBytes;

std::uint64_t HashOf(const std::string& bytes) {
  ContentHash hash;
  hash.Add(bytes.data(), bytes.size());
  return hash.Value();
}

TEST(ContentHashTest, SameBytesInAnyPiecesGiveTheSameValue) {
  const std::string bytes = PatternBytes(1000, 7);
  for (const std::size_t piece : {1u, 3u, 31u, 32u, 33u, 64u, 999u}) {
    SCOPED_TRACE(piece);
    ContentHash hash;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      hash.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(hash.Value(), HashOf(bytes));
    EXPECT_EQ(hash.Size(), bytes.size());
  }
}

TEST(ContentHashTest, AnyChangedOrMissingByteChangesTheValue) {
  const std::string bytes = PatternBytes(100, 7);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(HashOf(changed), HashOf(bytes)) << at;
  }
  EXPECT_NE(HashOf(bytes.substr(0, 99)), HashOf(bytes));
  EXPECT_NE(HashOf(bytes + '\0'), HashOf(bytes));
  EXPECT_NE(HashOf(std::string(64, '\0')), HashOf(std::string(32, '\0')));
}

}  // namespace
}  // namespace tunelot
