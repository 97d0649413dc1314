#pragma once

#include <QApplication>
#include <QTest>
#include <memory>

#include "actions/stick_writer.h"
#include "app/form_tunelot.h"
#include "platform/volume_space.h"
#include "support/gui/fake_dialogs.h"
#include "support/gui/fake_report.h"
#include "support/gui/fake_shell.h"
#include "support/temp_dir.h"

namespace tunelot::testing {

// A space query that answers with fixed values and records what it was asked.
class FakeSpaceQuery : public SpaceQuery {
 public:
  VolumeSpace Query(const std::string& outputPath) override {
    asked.push_back(outputPath);
    return space;
  }
  VolumeSpace space{1000, 2000};
  std::vector<std::string> asked;
};

// Shows the window as the active one and waits until it is on screen, ready for events.
inline void ShowForEvents(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
}

// What a test puts in place of the fixture's own services. Whatever it leaves empty is the
// fixture's: its fakes, no stick list, and a settings file of the fixture's own, fresh for
// each window.
struct FormReplacements {
  Dialogs* dialogs = nullptr;
  StickWriter* writer = nullptr;
  SpaceQuery* spaceQuery = nullptr;
  Shell* shell = nullptr;
  UdisksClient* sticks = nullptr;
  QString settingsFile{};
  QString version = "1.0.0.3";
};

// A fresh main window with fake boxes, shown and ready for events.
struct FormFixture {
  explicit FormFixture(const QString& version)
      : FormFixture(FormReplacements{.version = version}) {}
  explicit FormFixture(const FormReplacements& replace = {})
      : form(std::make_unique<TFormTunelot>(Services(replace), replace.version)) {
    ShowForEvents(*form);
  }

  FormServices Services(const FormReplacements& replace) {
    return {replace.dialogs != nullptr ? replace.dialogs : &dialogs,
            replace.writer != nullptr ? replace.writer : &writer,
            replace.spaceQuery != nullptr ? replace.spaceQuery : &space,
            replace.shell != nullptr ? replace.shell : &shell,
            &reportOutput,
            replace.sticks,
            replace.settingsFile.isEmpty() ? QString::fromStdString(settingsDir / "tunelot.ini")
                                           : replace.settingsFile};
  }

  TempDir settingsDir;
  FakeDialogs dialogs;
  SystemStickWriter writer;
  FakeSpaceQuery space;
  FakeShell shell;
  DirectReportOutput reportOutput;
  std::unique_ptr<TFormTunelot> form;
};

}  // namespace tunelot::testing
