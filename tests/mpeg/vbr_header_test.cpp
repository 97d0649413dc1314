#include "mpeg/vbr_header.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/frame_bytes.h"

namespace tunelot {
namespace {

using testing::Bytes;

void PutBigEndian(Bytes& frame, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) frame[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// A frame with "Xing" or "Info" at `at`, its frame and byte counts given.
Bytes XingFrame(const testing::HeaderFields& fields, std::size_t at, const char* id) {
  Bytes frame = testing::Frames(fields, 1);
  std::memcpy(frame.data() + at, id, 4);
  PutBigEndian(frame, at + 4, 3);  // frames and bytes present
  PutBigEndian(frame, at + 8, 1234);
  PutBigEndian(frame, at + 12, 567'890);
  return frame;
}

TEST(ReadVbrHeader, FindsXingAndInfoAfterTheSideInformation) {
  struct Case {
    std::string name;
    testing::HeaderFields fields;
    std::size_t at;
  };
  const std::vector<Case> cases = {
      {"MPEG-1 stereo", {}, 4 + 32},
      {"MPEG-1 mono", {.mode = 3}, 4 + 17},
      {"MPEG-2 stereo", {.versionBits = 2}, 4 + 17},
      {"MPEG-2 mono", {.versionBits = 2, .mode = 3}, 4 + 9},
      {"protected, after the CRC", {.crc = true}, 4 + 2 + 32},
      // lame leaves out the CRC's two bytes when it places its header
      {"protected, as lame writes it", {.crc = true}, 4 + 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* id : {"Xing", "Info"}) {
      const Bytes frame = XingFrame(c.fields, c.at, id);
      const auto header = ParseFrameHeader(frame);
      ASSERT_TRUE(header);
      const auto vbr = ReadVbrHeader(frame, *header);
      ASSERT_TRUE(vbr);
      EXPECT_EQ(vbr->variable, std::string(id) == "Xing");
      EXPECT_EQ(vbr->frames, 1234u);
      EXPECT_EQ(vbr->bytes, 567'890u);
    }
  }
}

TEST(ReadVbrHeader, FindsVbriAndNothingElsewhere) {
  Bytes frame = testing::Frames({}, 1);
  std::memcpy(frame.data() + 36, "VBRI", 4);
  PutBigEndian(frame, 36 + 10, 444'000);
  PutBigEndian(frame, 36 + 14, 777);
  const auto header = ParseFrameHeader(frame);
  ASSERT_TRUE(header);
  const auto vbri = ReadVbrHeader(frame, *header);
  ASSERT_TRUE(vbri);
  EXPECT_TRUE(vbri->variable);
  EXPECT_EQ(vbri->frames, 777u);
  EXPECT_EQ(vbri->bytes, 444'000u);

  EXPECT_FALSE(ReadVbrHeader(testing::Frames({}, 1), *header));
  const Bytes layer2 = XingFrame({.layerBits = 2}, 4 + 32, "Xing");
  EXPECT_FALSE(ReadVbrHeader(layer2, *ParseFrameHeader(layer2)));
  // Cut before its counts: nothing is taken.
  const Bytes cut(frame.begin(), frame.begin() + 40);
  EXPECT_FALSE(ReadVbrHeader(cut, *header));
}

}  // namespace
}  // namespace tunelot
