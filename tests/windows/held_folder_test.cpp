// The held output folder and the writing of one file into it, on the Win32 API.
#include "platform/held_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/target_writing.h"
#include "support/scan_results.h"
#include "support/temp_dir.h"
#include "win32_files.h"

namespace tunelot {
namespace {

using testing::ReadFile;
using testing::Sorted;
using testing::TempDir;
using testing::WriteFile;

// The converted form is dereferenced without a check, so only paths that convert may be passed.
std::wstring WidePath(const std::string& path) { return *win32::Wide(path); }

// Opens following a final link; a failure is reported with its error code, and EXPECT is used
// because the helper returns a value.
HeldFolder Hold(const std::string& path) {
  int error = 0;
  std::optional<HeldFolder> folder = HeldFolder::Open(path, HeldFolder::FinalLink::Follow, error);
  EXPECT_TRUE(folder) << error;
  return std::move(*folder);
}

std::vector<std::string> NamesOf(const std::vector<FolderItem>& items) {
  std::vector<std::string> names;
  for (const FolderItem& item : items) names.push_back(item.name);
  return names;
}

// Sees what is written and answers as told.
class AnsweringWatch : public CopyWatch {
 public:
  // Wrote collects every chunk into seen in order; Confirm gives the fixed answer whatever code it
  // is passed.
  explicit AnsweringWatch(bool answer) : answer_(answer) {}
  void Wrote(const char* data, std::size_t size) override { seen.append(data, size); }
  bool Confirm(int) override { return answer_; }
  std::string seen;

 private:
  bool answer_;
};

struct HeldFolderTest : ::testing::Test {
  HeldFolderTest() {
    testing::MakeFolder(dir / "out");
    // The source content is 16 bytes long, the size the listing test expects for each copied file.
    WriteFile(dir / "in\\song.mp3", "the song's bytes");
  }
  TempDir dir;
};

TEST_F(HeldFolderTest, OpensFoldersOnlyAndNamesTheMissingOnes) {
  int error = 0;
  EXPECT_FALSE(HeldFolder::Open(dir / "none", HeldFolder::FinalLink::Follow, error));
  // A missing path reports ENOENT and a file reports ENOTDIR, the errno-style codes.
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(HeldFolder::Open(dir / "in\\song.mp3", HeldFolder::FinalLink::Follow, error));
  EXPECT_EQ(error, ENOTDIR);
  const HeldFolder folder = Hold(dir / "out");
  EXPECT_TRUE(folder.IsAt(dir / "out"));
  // IsAt accepts another spelling of the same folder, here with a forward slash and a trailing
  // one.
  EXPECT_TRUE(folder.IsAt(dir.path() + "/out/"));
  EXPECT_FALSE(folder.IsAt(dir / "in"));
}

TEST_F(HeldFolderTest, AHeldFolderCannotBeMovedAway) {
  const HeldFolder folder = Hold(dir / "out");
  // While the folder is held, the system refuses to move it, so the held folder stays at its path.
  EXPECT_FALSE(MoveFileW(WidePath(dir / "out").c_str(), WidePath(dir / "moved").c_str()));
  EXPECT_TRUE(folder.IsAt(dir / "out"));
}

// The order is the file system's: under Wine that of the machine's own, which may not be
// the writing order, so only the entries are compared here.
TEST_F(HeldFolderTest, ListsEntriesWithTheirKinds) {
  const HeldFolder folder = Hold(dir / "out");
  for (const char* name : {"b.mp3", "a.mp3", "c.mp3"}) {
    EXPECT_TRUE(WriteTarget(folder, name, dir / "in\\song.mp3", {}, nullptr).ok());
  }
  testing::MakeFolder(dir / "out\\sub");
  int error = 0;
  const std::optional<std::vector<FolderItem>> items = folder.Entries(error);
  ASSERT_TRUE(items) << error;
  // Names are sorted before comparing because the listing order is the file system's.
  EXPECT_EQ(Sorted(NamesOf(*items)), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "sub"}));
  for (const FolderItem& item : *items) {
    SCOPED_TRACE(item.name);
    const bool isFolder = item.name == "sub";
    EXPECT_EQ(item.kind, isFolder ? FolderItem::Kind::Folder : FolderItem::Kind::File);
    // Copies carry the 16 bytes of the fixture's source; the folder reports size 0.
    EXPECT_EQ(item.size, isFolder ? 0u : 16u);
  }
}

// A folder put at a listed file's name, or a name gone, is left alone.
TEST_F(HeldFolderTest, RemovesOnlyWhatIsStillTheListedFile) {
  const HeldFolder folder = Hold(dir / "out");
  for (const char* name : {"old.mp3", "gone.mp3", "now a folder.mp3"}) {
    WriteFile(dir / ("out\\" + std::string(name)), "old");
  }
  testing::MakeFolder(dir / "out\\sub");
  int error = 0;
  // The listing is taken before the changes below, so its items describe files that are then
  // deleted or replaced by a folder.
  const std::vector<FolderItem> items = *folder.Entries(error);
  ASSERT_EQ(items.size(), 4u);
  DeleteFileW(WidePath(dir / "out\\gone.mp3").c_str());
  DeleteFileW(WidePath(dir / "out\\now a folder.mp3").c_str());
  testing::MakeFolder(dir / "out\\now a folder.mp3");

  for (const FolderItem& item : items) {
    SCOPED_TRACE(item.name);
    // Only old.mp3 is still the file that was listed; every other item, the untouched folder "sub"
    // included, reports Changed and stays.
    EXPECT_EQ(folder.RemoveIfUnchanged(item, error),
              item.name == "old.mp3" ? HeldFolder::Removal::Removed : HeldFolder::Removal::Changed);
  }
  EXPECT_EQ(Sorted(testing::ListedNames(dir / "out")),
            (std::vector<std::string>{"now a folder.mp3", "sub"}));
}

TEST_F(HeldFolderTest, NamesThatReachPastTheFolderAreRefused) {
  const HeldFolder folder = Hold(dir / "out");
  for (const std::string name :
       {"", ".", "..", "..\\in\\song.mp3", "../in/song.mp3", "C:song.mp3", "song.mp3:stream"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(IsPlainName(name));
    // Each such name is refused alike: Remove answers ENOENT, WriteTarget gives BadName, and the
    // source is left unread.
    EXPECT_EQ(folder.Remove(name), ENOENT);
    const WriteOutcome outcome = WriteTarget(folder, name, dir / "in\\song.mp3", {}, nullptr);
    EXPECT_EQ(outcome.refusal, WriteRefusal::BadName);
  }
  EXPECT_EQ(ReadFile(dir / "in\\song.mp3"), "the song's bytes");
}

TEST_F(HeldFolderTest, WritesTheSourceFlushedWithItsTimesAndOpensItAgain) {
  const HeldFolder folder = Hold(dir / "out");
  const WriteOutcome outcome =
      WriteTarget(folder, "\xC3\xA9t\xC3\xA9.mp3", dir / "in\\song.mp3", {}, nullptr);
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  EXPECT_EQ(ReadFile(dir / "out\\\xC3\xA9t\xC3\xA9.mp3"), "the song's bytes");
  // The copy takes the source's modification time.
  EXPECT_EQ(testing::ModifiedTime(dir / "out\\\xC3\xA9t\xC3\xA9.mp3"),
            testing::ModifiedTime(dir / "in\\song.mp3"));
  int error = 0;
  const std::optional<OpenedFile> file = folder.OpenFile("\xC3\xA9t\xC3\xA9.mp3", error);
  ASSERT_TRUE(file) << error;
  // The identity WriteTarget reports is that of the file found again by name.
  EXPECT_EQ(file->Identity(), outcome.written);
  EXPECT_EQ(folder.Flush(), 0);
}

TEST_F(HeldFolderTest, ReplacesALongerFileAndCutsItsTail) {
  const HeldFolder folder = Hold(dir / "out");
  // A 100-byte file is replaced by the 16-byte source, so the result must be cut to the new
  // length, not only overwritten at its start.
  WriteFile(dir / "out\\song.mp3", std::string(100, 'x'));
  ASSERT_TRUE(WriteTarget(folder, "song.mp3", dir / "in\\song.mp3", {}, nullptr).ok());
  EXPECT_EQ(ReadFile(dir / "out\\song.mp3"), "the song's bytes");
}

TEST_F(HeldFolderTest, TheContentStepMakesTheBytesAndTheWatchSeesThem) {
  const HeldFolder folder = Hold(dir / "out");
  AnsweringWatch watch(true);
  // The step replaces the bytes wholesale, and the watch sees the bytes it made rather than the
  // source's.
  const ContentStep upper = [](std::vector<unsigned char>& bytes) { bytes.assign(3, 'A'); };
  ASSERT_TRUE(WriteTarget(folder, "song.mp3", dir / "in\\song.mp3", upper, &watch).ok());
  EXPECT_EQ(watch.seen, "AAA");
  EXPECT_EQ(ReadFile(dir / "out\\song.mp3"), "AAA");
}

TEST_F(HeldFolderTest, AnUnconfirmedCopyIsRemoved) {
  const HeldFolder folder = Hold(dir / "out");
  AnsweringWatch watch(false);
  const WriteOutcome outcome = WriteTarget(folder, "song.mp3", dir / "in\\song.mp3", {}, &watch);
  // The watch saw every source byte, then its refusal made WriteTarget delete the copy, so no file
  // is left at the name.
  EXPECT_EQ(outcome.refusal, WriteRefusal::NotConfirmed);
  EXPECT_FALSE(outcome.targetLeft);
  EXPECT_EQ(watch.seen, "the song's bytes");
  EXPECT_EQ(testing::AttributesOf(dir / "out\\song.mp3"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HeldFolderTest, RefusalsLeaveWhatStandsThere) {
  const HeldFolder folder = Hold(dir / "out");
  testing::MakeFolder(dir / "out\\folder.mp3");
  // A folder at the target name gives TargetNotAFile, a folder as the source gives SourceNotAFile,
  // and a missing source fails at the Source step with ENOENT.
  EXPECT_EQ(WriteTarget(folder, "folder.mp3", dir / "in\\song.mp3", {}, nullptr).refusal,
            WriteRefusal::TargetNotAFile);
  EXPECT_EQ(WriteTarget(folder, "x.mp3", dir / "in", {}, nullptr).refusal,
            WriteRefusal::SourceNotAFile);
  const WriteOutcome missing = WriteTarget(folder, "x.mp3", dir / "in\\none.mp3", {}, nullptr);
  EXPECT_EQ(missing.step, WriteStep::Source);
  EXPECT_EQ(missing.error, ENOENT);

  const HeldFolder in = Hold(dir / "in");
  // Holding the source's own folder and writing to the source's name gives TargetIsSource, and the
  // source keeps its bytes.
  EXPECT_EQ(WriteTarget(in, "song.mp3", dir / "in\\song.mp3", {}, nullptr).refusal,
            WriteRefusal::TargetIsSource);
  EXPECT_EQ(ReadFile(dir / "in\\song.mp3"), "the song's bytes");

  WriteFile(dir / "out\\shared.mp3", "shared");
  // The hard link gives shared.mp3 a second name, so the write is refused with TargetShared and
  // other.mp3 keeps its content.
  if (!CreateHardLinkW(WidePath(dir / "out\\other.mp3").c_str(),
                       WidePath(dir / "out\\shared.mp3").c_str(), nullptr)) {
    GTEST_SKIP() << "this file system makes no hard links";
  }
  EXPECT_EQ(WriteTarget(folder, "shared.mp3", dir / "in\\song.mp3", {}, nullptr).refusal,
            WriteRefusal::TargetShared);
  EXPECT_EQ(ReadFile(dir / "out\\other.mp3"), "shared");
}

TEST_F(HeldFolderTest, ALinkAtTheTargetNameIsNeverFollowed) {
  const HeldFolder folder = Hold(dir / "out");
  WriteFile(dir / "elsewhere.mp3", "elsewhere");
  if (!CreateSymbolicLinkW(WidePath(dir / "out\\link.mp3").c_str(),
                           WidePath(dir / "elsewhere.mp3").c_str(), 0)) {
    GTEST_SKIP() << "this system makes no symbolic links for this user";
  }
  const DWORD attributes = testing::AttributesOf(dir / "out\\link.mp3");
  // Without a reparse point the link cannot be told apart, so the test is skipped.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "this system's symbolic links are no reparse points (Wine's are the host's)";
  }
  const WriteOutcome outcome = WriteTarget(folder, "link.mp3", dir / "in\\song.mp3", {}, nullptr);
  // A link at the target name fails with ELOOP, and the file it points to is left as it was.
  EXPECT_EQ(outcome.error, ELOOP);
  EXPECT_EQ(ReadFile(dir / "elsewhere.mp3"), "elsewhere");
}

TEST_F(HeldFolderTest, DatesAFileAndRemovesItButNeverAFolder) {
  const HeldFolder folder = Hold(dir / "out");
  ASSERT_TRUE(WriteTarget(folder, "song.mp3", dir / "in\\song.mp3", {}, nullptr).ok());
  EXPECT_EQ(folder.SetModifiedTime("song.mp3", 1700000000), 0);
  // FILETIME counts 100-nanosecond ticks from 1601, so 1700000000 seconds become 1700000000 ×
  // 10000000 ticks added to this offset.
  constexpr ULONGLONG kTicksFrom1601To1970 = 116444736000000000ULL;
  EXPECT_EQ(testing::ModifiedTime(dir / "out\\song.mp3"),
            kTicksFrom1601To1970 + 1700000000ULL * 10000000);
  EXPECT_EQ(folder.Remove("song.mp3"), 0);
  EXPECT_EQ(testing::AttributesOf(dir / "out\\song.mp3"), INVALID_FILE_ATTRIBUTES);
  testing::MakeFolder(dir / "out\\sub");
  // Remove refuses a folder with EISDIR and a missing name with ENOENT.
  EXPECT_EQ(folder.Remove("sub"), EISDIR);
  EXPECT_EQ(folder.Remove("none.mp3"), ENOENT);
  // Only checks that the free space gives an answer.
  EXPECT_TRUE(folder.FreeBytes());
}

}  // namespace
}  // namespace tunelot
