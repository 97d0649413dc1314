#pragma once

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "app/form_part.h"
#include "car_check/car_check.h"
#include "car_check/car_profile.h"
#include "songs/taglib_song_reader.h"

namespace tunelot {

// What the car reads, as the Stick menu sets it.
struct CarCheckSetting {
  CarProfile profile = DefaultCarProfile();
  bool carSafeCopies = false;
};

// Whether the car will play the output list's songs: the Stick menu's car player and its
// check, the question before a copy and the marks on the songs the car will skip.
class CarCheckPart : public FormPart {
 public:
  explicit CarCheckPart(const PartContext& context);

  // The setting as the store holds it; the defaults where it holds none or an unknown player.
  static CarCheckSetting LoadSetting(const SettingsStore& settings);

  QMenu* CarPlayer1;
  std::vector<QAction*> CarPlayerItems;  // one for each profile, in the profiles' order
  QAction* CheckSongsForTheCar1;
  QAction* CarSafeCopies1;

  void CarPlayerClick();
  void CheckSongsForTheCar1Click();

  // Asks before copying songs the car will skip or onto a volume it does not read. Only
  // for a car player the user chose: "Any MP3 player" names no car, and a user who never
  // chose one copies as before; the command checks against it all the same.
  bool BeforeCopy(const std::string& outputPath) override;
  // With "Car-safe copies" on, the copies leave out what the chosen player stumbles on.
  void SetUpCopy(CopySetup& setup) override;

 private:
  struct Outcome {
    CarCheckResult result;
    std::optional<std::string> volumeProblem;
    bool HasProblem() const { return volumeProblem || !result.skipped.empty(); }
  };

  Outcome Check(const std::string& outputPath);
  CarCheckRequest RequestFor(const std::string& outputPath) const;
  void MarkSkippedSongs(const CarCheckRequest& request, const CarCheckResult& result);
  void ClearMarks();
  void SaveSetting();

  CarCheckSetting setting_;
  TagLibSongReader reader_;
};

}  // namespace tunelot
