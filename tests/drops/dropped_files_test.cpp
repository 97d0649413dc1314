#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "drops/dropped_files.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(LocalPathsOfUriList, DecodesFileUrlsAndLeavesTheRestOut) {
  const std::string list =
      "# a comment\r\nfile:///home/u/My%20Song.mp3\r\nhttp://example.com/x.mp3\r\n"
      "file:///home/u/caf%E9.mp3\nfile://otherhost/y.mp3\r\n\r\nfile:///last.mp3";
  EXPECT_EQ(LocalPathsOfUriList(list),
            (std::vector<std::string>{"/home/u/My Song.mp3", "/home/u/caf\xE9.mp3", "/last.mp3"}));
  EXPECT_TRUE(LocalPathsOfUriList("").empty());
}

TEST(ClassifyDropped, TellsSongsFoldersPlaylistsAndTheRest) {
  TempDir dir;
  WriteFile(dir / "a.MP3", "ID3");
  WriteFile(dir / "b.ogg", "OggS");
  WriteFile(dir / "car.m3u", "a.MP3\n");
  WriteFile(dir / "folder/c.mp3", "ID3");
  ASSERT_EQ(symlink((dir / "folder").c_str(), (dir / "link").c_str()), 0);
  const std::vector<std::string> paths = {dir / "a.MP3", dir / "folder",   dir / "car.m3u",
                                          dir / "b.ogg", dir / "gone.mp3", dir / "link"};
  EXPECT_EQ(ClassifyDropped(paths),
            (std::vector<DroppedItem>{{DroppedKind::Song, dir / "a.MP3"},
                                      {DroppedKind::Folder, dir / "folder"},
                                      {DroppedKind::Playlist, dir / "car.m3u"},
                                      {DroppedKind::Other, dir / "b.ogg"},
                                      {DroppedKind::Other, dir / "gone.mp3"},
                                      {DroppedKind::Folder, dir / "link"}}));
}

}  // namespace
}  // namespace tunelot
