#pragma once

#include <QMenu>

#include "app/form_part.h"
#include "sticks/stick_volumes.h"

namespace tunelot {

// The sticks the desktop's disk service reports: chosen as the output folder from the Stick
// menu or the output path's folder button, and removed safely, also right after a copy.
class StickListPart : public FormPart {
 public:
  explicit StickListPart(const PartContext& context);

  QMenu* OutputToStick1;
  QMenu* RemoveSafely1;
  // The output path box's folder button offers the sticks from this menu.
  QMenu* SaveToMenu;

  void SaveToBrowseClick();
  void ChooseStick(const Stick& stick);
  void RemoveStickSafely(const Stick& stick);

  void AfterCopy(const CopyJob& job, const std::string& outputPath,
                 const CopyEndMessage& end) override;

 private:
  void FillStickMenu(QMenu* menu, void (StickListPart::*onChoice)(const Stick&));
};

}  // namespace tunelot
