#pragma once

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form_part.h"
#include "loudness/loudness_measurement.h"
#include "loudness/loudness_transform.h"

namespace tunelot {

// What evening out did to a list, for the end message.
struct LoudnessCounts {
  std::size_t evenedOut = 0;
  std::size_t heldByPeak = 0;
  std::size_t notMeasured = 0;
};

// The end message's line on evening out, e.g. "The loudness of 12 songs was evened out; 2
// were held back by their peak, 1 could not be measured."
std::string LoudnessEndLine(const LoudnessCounts& counts);

// Evens out the songs' loudness on the stick: the Stick menu's setting and its target, the
// measuring of the output list before a copy, and the gain each copy gets. The sources are
// never written; only the copies change, in whole global_gain steps.
//
// Measuring runs off the window's thread with its progress shown. Stopping it (its Stop or Esc)
// ends the copy before it starts: the user asked for an evened-out stick, and a stick
// copied half evened would be neither what was asked nor what was there before.
class LoudnessPart : public FormPart {
 public:
  explicit LoudnessPart(const PartContext& context);

  QAction* EvenOutTheLoudness1;
  QMenu* LoudnessTarget1;

  bool BeforeCopy(const std::string& outputPath) override;
  void SetUpCopy(CopySetup& setup) override;
  void EndOfCopy(const CopyJob& job, CopyEndMessage& end) override;

 private:
  void EvenOutTheLoudness1Click();
  void TargetClick(double lufs);
  void Save();
  // Measures the songs (cached results first) off the window's thread; nullopt when the
  // user stopped it.
  std::optional<std::vector<LoudnessMeasurement>> MeasureShowingProgress(
      const std::vector<std::string>& paths);
  void Plan(const std::vector<std::string>& paths,
            const std::vector<LoudnessMeasurement>& measurements);

  enum class Outcome { kEvenedOut, kHeldByPeak, kNotMeasured };

  bool evenOut_;
  double targetLufs_;
  // The copy's gain for each song, planned before it; none when it is off.
  std::shared_ptr<const LoudnessTransform> transform_;
  // Each song's, in list order.
  std::vector<Outcome> outcomes_;
};

}  // namespace tunelot
