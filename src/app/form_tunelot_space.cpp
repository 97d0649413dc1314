// The output volume: its free space in the free-space label and the random fill.
#include <algorithm>

#include "app/form_tunelot.h"
#include "app/list_fit_part.h"
#include "lists/random_source.h"
#include "lists/text_rules.h"
#include "platform/number_format.h"
#include "platform/volume_space.h"
#include "sticks/random_fill.h"
#include "widgets/dialogs.h"
#include "widgets/edge_anchors.h"
#include "widgets/qt_text.h"

namespace tunelot {
namespace {

constexpr int kLabelSizeMargin = 6;

}  // namespace

void TFormTunelot::SaveToChange() { RefreshLabelSize(); }

void TFormTunelot::RefreshLabelSize() {
  const std::string outputPath = FromQt(SaveTo->text());
  const std::string text = LabelSizeText(outputPath);
  LabelSize->setText(ToQt(text));
  LabelSize->adjustSize();
  PlaceLabelSize();
}

std::string TFormTunelot::LabelSizeText(const std::string& outputPath) {
  const VolumeSpace volume = services_.spaceQuery->Query(outputPath);
  return FreeSpaceLabelText(volume, UserNumberSeparators()) + listFit_->FitText(outputPath, volume);
}

// The label starts at its designed place, which follows the output column's left edge; a
// text too long for the rest of the window moves it left, up to the output path's caption,
// rather than running off the window's edge, and is cut short where even that leaves too
// little room.
void TFormTunelot::PlaceLabelSize() {
  const int designedLeft = 632 + EdgeAnchors::Shift(EdgeAnchors::Share::Half, ExtraClientWidth());
  const int rightEdge = LabelSize->parentWidget()->width() - kLabelSizeMargin;
  const int captionEnd = SaveTo->captionLabel()->geometry().right() + kLabelSizeMargin;
  const int width = std::min(LabelSize->sizeHint().width(), std::max(0, rightEdge - captionEnd));
  LabelSize->resize(width, LabelSize->height());
  LabelSize->move(std::max(captionEnd, std::min(designedLeft, rightEdge - width)), LabelSize->y());
}

// The sizes are read off the window's thread, which meanwhile paints the lists as they
// stand; then the selection changes at once.
void TFormTunelot::RandomizeSelection1Click() {
  const std::string outputPath = FromQt(SaveTo->text());
  if (IsBlank(outputPath)) {
    services_.dialogs->Information(kNoOutputPathMessage);
    return;
  }
  const VolumeSpace volume = services_.spaceQuery->Query(outputPath);
  if (const auto refusal = RandomFillRefusal(volume)) {
    services_.dialogs->Information(ToQt(*refusal));
    return;
  }
  ClockSeededRandom random;
  RandomPicks picks;
  const CopySetup setup = CopySetupNow();
  RunBusy([&] {
    picks = PlanRandomSelection(inputList_, outputList_, volume, random, *setup.content);
  });
  TakeRandomSelection(inputList_, picks);
}

}  // namespace tunelot
