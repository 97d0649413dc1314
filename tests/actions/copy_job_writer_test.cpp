// The copy job over a writer that holds the output folder, says why a file failed and
// reads every copy back after the job.
#include <cerrno>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actions/copy_job.h"
#include "support/recording_writer.h"

namespace tunelot {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::RecordingWriter;

WriteOutcome Failed(WriteStep step, int error) {
  WriteOutcome outcome;
  outcome.step = step;
  outcome.error = error;
  return outcome;
}

CopyEndMessage RunAll(CopyJob& job, StickWriter& writer) {
  for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, writer);
  return job.Finish(writer);
}

const std::vector<std::string> kSources = {"/in/a.mp3", "/in/b.mp3", "/in/c.mp3"};

TEST(CopyJobWriterTest, HoldsTheFolderOnceWritesInOrderAndChecksEveryCopyLast) {
  CopyJob job(kSources, "/out", CopySettings{});
  RecordingWriter writer;
  EXPECT_EQ(RunAll(job, writer), (CopyEndMessage{false, "Copy completed. 3 file(s) copied."}));
  EXPECT_THAT(writer.calls,
              ElementsAre("open /out/", "write /in/a.mp3 -> a.mp3", "write /in/b.mp3 -> b.mp3",
                          "write /in/c.mp3 -> c.mp3", "flush", "check a.mp3", "check b.mp3",
                          "check c.mp3", "release"));
}

TEST(CopyJobWriterTest, EachFailedFileNamesItsReasonInListOrder) {
  CopyJob job({"/in/a.mp3", "/in/b.mp3", "/in/c.mp3", "/in/d.mp3"}, "/out", CopySettings{});
  RecordingWriter writer;
  writer.outcomes["a.mp3"] = Failed(WriteStep::Target, EINVAL);
  writer.outcomes["c.mp3"] = Failed(WriteStep::Content, ENOSPC);
  writer.outcomes["d.mp3"] = Failed(WriteStep::Target, ELOOP);
  EXPECT_EQ(RunAll(job, writer),
            (CopyEndMessage{true,
                            "Error File(s): \r\n"
                            "/out/a.mp3 (this name is not allowed on the stick's file system)\r\n"
                            "/out/c.mp3 (the stick is full)\r\n"
                            "/out/d.mp3 (a link stands at this name on the stick; it was left "
                            "alone)\r\n"}));
  EXPECT_EQ(job.CopiedNames(), std::vector<std::string>{"b.mp3"});
  EXPECT_EQ(job.CheckCount(), 1u);
}

TEST(CopyJobWriterTest, AFolderThatCannotBeHeldFailsEveryFileWithTheSystemsReason) {
  CopyJob job(kSources, "/out", CopySettings{});
  RecordingWriter writer;
  writer.openError = ENOENT;
  const CopyEndMessage end = RunAll(job, writer);
  EXPECT_EQ(end.text,
            "Error File(s): \r\n/out/a.mp3 (the output folder is not there)\r\n"
            "/out/b.mp3 (the output folder is not there)\r\n"
            "/out/c.mp3 (the output folder is not there)\r\n");
  EXPECT_THAT(writer.calls, ElementsAre("open /out/", "release"));
}

// A stick pulled out leaves its mount folder behind, on the system's own disk.
TEST(CopyJobWriterTest, AFolderOnAnotherDeviceThanTheChosenStickGetsNoFile) {
  CopySettings settings;
  settings.stickDevice = 8;
  CopyJob job(kSources, "/media/anna/STICK", settings);
  RecordingWriter writer;
  const CopyEndMessage end = RunAll(job, writer);
  EXPECT_TRUE(end.isError);
  EXPECT_EQ(end.text,
            "Error File(s): \r\n/media/anna/STICK/a.mp3 (the stick is no longer there)\r\n"
            "/media/anna/STICK/b.mp3 (the stick is no longer there)\r\n"
            "/media/anna/STICK/c.mp3 (the stick is no longer there)\r\n");
  EXPECT_THAT(writer.calls, ElementsAre("open /media/anna/STICK/", "release"));
}

TEST(CopyJobWriterTest, APathThatLeavesTheHeldFolderStopsTheWritingThere) {
  struct Case {
    const char* name;
    std::vector<bool> stillAt;  // before and after each file
    int removeError;
    std::vector<std::string> calls;
    std::string failed;
  };
  const Case cases[] = {
      {"gone before the second file",
       {true, true, false, false},
       0,
       {"write /in/a.mp3 -> a.mp3"},
       "/out/b.mp3 (the stick is no longer there)\r\n/out/c.mp3 (the stick is no longer "
       "there)\r\n"},
      {"gone while the second file was written",
       {true, true, true, false, false},
       0,
       {"write /in/a.mp3 -> a.mp3", "write /in/b.mp3 -> b.mp3", "remove b.mp3"},
       "/out/b.mp3 (the stick is no longer there)\r\n/out/c.mp3 (the stick is no longer "
       "there)\r\n"},
      {"gone for good while the first file was written",
       {true, false, false, false},
       EIO,
       {"write /in/a.mp3 -> a.mp3", "remove a.mp3"},
       "/out/a.mp3 (the stick is no longer there; what was written of it could not be "
       "removed)\r\n/out/b.mp3 (the stick is no longer there)\r\n/out/c.mp3 (the stick is no "
       "longer there)\r\n"},
      {"back again",
       {true, true, false, true, true},
       0,
       {"write /in/a.mp3 -> a.mp3", "write /in/c.mp3 -> c.mp3"},
       "/out/b.mp3 (the stick is no longer there)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyJob job(kSources, "/out", CopySettings{});
    RecordingWriter writer;
    writer.stillAt = c.stillAt;
    writer.removeError = c.removeError;
    for (std::size_t i = 0; i < job.Count(); ++i) job.CopyOne(i, writer);
    std::vector<std::string> steps(writer.calls.begin() + 1, writer.calls.end());
    EXPECT_EQ(steps, c.calls);
    EXPECT_EQ(job.Finish(writer).text, "Error File(s): \r\n" + c.failed);
  }
}

TEST(CopyJobWriterTest, CopiesTheStickDamagedAfterTheirReadBackAreNamedAndNothingSaysCompleted) {
  struct Case {
    const char* name;
    std::set<std::string> damaged;
    std::map<std::string, WriteOutcome> outcomes;
    std::size_t stopAfter;
    std::string text;
  };
  const std::string lost =
      std::string(kLostDataMessage) + "\r\nThese copies no longer hold what was written:\r\n";
  const Case cases[] = {
      {"two damaged", {"a.mp3", "b.mp3"}, {}, 3, lost + "/out/a.mp3\r\n/out/b.mp3\r\n"},
      {"damaged and failed",
       {"a.mp3"},
       {{"c.mp3", Failed(WriteStep::Content, ENOSPC)}},
       3,
       lost + "/out/a.mp3\r\n\r\nError File(s): \r\n/out/c.mp3 (the stick is full)\r\n"},
      {"damaged and stopped",
       {"a.mp3"},
       {},
       2,
       lost + "/out/a.mp3\r\nCopy stopped. 1 file(s) copied; the other 1 file(s) were not "
              "copied.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyJob job(kSources, "/out", CopySettings{});
    RecordingWriter writer;
    writer.damaged = c.damaged;
    writer.outcomes = c.outcomes;
    for (std::size_t i = 0; i < c.stopAfter; ++i) job.CopyOne(i, writer);
    const CopyEndMessage end = job.Finish(writer);
    EXPECT_TRUE(end.isError);
    EXPECT_EQ(end.text, c.text);
    EXPECT_THAT(end.text, Not(HasSubstr("completed")));
  }
}

TEST(CopyJobWriterTest, NamesTheStickTakesAsOneAreMadeDistinctByItsRules) {
  const std::vector<std::string> sources = {"/Pop/B/Intro.mp3", "/Rock/C/intro.MP3", "/x/Song.mp3"};
  CopySettings fat;
  fat.fileSystem = FileSystemKind::Fat32;
  CopyJob job(sources, "/stick", fat);
  EXPECT_EQ(job.TargetNames(),
            (std::vector<std::string>{"Intro.mp3", "intro (2).MP3", "Song.mp3"}));
  RecordingWriter writer;
  EXPECT_EQ(RunAll(job, writer).text,
            "Copy completed. 3 file(s) copied.\r\n\r\n1 song(s) would have had the name of an "
            "earlier song of the list on the stick, so they were copied under a name of their "
            "own:\r\n\"intro.MP3\" as \"intro (2).MP3\"\r\n");
  CopyJob linux(sources, "/stick", CopySettings{});
  EXPECT_TRUE(linux.Renamings().empty());
  CopySettings numbered = fat;
  numbered.naming.numberNames = true;
  CopyJob numberedJob(sources, "/stick", numbered);
  EXPECT_TRUE(numberedJob.Renamings().empty());
  EXPECT_EQ(numberedJob.TargetName(1), "2 intro.MP3");
}

TEST(CopyJobWriterTest, DatingAndFlushingFailuresGiveTheirReasons) {
  CopySettings settings;
  settings.naming.dateInListOrder = true;
  CopyJob job(kSources, "/out", settings);
  RecordingWriter writer;
  writer.datingErrors = {"b.mp3"};
  writer.flushError = EIO;
  EXPECT_EQ(RunAll(job, writer).text,
            "Error File(s): \r\n/out/b.mp3 (its date, which keeps the list's order, could not be "
            "set: Input/output error)\r\n/out/ (the folder's entries may not have reached the "
            "stick: Input/output error)\r\n");
}

TEST(CopyJobWriterTest, AStoppedJobSaysHowManyTheStickHolds) {
  CopyJob job(kSources, "/out", CopySettings{});
  RecordingWriter writer;
  job.CopyOne(0, writer);
  EXPECT_EQ(job.Finish(writer),
            (CopyEndMessage{
                false, "Copy stopped. 1 file(s) copied; the other 2 file(s) were not copied."}));
  EXPECT_EQ(job.CopiedNames(), std::vector<std::string>{"a.mp3"});
  EXPECT_THAT(writer.calls, ElementsAre("open /out/", "write /in/a.mp3 -> a.mp3", "flush",
                                        "check a.mp3", "release"));
}

}  // namespace
}  // namespace tunelot
