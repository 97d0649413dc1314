#pragma once

#include <QAction>

#include "app/form_part.h"
#include "stick_order/target_naming.h"

namespace tunelot {

// The stick's order: the Stick menu's naming settings and its order check, the offer to
// empty the output folder before a copy and the order check after it.
class StickOrderPart : public FormPart {
 public:
  explicit StickOrderPart(const PartContext& context);

  // The naming settings as the store holds them; off where it holds none.
  static CopyNaming LoadNaming(const SettingsStore& settings);

  QAction* NumberTheFileNames1;
  QAction* DateFilesInListOrder1;
  QAction* N4;
  QAction* CheckOrderOnTheStick1;

  void NumberTheFileNames1Click();
  void DateFilesInListOrder1Click();
  void CheckOrderOnTheStick1Click();

  void SetUpCopy(CopySetup& setup) override;
  void AfterCopy(const CopyJob& job, const std::string& outputPath,
                 const CopyEndMessage& end) override;

 private:
  void SaveNaming();

  CopyNaming naming_;
};

}  // namespace tunelot
