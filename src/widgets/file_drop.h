#pragma once

#include <QAbstractItemView>
#include <QByteArray>
#include <QDropEvent>
#include <QObject>

namespace tunelot {

// Lets a list take files dragged in from the desktop's file manager (text/uri-list). The
// lists' own drags between each other run on plain mouse events, not through the
// platform's drag and drop, so they pass by this untouched. A disabled list still takes
// files: the platform hands no drag to a disabled widget, so its parent takes the drags
// over it while it is disabled.
class FileDrop : public QObject {
  Q_OBJECT

 public:
  // Watches `view`'s viewport, where the platform delivers drags, and its parent.
  explicit FileDrop(QAbstractItemView* view);

  static constexpr char kUriListFormat[] = "text/uri-list";

 signals:
  // The raw text/uri-list bytes, so names that are not UTF-8 keep their bytes.
  void dropped(const QByteArray& uriList);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FollowEnabled();
  bool IsOverDisabledView(QObject* watched, const QDropEvent* event) const;
  bool TakeDrag(QEvent* event);

  QAbstractItemView* view_;
};

}  // namespace tunelot
