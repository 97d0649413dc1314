// Songs cut anywhere and damaged at random: the frame reader and the gain change stay inside
// the bytes (the sanitizers watch), change no byte of the size, and keep frames whole.
#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>

#include "mpeg/frame_header.h"
#include "mpeg/gain_adjustment.h"
#include "mpeg/side_info.h"
#include "support/frame_bytes.h"
#include "support/song_fixtures.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::Bytes;

Bytes TaggedSong(const std::string& path, bool crc) {
  EXPECT_TRUE(testing::MakeSong(path, {.seconds = 0.5, .crc = crc, .id3v2 = true, .id3v1 = true}));
  return testing::FileBytes(path);
}

void ExpectFramesInside(const Bytes& bytes) {
  std::size_t previousEnd = 0;
  ForEachFrame(bytes, [&](const FrameLocation& f) {
    ASSERT_GE(f.offset, previousEnd);
    ASSERT_LE(f.offset + f.header.frameBytes, bytes.size());
    if (f.header.layer == 3) ParseSideInfo(std::span(bytes).subspan(f.offset), f.header);
    previousEnd = f.offset + f.header.frameBytes;
  });
}

TEST(HostileFramesTest, SongsCutAnywhere) {
  testing::TempDir dir;
  for (bool crc : {false, true}) {
    const Bytes song = TaggedSong(dir / "song.mp3", crc);
    for (std::size_t size = 0; size <= song.size(); size += 7) {
      Bytes cut(song.begin(), song.begin() + static_cast<std::ptrdiff_t>(size));
      ExpectFramesInside(cut);
      AdjustGlobalGain(cut, -3);
      ASSERT_EQ(cut.size(), size);
    }
  }
}

TEST(HostileFramesTest, SongsDamagedAtRandom) {
  testing::TempDir dir;
  std::mt19937 random(23);
  for (bool crc : {false, true}) {
    const Bytes song = TaggedSong(dir / "song.mp3", crc);
    for (int round = 0; round < 300; ++round) {
      Bytes damaged = song;
      for (int i = 0; i < 1 + round % 40; ++i) {
        damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
      }
      ExpectFramesInside(damaged);
      const Bytes before = damaged;
      AdjustGlobalGain(damaged, round % 2 ? 5 : -5);
      ASSERT_EQ(damaged.size(), before.size());
      EXPECT_EQ(WalkFrames(damaged).size(), WalkFrames(before).size());
    }
  }
}

TEST(HostileFramesTest, BytesOfSyncsAndTagHeaders) {
  const Bytes cases[] = {
      Bytes(5000, 0xFF),
      testing::Concat({testing::Id3v2Header(4, 0x10, 0x0FFFFFFF), Bytes(100, 0xFF)}),
      testing::Concat({testing::Frames({}, 3),
                       testing::Text("APETAGEX\xD0\x07\0\0\xFF\xFF\xFF\x7F"), Bytes(20, 0)}),
      testing::Concat({testing::Frames({}, 3), testing::Text("999999LYRICS200")}),
  };
  for (const Bytes& bytes : cases) {
    Bytes copy = bytes;
    ExpectFramesInside(copy);
    AdjustGlobalGain(copy, 2);
    EXPECT_EQ(copy.size(), bytes.size());
  }
}

}  // namespace
}  // namespace tunelot
