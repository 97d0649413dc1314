#include "actions/copy_start.h"

#include <deque>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/scratch_volume.h"
#include "support/temp_dir.h"

namespace tunelot {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using testing::ScratchVolume;
using testing::TempDir;
using testing::WriteFile;

// Records each box by its kind and first words and answers confirmations from a script.
class ScriptedQuestions : public CopyQuestions {
 public:
  explicit ScriptedQuestions(std::deque<bool> answers) : answers_(std::move(answers)) {}

  bool Confirm(const std::string& question) override {
    shown.push_back("confirm " + Gist(question));
    if (answers_.empty()) throw std::logic_error("no answer scripted for: " + question);
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void Inform(const std::string& text) override { shown.push_back("inform " + Gist(text)); }
  void Warn(const std::string& error) override { shown.push_back("warn " + Gist(error)); }
  void RunLong(const std::string& note, const std::function<void()>& work) override {
    shown.push_back("run " + note);
    work();
  }

  std::vector<std::string> shown;

 private:
  static std::string Gist(const std::string& text) {
    return text.substr(0, text.find_first_of(":(."));
  }

  std::deque<bool> answers_;
};

const std::string kEmptying = "confirm The output folder already holds 1 file";
const std::string kMisfit =
    "confirm 592 of 592 KB of your list do not fit into the free space of the output folder, "
    "from file 1 of 2 on ";

struct File {
  std::string name;
  std::size_t size;
};

// A 1 MB volume with old files and a list of two 300,000-byte songs.
TEST(PrepareCopyTest, TheOfferToEmptyComesFirstAndTheFitCountsWhatWillBeThere) {
  struct Case {
    const char* name;
    std::vector<File> old;
    bool numberNames;
    std::deque<bool> answers;
    std::vector<std::string> shown;
    bool copies;
    bool oldStays;
  };
  const Case cases[] = {
      {"old file, Yes to emptying",
       {{"old.mp3", 900000}},
       false,
       {true},
       {"run " + std::string(kListingNote), kEmptying, "run " + std::string(kEmptyingNote),
        "run " + std::string(kSizingNote)},
       true,
       false},
      {"old file, No to emptying, No to the fit",
       {{"old.mp3", 900000}},
       false,
       {false, false},
       {"run " + std::string(kListingNote), kEmptying, "run " + std::string(kSizingNote), kMisfit},
       false,
       true},
      {"old file, No to emptying, Yes to the fit",
       {{"old.mp3", 900000}},
       false,
       {false, true},
       {"run " + std::string(kListingNote), kEmptying, "run " + std::string(kSizingNote), kMisfit},
       true,
       true},
      {"an older copy the list writes over",
       {{"a.mp3", 900000}},
       false,
       {},
       {"run " + std::string(kListingNote), "run " + std::string(kSizingNote)},
       true,
       true},
      {"a same-named file that numbered copies do not write over",
       {{"a.mp3", 900000}},
       true,
       {false, false},
       {"run " + std::string(kListingNote), kEmptying, "run " + std::string(kSizingNote), kMisfit},
       false,
       true},
      {"an empty folder",
       {},
       false,
       {},
       {"run " + std::string(kListingNote), "run " + std::string(kSizingNote)},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScratchVolume stick(dir / "stick", "1m");
    if (!stick.mounted()) GTEST_SKIP() << stick.refusal();
    for (const File& file : c.old)
      WriteFile(dir / ("stick/" + file.name), std::string(file.size, 'o'));
    const std::vector<std::string> sources = {dir / "in/a.mp3", dir / "in/b.mp3"};
    for (const std::string& source : sources) WriteFile(source, std::string(300000, 's'));
    CopyStartSettings settings;
    settings.naming.numberNames = c.numberNames;
    SystemSpaceQuery space;
    ScriptedQuestions questions(c.answers);
    std::optional<CopyJob> job =
        PrepareCopy(sources, dir / "stick", settings, space, NumberSeparators{}, questions);
    EXPECT_THAT(questions.shown, ElementsAreArray(c.shown));
    EXPECT_EQ(job.has_value(), c.copies);
    if (!c.old.empty()) {
      EXPECT_EQ(fs::exists(dir / ("stick/" + c.old[0].name)), c.oldStays);
    }
    if (job) {
      SystemStickWriter writer;
      for (std::size_t i = 0; i < job->Count(); ++i) job->CopyOne(i, writer);
      const CopyEndMessage end = job->Finish(writer);
      EXPECT_EQ(end.isError, c.oldStays && c.old[0].name == "old.mp3") << end.text;
    }
  }
}

TEST(PrepareCopyTest, RefusalsComeBeforeAnything) {
  TempDir dir;
  SystemSpaceQuery space;
  ScriptedQuestions blank({});
  EXPECT_FALSE(PrepareCopy({dir / "a.mp3"}, "  ", {}, space, {}, blank));
  EXPECT_THAT(blank.shown, ElementsAreArray({"inform Location to copy files must be selected"}));
  CopyStartSettings gone;
  gone.chosen = ChosenOutput{dir.path(), IdentityOf(dir.path())->device + 1};
  ScriptedQuestions stickGone({});
  EXPECT_FALSE(PrepareCopy({dir / "a.mp3"}, dir.path(), gone, space, {}, stickGone));
  EXPECT_THAT(stickGone.shown, ElementsAreArray({"warn The stick is no longer there"}));
}

TEST(PrepareCopyTest, AFolderReplacedWhileTheQuestionIsOpenEndsTheCopy) {
  TempDir dir;
  WriteFile(dir / "out/old.mp3", "old");
  WriteFile(dir / "in/a.mp3", "a");
  class Replacing : public ScriptedQuestions {
   public:
    Replacing(const std::string& out) : ScriptedQuestions({true}), out_(out) {}
    bool Confirm(const std::string& question) override {
      fs::rename(out_, out_ + ".asked");
      fs::create_directory(out_);
      return ScriptedQuestions::Confirm(question);
    }

   private:
    std::string out_;
  } questions(dir / "out");
  SystemSpaceQuery space;
  EXPECT_FALSE(PrepareCopy({dir / "in/a.mp3"}, dir / "out", {}, space, {}, questions));
  EXPECT_THAT(
      questions.shown,
      ElementsAreArray(
          {"run " + std::string(kListingNote), kEmptying, "run " + std::string(kEmptyingNote),
           std::string("warn The output folder was replaced while the question was open")}));
  EXPECT_TRUE(fs::exists(dir / "out.asked/old.mp3"));
}

}  // namespace
}  // namespace tunelot
