#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drops/drop_plan.h"
#include "lists/folder_scan.h"
#include "playlists/playlist_file.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

using Paths = std::vector<std::string>;
using testing::TempDir;
using testing::WriteFile;

class DropTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written in an order that is not the word order either way round, which a file
    // system may keep.
    for (const char* song : {"Album/Track 01.mp3", "Album/Track 10.mp3", "Album/Track 02.mp3",
                             "Album/b/Bonus.mp3", "Album/cover.jpg", "loose/a.mp3", "loose/b.mp3",
                             "loose/notes.txt", "lists/one.mp3", "lists/two.ogg"}) {
      WriteFile(dir / song, "ID3");
    }
    WriteFile(dir / "lists/first.m3u", "#EXTM3U\none.mp3\ntwo.ogg\n");
    WriteFile(dir / "lists/second.m3u8", "#EXTM3U\n../loose/b.mp3\ngone.mp3\none.mp3\n");
    WriteFile(dir / "lists/empty.m3u", "#EXTM3U\n# only a comment\n\n");
    WriteFile(dir / "lists/only ogg.pls", "[playlist]\nFile1=two.ogg\n");
  }

  DropPlan Plan(const std::vector<DroppedItem>& items, DropTarget target) const {
    return PlanDrop(items, target, sources, collator);
  }

  TempDir dir;
  Collator collator{"C.UTF-8"};
  DropSources sources{
      [](const std::string& folder, Paths& found) { ScanFolder(folder, ".MP3", found); },
      [](const std::string& path) {
        return ResolvePlaylistEntries(
            TextPlaylistEntries(*PlaylistFormatOf(path), ReadPlaylistBytes(path)),
            PlaylistFolder(path));
      }};
};

TEST_F(DropTree, AMixedDropOntoTheOutputListKeepsTheDropsOrder) {
  const DropPlan plan = Plan({{DroppedKind::Song, dir / "loose/a.mp3"},
                              {DroppedKind::Playlist, dir / "lists/first.m3u"},
                              {DroppedKind::Folder, dir / "Album"},
                              {DroppedKind::Playlist, dir / "lists/second.m3u8"},
                              {DroppedKind::Song, dir / "loose/b.mp3"}},
                             DropTarget::OutputList);
  EXPECT_EQ(plan.songs, (Paths{dir / "loose/a.mp3", dir / "lists/one.mp3", dir / "lists/two.ogg",
                               dir / "Album/b/Bonus.mp3", dir / "Album/Track 01.mp3",
                               dir / "Album/Track 02.mp3", dir / "Album/Track 10.mp3",
                               dir / "loose/b.mp3", dir / "lists/one.mp3", dir / "loose/b.mp3"}));
  EXPECT_EQ(plan.notes,
            Paths{"From the playlist " + dir / "lists/second.m3u8" +
                  ":\r\n1 file(s) of the playlist were not found and were left out:\r\n" +
                  dir / "lists/gone.mp3"});
  EXPECT_FALSE(plan.failure);
}

TEST_F(DropTree, TheInputListTakesOnlyMp3Files) {
  const DropPlan plan = Plan({{DroppedKind::Playlist, dir / "lists/first.m3u"},
                              {DroppedKind::Playlist, dir / "lists/only ogg.pls"},
                              {DroppedKind::Folder, dir / "loose"}},
                             DropTarget::InputList);
  Paths songs = plan.songs;
  std::sort(songs.begin() + 1, songs.end());
  EXPECT_EQ(songs, (Paths{dir / "lists/one.mp3", dir / "loose/a.mp3", dir / "loose/b.mp3"}));
  EXPECT_EQ(plan.notes, Paths{"The playlist " + dir / "lists/only ogg.pls" + " holds no songs."});
}

TEST_F(DropTree, PlaylistsThatBringNothingAreNamedAndAddNothing) {
  const DropSources failing{sources.scanFolder, [&](const std::string& path) -> PlaylistSongs {
                              if (path.ends_with(".xspf")) throw PlaylistError("Line 3: broken");
                              return sources.readPlaylist(path);
                            }};
  const DropPlan plan = PlanDrop({{DroppedKind::Playlist, dir / "lists/empty.m3u"},
                                  {DroppedKind::Playlist, dir / "lists/broken.xspf"},
                                  {DroppedKind::Other, dir / "loose/notes.txt"},
                                  {DroppedKind::Song, dir / "loose/a.mp3"},
                                  {DroppedKind::Other, dir / "gone"}},
                                 DropTarget::OutputList, failing, collator);
  EXPECT_EQ(plan.songs, Paths{dir / "loose/a.mp3"});
  EXPECT_EQ(
      plan.notes,
      (Paths{"The playlist " + dir / "lists/empty.m3u" + " holds no songs.",
             "The playlist " + dir / "lists/broken.xspf" + " could not be loaded: Line 3: broken",
             "2 dropped item(s) were left out: a list takes MP3 files, folders and "
             "playlists."}));
  EXPECT_EQ(DropNotice(plan),
            plan.notes[0] + "\r\n\r\n" + plan.notes[1] + "\r\n\r\n" + plan.notes[2]);
  EXPECT_EQ(DropNotice(DropPlan{}), std::nullopt);
}

TEST_F(DropTree, AFailedScanKeepsTheSongsBeforeItAndStops) {
  const DropSources failing{[&](const std::string& folder, Paths& found) {
                              if (folder.find("Album") != std::string::npos) {
                                found.push_back("half done");
                                throw std::runtime_error("disk gone");
                              }
                              sources.scanFolder(folder, found);
                            },
                            sources.readPlaylist};
  const DropPlan plan = PlanDrop({{DroppedKind::Folder, dir / "loose"},
                                  {DroppedKind::Folder, dir / "Album"},
                                  {DroppedKind::Song, dir / "lists/one.mp3"},
                                  {DroppedKind::Other, dir / "gone"}},
                                 DropTarget::OutputList, failing, collator);
  EXPECT_EQ(plan.songs, (Paths{dir / "loose/a.mp3", dir / "loose/b.mp3"}));
  EXPECT_TRUE(plan.notes.empty());
  ASSERT_TRUE(plan.failure);
  EXPECT_THROW(std::rethrow_exception(plan.failure), std::runtime_error);
}

}  // namespace
}  // namespace tunelot
