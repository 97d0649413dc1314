#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "actions/copy_job.h"
#include "actions/stick_writer.h"
#include "platform/errors.h"
#include "playlists/stick_playlist.h"
#include "support/fat_image.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::FatImage;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(StickPlaylistName, IsTheFolderNameWithTheStylesExtension) {
  EXPECT_EQ(StickPlaylistName("/media/usb/Music/", StickPlaylistStyle::CarM3u), "Music.m3u");
  EXPECT_EQ(StickPlaylistName("/media/usb/Music//", StickPlaylistStyle::M3u8), "Music.m3u8");
  EXPECT_EQ(StickPlaylistName("/media/usb", StickPlaylistStyle::CarM3u), "usb.m3u");
  EXPECT_EQ(StickPlaylistName("/", StickPlaylistStyle::CarM3u), "Playlist.m3u");
}

TEST(StickPlaylistText, WritesTheLinesAsTheyStandInTheStylesLineEnds) {
  const std::vector<std::string> lines = {"b.mp3", "./#1 Crush.mp3", "caf\xC3\xA9.mp3"};
  EXPECT_EQ(StickPlaylistText(lines, StickPlaylistStyle::M3u8),
            "#EXTM3U\nb.mp3\n./#1 Crush.mp3\ncaf\xC3\xA9.mp3\n");
  EXPECT_EQ(StickPlaylistText(lines, StickPlaylistStyle::CarM3u),
            "b.mp3\r\n./#1 Crush.mp3\r\ncaf\xC3\xA9.mp3\r\n");
  EXPECT_EQ(NonAsciiNameCount(lines), 1u);
  EXPECT_EQ(StickPlaylistText({}, StickPlaylistStyle::CarM3u), "");
}

TEST(WriteStickPlaylist, ReplacesAnOlderPlaylistAndNeverWritesThroughALink) {
  TempDir dir;
  WriteFile(dir / "Music/a.mp3", "ID3");
  WriteFile(dir / "notes.txt", "keep");
  ASSERT_EQ(symlink((dir / "notes.txt").c_str(), (dir / "Music/Music.m3u").c_str()), 0);
  const std::string written =
      WriteStickPlaylist(dir / "Music/", {"a.mp3"}, StickPlaylistStyle::CarM3u);
  EXPECT_EQ(written, dir / "Music/Music.m3u");
  EXPECT_FALSE(std::filesystem::is_symlink(written));
  EXPECT_EQ(ReadFile(written), "a.mp3\r\n");
  EXPECT_EQ(ReadFile(dir / "notes.txt"), "keep");
}

TEST(WriteStickPlaylist, AMissingFolderFails) {
  TempDir dir;
  EXPECT_THROW(WriteStickPlaylist(dir / "none/", {"a.mp3"}, StickPlaylistStyle::M3u8), IoError);
}

// The order the car plays is the order of the directory entries on the stick itself.
TEST(WriteStickPlaylist, OnARealFatStickThePlaylistTakesTheLastSlotAfterTheSongs) {
  TempDir dir;
  FatImage stick(dir.path());
  if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
  const std::vector<std::string> sources = {dir / "songs/zeta.mp3", dir / "songs/alpha.mp3",
                                            dir / "songs/mid.mp3"};
  // Songs of a few KB: FUSE's FAT driver loses the bytes of a file under about 1 KB when
  // its times are set.
  for (const std::string& source : sources) WriteFile(source, "ID3 " + std::string(4096, '.'));
  const std::string folder = stick.root() + "/Music";
  std::filesystem::create_directories(folder);

  SystemStickWriter writer;
  CopySettings onFat;
  onFat.fileSystem = FileSystemKind::Fat32;
  CopyJob job(sources, folder, onFat);
  for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, writer);
  ASSERT_FALSE(job.Finish(writer).isError);
  WriteStickPlaylist(job.TargetFolder(), job.CopiedNames(), StickPlaylistStyle::CarM3u);
  ASSERT_TRUE(stick.Unmount()) << stick.refusal();

  EXPECT_EQ(stick.DiskOrder("Music"),
            (std::vector<std::string>{"zeta.mp3", "alpha.mp3", "mid.mp3", "Music.m3u"}));
  EXPECT_EQ(stick.FileBytes("Music/Music.m3u"), "zeta.mp3\r\nalpha.mp3\r\nmid.mp3\r\n");
}

}  // namespace
}  // namespace tunelot
