#pragma once

#include <QLabel>

namespace tunelot {

// A one-line label that, given less room than its text needs, shows the text cut short with
// "…" and the whole text as its tool tip. Its text, and what screen readers read, stay whole.
class ElidingLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  bool IsElided() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace tunelot
