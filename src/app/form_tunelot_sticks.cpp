// The output volume: its free space, what of the output list fits on it, the random fill,
// the stick list and safe removal.
#include <QMenu>
#include <QTimer>
#include <algorithm>

#include "app/form_tunelot.h"
#include "lists/random_fill.h"
#include "lists/random_source.h"
#include "lists/text_rules.h"
#include "platform/volume_space.h"
#include "sticks/copy_check.h"
#include "widgets/dialogs.h"
#include "widgets/edge_anchors.h"
#include "widgets/qt_text.h"
#include "widgets/screen_cursor.h"
#include "widgets/udisks_client.h"

namespace tunelot {
namespace {

constexpr char kNoStickText[] = "No stick found";
constexpr int kLabelSizeMargin = 6;

// Calls back whenever the list's entries change.
class EntriesWatch : public FileListObserver {
 public:
  EntriesWatch(FileList& list, std::function<void()> changed)
      : list_(list), changed_(std::move(changed)) {
    list_.AddObserver(this);
  }
  ~EntriesWatch() override { list_.RemoveObserver(this); }
  EntriesWatch(const EntriesWatch&) = delete;
  EntriesWatch& operator=(const EntriesWatch&) = delete;

  void EntriesChanged() override { changed_(); }
  void SelectionChanged() override {}
  void ColumnsChanged() override {}

 private:
  FileList& list_;
  std::function<void()> changed_;
};

QMenu* StickSubmenu(QMenu* parent, const QString& title, const char* name) {
  QMenu* menu = parent->addMenu(title);
  menu->setObjectName(name);
  return menu;
}

}  // namespace

void TFormTunelot::CreateStickActions() {
  Stick1->addSeparator();
  OutputToStick1 = StickSubmenu(Stick1, "&Output to Stick", "OutputToStick1");
  RemoveSafely1 = StickSubmenu(Stick1, "&Remove Safely", "RemoveSafely1");
  SaveToMenu = new QMenu(this);
  SaveToMenu->setObjectName("SaveToMenu");
  SaveToMenu->setAccessibleName("Output folder choices");
  connect(OutputToStick1, &QMenu::aboutToShow, this,
          [this] { FillStickMenu(OutputToStick1, &TFormTunelot::ChooseStick); });
  connect(RemoveSafely1, &QMenu::aboutToShow, this,
          [this] { FillStickMenu(RemoveSafely1, &TFormTunelot::RemoveStickSafely); });
  connect(SaveToMenu, &QMenu::aboutToShow, this, [this] {
    FillStickMenu(SaveToMenu, &TFormTunelot::ChooseStick);
    SaveToMenu->addSeparator();
    connect(SaveToMenu->addAction("Other Folder..."), &QAction::triggered, SaveTo,
            &DirectoryEdit::Browse);
  });

  // The folder button offers the sticks when there are any, and otherwise works as before.
  disconnect(SaveTo->browseButton(), &QToolButton::clicked, SaveTo, nullptr);
  connect(SaveTo->browseButton(), &QToolButton::clicked, this,
          [this] { Run([this] { SaveToBrowseClick(); }); });
  labelSizeTimer_.setSingleShot(true);
  labelSizeTimer_.setInterval(0);
  connect(&labelSizeTimer_, &QTimer::timeout, this, &TFormTunelot::LabelSizeTimeout);
  connect(SaveTo, &DirectoryEdit::changed, this, [this] {
    if (busy_) labelSizeStale_ = true;
  });
  outputWatch_ = std::make_unique<EntriesWatch>(outputList_, [this] {
    if (!LabelSize->text().isEmpty()) RequestLabelSize();
  });
}

// One entry for each stick as it is now, with its free space read afresh.
void TFormTunelot::FillStickMenu(QMenu* menu, void (TFormTunelot::*onChoice)(const Stick&)) {
  menu->clear();
  const std::vector<Stick> sticks =
      services_.sticks != nullptr ? services_.sticks->sticks() : std::vector<Stick>{};
  for (const Stick& stick : sticks) {
    const VolumeSpace space = services_.spaceQuery->Query(stick.mountPoint);
    QAction* item = menu->addAction(ToQt(StickMenuText(stick, space, UserNumberSeparators())));
    connect(item, &QAction::triggered, this,
            [this, stick, onChoice] { Run([&] { (this->*onChoice)(stick); }); });
  }
  if (sticks.empty()) menu->addAction(kNoStickText)->setEnabled(false);
}

void TFormTunelot::SaveToBrowseClick() {
  if (services_.sticks == nullptr || services_.sticks->sticks().empty()) {
    SaveTo->Browse();
    return;
  }
  const QToolButton* button = SaveTo->browseButton();
  SaveToMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TFormTunelot::ChooseStick(const Stick& stick) { SaveTo->setText(ToQt(stick.mountPoint)); }

void TFormTunelot::SaveToChange() { RefreshLabelSize(); }

void TFormTunelot::RefreshLabelSize() {
  const std::string outputPath = FromQt(SaveTo->text());
  const std::string text = LabelSizeText(outputPath);
  LabelSize->setText(ToQt(text));
  LabelSize->adjustSize();
  PlaceLabelSize();
}

// Once the output list has entries the label also tells how much of it fits, counted as the
// volume counts it; the sizes are read off the window's thread.
std::string TFormTunelot::LabelSizeText(const std::string& outputPath) {
  const VolumeSpace volume = services_.spaceQuery->Query(outputPath);
  const NumberSeparators separators = UserNumberSeparators();
  const std::string text = FreeSpaceLabelText(volume, separators);
  if (outputList_.Empty() || volume.free < 0) return text;
  std::string fit;
  RunBusy([&] {
    fit = ListFitText(ListFitOfCopy(PathsOf(outputList_), outputPath, volume), separators);
  });
  return text + ", " + fit;
}

// The label is worked out once the handler that changed the output list has ended, so
// that the window handles its events during the reading only with its lists and views in
// step; work running then puts it off until the work has ended. A timer rather than a
// queued call: work started from a queued call waits without the window's pending repaint.
void TFormTunelot::RequestLabelSize() {
  if (labelSizeTimer_.isActive()) return;
  labelSizeTimer_.start();
}

void TFormTunelot::LabelSizeTimeout() {
  if (busy_) {
    labelSizeStale_ = true;
    return;
  }
  Run([this] { RefreshLabelSize(); });
}

// The output path box takes typing during long work, which refuses its handler.
void TFormTunelot::CatchUpLabelSize() {
  if (!labelSizeStale_) return;
  labelSizeStale_ = false;
  RequestLabelSize();
}

// The label starts at its designed place, which follows the output column's left edge; a
// text too long for the rest of the window moves it left, up to the output path's caption,
// rather than running off the window's edge.
void TFormTunelot::PlaceLabelSize() {
  const int designedLeft = 632 + EdgeAnchors::Shift(EdgeAnchors::Share::Half, ExtraClientWidth());
  const int rightEdge = LabelSize->parentWidget()->width() - kLabelSizeMargin;
  const int captionEnd = SaveTo->captionLabel()->geometry().right() + kLabelSizeMargin;
  LabelSize->move(std::max(captionEnd, std::min(designedLeft, rightEdge - LabelSize->width())),
                  LabelSize->y());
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
  ClockSeededRandom random;
  RandomPicks picks;
  RunBusy([&] { picks = PlanRandomSelection(inputList_, outputList_, volume, random); });
  TakeRandomSelection(inputList_, picks);
}

bool TFormTunelot::ConfirmCopyFits(const std::string& outputPath) {
  const std::optional<std::string> question =
      CopyQuestion(PathsOf(outputList_), outputPath, services_.spaceQuery->Query(outputPath),
                   UserNumberSeparators());
  return !question || services_.dialogs->Confirm(ToQt(*question));
}

void TFormTunelot::OfferSafeRemoval(const std::string& outputPath, bool copyFailed) {
  if (copyFailed || services_.sticks == nullptr) return;
  const std::optional<Stick> stick = StickHolding(services_.sticks->sticks(), outputPath);
  if (stick && services_.dialogs->Confirm(kRemoveAfterCopyQuestion)) RemoveStickSafely(*stick);
}

void TFormTunelot::RemoveStickSafely(const Stick& stick) {
  if (services_.sticks == nullptr) return;
  SetScreenCursor(CursorShape::Hourglass);
  const std::optional<std::string> refusal = services_.sticks->RemoveSafely(stick);
  SetScreenCursor(CursorShape::Default);
  if (refusal) {
    services_.dialogs->Error(ToQt(*refusal));
  } else {
    services_.dialogs->Information(kStickRemovedMessage);
  }
}

}  // namespace tunelot
