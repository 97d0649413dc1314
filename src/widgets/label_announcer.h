#pragma once

#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

namespace tunelot {

class Announcer;

// Tells screen readers the new texts of the labels that the user's commands changed, in one
// message once the changes have settled: a move that changes both status lines is told
// once, and so is a path typed letter by letter. A label that reads as before is not told.
class LabelAnnouncer : public QObject {
  Q_OBJECT

 public:
  // `mayTell` says false while the window is in the middle of work; the news then waits
  // for the command's end.
  LabelAnnouncer(Announcer& announcer, std::vector<const QLabel*> labels,
                 std::function<bool()> mayTell, QObject* parent = nullptr);

  // A command has ended: the labels are told once no further command follows for a moment.
  void CommandEnded();

  static constexpr int kSettleMilliseconds = 700;

 private:
  void TellChanges();

  Announcer& announcer_;
  std::vector<const QLabel*> labels_;
  std::vector<QString> told_;
  std::function<bool()> mayTell_;
  QTimer settle_;
};

}  // namespace tunelot
