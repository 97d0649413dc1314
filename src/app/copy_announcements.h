#pragma once

#include <QString>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <functional>

namespace tunelot {

class Announcer;
class CopyJob;
class Gauge;
struct CopyEndMessage;

// What a screen reader hears of a copy: its start with how to stop it, then the file being
// copied every few seconds (each file, when files take that long), then its end. Meanwhile
// the progress bar is named after the job and tells its value.
class CopyAnnouncements {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  CopyAnnouncements(Announcer& announcer, Gauge& gauge,
                    Clock clock = std::chrono::steady_clock::now);

  // A step that may take long, such as reading the output folder: its note is heard once
  // it has taken kLongStep, so that quick steps pass unheard.
  void StepStarted(const QString& note);
  void StepEnded();
  void Started(const CopyJob& job, const QString& outputPath);
  void Copying(const CopyJob& job, std::size_t index);
  // The copies are read back once more: a step of its own, heard when it takes long.
  void Checking(const QString& label);
  void Ended(const CopyEndMessage& end);

  static constexpr std::chrono::seconds kPause{5};
  static constexpr std::chrono::seconds kLongStep{1};
  static constexpr char kGaugeName[] = "Copy progress";

 private:
  void Announce(const QString& message);

  Announcer& announcer_;
  Gauge& gauge_;
  Clock clock_;
  std::chrono::steady_clock::time_point last_{};
  QTimer longStep_;
  QString stepNote_;
};

}  // namespace tunelot
