// The main window's size and place on the screen, and how its controls follow a resize.
#include <QMenuBar>
#include <QScreen>
#include <utility>

#include "app/form_tunelot.h"
#include "widgets/edge_anchors.h"
#include "widgets/window_fit.h"

namespace tunelot {
namespace {

constexpr QSize kClientSize(981, 472);
// Narrower and the free-space label or the status lines of the two columns run into each
// other; lower and the lists show hardly a row.
constexpr QSize kMinimumClientSize(720, 320);
constexpr QPoint kDesignedPosition(6, 132);

}  // namespace

// The input list's column takes the first half of any extra width and the output list's
// column the second; both lists take all extra height. The arrow buttons stay at the
// lists' middle height, the status lines and the copy progress at the bottom, and the
// progress spans the window's width as it does at the designed size.
void TFormTunelot::AnchorControls() {
  constexpr auto kNone = EdgeAnchors::Share::None;
  constexpr auto kHalf = EdgeAnchors::Share::Half;
  constexpr auto kAll = EdgeAnchors::Share::All;
  auto* anchors = new EdgeAnchors(centralWidget(), kClientSize);
  const std::pair<QWidget*, EdgeAnchors::Edges> edges[] = {
      {ReadFrom, {kNone, kNone, kHalf, kNone}},
      {BitBtnSelect, {kHalf, kNone, kHalf, kNone}},
      {AdvListView1, {kNone, kNone, kHalf, kAll}},
      {Label2, {kNone, kAll, kNone, kAll}},
      {fcShapeBtnMoveToOutput, {kHalf, kHalf, kHalf, kHalf}},
      {fcShapeBtnMoveToInput, {kHalf, kHalf, kHalf, kHalf}},
      {SaveTo, {kHalf, kNone, kAll, kNone}},
      {BitBtnCopy, {kAll, kNone, kAll, kNone}},
      {LabelSize, {kHalf, kNone, kHalf, kNone}},
      {AdvListView2, {kHalf, kNone, kAll, kAll}},
      {Label3, {kHalf, kAll, kHalf, kAll}},
      {fcShapeBtnUp, {kAll, kHalf, kAll, kHalf}},
      {fcShapeBtnDown, {kAll, kHalf, kAll, kHalf}},
      {Label1, {kNone, kAll, kAll, kAll}},
      {Gauge1, {kNone, kAll, kAll, kAll}},
      {BitBtnStop, {kAll, kAll, kAll, kAll}},
  };
  for (const auto& [control, anchoredEdges] : edges) anchors->Anchor(control, anchoredEdges);
}

void TFormTunelot::FollowClientWidth() {
  AdvListView1->SetExtraWindowWidth(ExtraClientWidth());
  AdvListView2->SetExtraWindowWidth(ExtraClientWidth());
  PlaceLabelSize();
}

int TFormTunelot::ExtraClientWidth() const {
  return centralWidget()->width() - kClientSize.width();
}

// The designed size and place, or the largest size that fits the screen's free area and a
// place within it.
void TFormTunelot::PlaceOnScreen() {
  const QSize menu(0, menuBar()->sizeHint().height());
  setMinimumSize(kMinimumClientSize + menu);
  const WindowPlace place = FitWindow({kDesignedPosition, kClientSize + menu}, minimumSize(),
                                      ExpectedFrame(*this), screen()->availableGeometry());
  resize(place.size);
  move(place.position);
}

}  // namespace tunelot
