#include "widgets/label_announcer.h"

#include "widgets/announcer.h"

namespace tunelot {

LabelAnnouncer::LabelAnnouncer(Announcer& announcer, std::vector<const QLabel*> labels,
                               std::function<bool()> mayTell, QObject* parent)
    : QObject(parent),
      announcer_(announcer),
      labels_(std::move(labels)),
      mayTell_(std::move(mayTell)) {
  for (const QLabel* label : labels_) told_.push_back(label->text());
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMilliseconds);
  connect(&settle_, &QTimer::timeout, this, &LabelAnnouncer::TellChanges);
}

void LabelAnnouncer::CommandEnded() { settle_.start(); }

void LabelAnnouncer::TellChanges() {
  if (!mayTell_()) return;
  QStringList news;
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    const QString text = labels_[i]->text();
    if (text == told_[i]) continue;
    told_[i] = text;
    if (!text.isEmpty()) news << text;
  }
  if (!news.isEmpty()) announcer_.Announce(news.join(". "));
}

}  // namespace tunelot
