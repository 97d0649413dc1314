#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace tunelot {

// Keeps controls against the edges they belong to while their parent is resized. Each edge
// of a control follows a share of the parent's extra width or height, that is its size
// beyond the designed one: none of it (stays put), half of it (the border between two
// columns that share the extra) or all of it (the far edge). A control whose opposite edges
// follow the same share keeps its own size in that direction and only moves, so a label
// that grows with its text keeps doing so.
class EdgeAnchors : public QObject {
 public:
  enum class Share { None, Half, All };
  struct Edges {
    Share left;
    Share top;
    Share right;
    Share bottom;
  };

  // `designed` is the parent's size that the controls' present places were laid out for.
  EdgeAnchors(QWidget* parent, QSize designed);

  // Takes the control's present geometry as its place at the designed size.
  void Anchor(QWidget* control, Edges edges);

  // How far an edge that follows `share` moves for `extra` pixels; halves round down, so
  // two columns that meet at a half keep their gap.
  static int Shift(Share share, int extra);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Anchored {
    QWidget* control;
    QRect designed;
    Edges edges;
  };

  void Place(const Anchored& anchored) const;

  QWidget* parent_;
  QSize designed_;
  std::vector<Anchored> anchored_;
};

}  // namespace tunelot
