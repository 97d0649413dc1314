// What a screen reader hears: the names Qt's accessibility interfaces give the controls.
#include <QAccessible>
#include <QActionGroup>
#include <QMenuBar>
#include <QtTest>
#include <algorithm>
#include <filesystem>

#include "app/about_box.h"
#include "app/help_window.h"
#include "app/maker.h"
#include "support/gui/fake_shell.h"
#include "support/gui/form_fixture.h"
#include "support/gui/qtest_main.h"
#include "support/gui/watching_writer.h"
#include "support/temp_dir.h"
#include "widgets/report_options_dialog.h"
#include "widgets/report_preview.h"

namespace tunelot::testing {
namespace {

QString Spoken(QObject* object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  return accessible != nullptr ? accessible->text(QAccessible::Name) : QString("(none)");
}

// The text of the label that a screen reader tells with the control: on Linux Qt reads a
// combo box by its value and names it through the label that labels it.
QString LabelOf(QObject* control) {
  for (const auto& [other, relation] :
       QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label)) {
    return other->text(QAccessible::Name);
  }
  return {};
}

class NoPrinter : public PrintTarget {
 public:
  std::unique_ptr<QPrinter> DefaultPrinter() override { return nullptr; }
};

// Every widget under `root` that a screen reader can reach: none is called by its object
// name, each label by the text it shows, and every control that shows no text has a name.
void CheckNoObjectNames(QWidget* root) {
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets << root;
  for (QWidget* widget : widgets) {
    const QString name = Spoken(widget);
    const QString what = widget->metaObject()->className() + QString(" ") + widget->objectName() +
                         " in " + (widget->parent() ? widget->parent()->objectName() : "");
    if (!widget->objectName().isEmpty()) QVERIFY2(name != widget->objectName(), qPrintable(what));
    // Qt leaves out the mark of a label's shortcut letter, as a screen reader should.
    if (const auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
      const QString shown = label->buddy() ? QString(label->text()).remove('&') : label->text();
      QVERIFY2(name == shown, qPrintable(what + ": " + name));
    }
    // Hidden controls are Qt's own spare parts (the menu bar's overflow button) unless they are
    // our menus, which pop up.
    const auto* menu = qobject_cast<QMenu*>(widget);
    const bool reachable = widget->isVisible() || (menu && !menu->objectName().isEmpty());
    const bool control =
        reachable && (qobject_cast<QAbstractButton*>(widget) || menu ||
                      qobject_cast<QAbstractItemView*>(widget) ||
                      qobject_cast<QLineEdit*>(widget) || qobject_cast<QMenuBar*>(widget));
    if (control) QVERIFY2(!name.isEmpty(), qPrintable(what));
  }
}

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void TheStatusLinesSpeakWhatTheyShowAfterEachChange() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QCOMPARE(Spoken(form.Label2), QString("0 file(s) in input list ( 0 bytes )"));
    QCOMPARE(Spoken(form.Label3), form.Label3->text());
    QVERIFY(!Spoken(form.Label3).isEmpty());

    TempDir dir;
    for (int i = 1; i <= 6; ++i) {
      WriteFile(dir / ("song" + std::to_string(i) + ".mp3"), std::string(2502, 'x'));
    }
    form.ReadFrom->setText(QString::fromStdString(dir.path()));
    QTest::mouseClick(form.BitBtnSelect, Qt::LeftButton);
    QCOMPARE(Spoken(form.Label2), QString("6 file(s) in source list ( 14.66 KB )"));

    QTest::mouseClick(
        form.AdvListView1->viewport(), Qt::LeftButton, {},
        form.AdvListView1->visualRect(form.AdvListView1->model()->index(0, 0)).center());
    QTest::mouseClick(form.fcShapeBtnMoveToOutput, Qt::LeftButton);
    QCOMPARE(Spoken(form.Label3), QString("1 file(s) in output list ( 2.44 KB )"));
    QCOMPARE(Spoken(form.Label2), QString("5 file(s) in source list ( 12.22 KB )"));
  }

  void TheFreeSpaceLabelSpeaksWhatItShows() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QTest::keyClicks(form.SaveTo->lineEdit(), "/m");
    QVERIFY(!form.LabelSize->text().isEmpty());
    QCOMPARE(Spoken(form.LabelSize), form.LabelSize->text());
    fixture.space.space = {-1, -1};
    form.SaveTo->setText("");
    QCOMPARE(Spoken(form.LabelSize), form.LabelSize->text());
  }

  void TheCopyLabelSpeaksTheFileBeingCopied() {
    TempDir dir;
    FakeDialogs dialogs;
    FakeSpaceQuery space;
    WatchingWriter writer;
    TFormTunelot form(FormServices{&dialogs, &writer, &space}, "1.0.0.3");
    QStringList heard;
    writer.window = &form;
    writer.beforeFile = [&] { heard << Spoken(form.Label1) + " | " + form.Label1->text(); };
    form.show();
    for (const char* name : {"Rock & Roll.mp3", "b.mp3"}) {
      WriteFile(dir / ("in/" + std::string(name)), name);
      form.outputList().Append(Entry(dir / ("in/" + std::string(name))));
    }
    std::filesystem::create_directory(dir / "stick");
    form.SaveTo->setText(QString::fromStdString(dir / "stick"));
    QTest::mouseClick(form.BitBtnCopy, Qt::LeftButton);
    QCOMPARE(heard.size(), 2);
    for (int i = 0; i < 2; ++i) {
      const QString shown = "Copying file " + QString::fromStdString(dir / "in/") +
                            QString(i == 0 ? "Rock & Roll" : "b") + ".mp3  ---------->  " +
                            QString::number(i + 1) + " of 2";
      QCOMPARE(heard[i], shown + " | " + shown);
    }
  }

  void TheMenusSayWhatTheyAreFor() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    QCOMPARE(Spoken(form.PopupMenu1), QString("Input list menu"));
    QCOMPARE(Spoken(form.PopupMenu2), QString("Output list menu"));
    QCOMPARE(Spoken(form.File1), QString("File menu"));
    QCOMPARE(Spoken(form.Edit1), QString("Edit menu"));
    QCOMPARE(Spoken(form.Help1), QString("Help menu"));
    QCOMPARE(Spoken(form.AdvListView1), QString("Input list"));
    QCOMPARE(Spoken(form.AdvListView2), QString("Output list"));
    QCOMPARE(Spoken(form.Gauge1), QString("Copy progress"));
    QCOMPARE(Spoken(form.fcShapeBtnUp), QString("Move file Up"));
    QCOMPARE(Spoken(form.BitBtnSelect), QString("Get files"));
    CheckNoObjectNames(&form);
  }

  // The browse buttons say what they browse for; they and the path boxes name F4.
  void TheBrowseButtonsNameTheirBoxAndF4() {
    FormFixture fixture;
    TFormTunelot& form = *fixture.form;
    for (const auto& [box, name] : {std::pair{form.ReadFrom, "Browse for input path"},
                                    std::pair{form.SaveTo, "Browse for output path"}}) {
      QAccessibleInterface* button = QAccessible::queryAccessibleInterface(box->browseButton());
      QCOMPARE(button->text(QAccessible::Name), QString(name));
      QVERIFY(button->state().focusable);
      QVERIFY(box->browseButton()->toolTip().contains("(F4)"));
      QVERIFY(QAccessible::queryAccessibleInterface(box->lineEdit())
                  ->text(QAccessible::Description)
                  .contains("F4"));
    }
  }

  // Every menu item of the window that can be checked reads as a setting, a command as a
  // menu item, whichever part added it.
  void EveryCheckableMenuItemReadsAsASetting() {
    FormFixture fixture;
    int settings = 0;
    for (QAction* action : fixture.form->findChildren<QAction*>()) {
      const QList<QObject*> shownIn = action->associatedObjects();
      const bool inMenu = std::any_of(shownIn.begin(), shownIn.end(), [](QObject* o) {
        return qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o);
      });
      if (!inMenu || action->isSeparator()) continue;
      QAccessibleInterface* item = QAccessible::queryAccessibleInterface(action);
      QVERIFY2(item != nullptr, qPrintable(action->text()));
      if (!action->isCheckable()) {
        QVERIFY2(item->role() == QAccessible::MenuItem, qPrintable(action->text()));
        continue;
      }
      ++settings;
      const bool exclusive = action->actionGroup() && action->actionGroup()->isExclusive();
      QVERIFY2(item->role() == (exclusive ? QAccessible::RadioButton : QAccessible::CheckBox),
               qPrintable(action->text()));
      QVERIFY(item->state().checkable);
      QCOMPARE(bool(item->state().checked), action->isChecked());
    }
    // "Number the file names", "Date files in list order", "Write a playlist on the stick"
    // and the two playlist styles, at least.
    QVERIFY2(settings >= 5, qPrintable(QString::number(settings)));
  }

  void TheAboutBoxSpeaksItsLines() {
    FakeShell shell;
    TAboutBox box("1.0.0.3", shell);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(Spoken(box.ProductName), QString("Product Name: Tunelot"));
    QCOMPARE(Spoken(box.Version), QString("Version: 1.0.0.3"));
    QCOMPARE(Spoken(box.Copyright), QString(kCopyrightLine));
    QCOMPARE(Spoken(box.Label1), QString(kMakerWebAddress));
    QCOMPARE(QAccessible::queryAccessibleInterface(box.Label1)->role(), QAccessible::Link);
    QCOMPARE(Spoken(box.ProgramIcon), QString("Program icon"));
    QCOMPARE(Spoken(box.OKButton), QString("OK"));
    QCOMPARE(Spoken(&box), QString("About"));
    CheckNoObjectNames(&box);
  }

  void TheHelpWindowSpeaksWhatItHolds() {
    NoPrinter printer;
    TFormTunelotHelp help(printer);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(Spoken(&help), QString("Help Tunelot"));
    QCOMPARE(Spoken(help.wwDBRichEdit1), QString("Help text"));
    QCOMPARE(Spoken(help.BitBtnPrint), QString("Print"));
    CheckNoObjectNames(&help);
  }

  void TheReportWindowsSayWhatTheirControlsAreFor() {
    TempDir dir;
    ReportJob job{"(9)", {"a"}, {}, QString::fromStdString(dir / "options.ini"), nullptr};
    ReportOptionsDialog options(job);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    QCOMPARE(Spoken(options.memos[kReportTitle]), QString("Report Title"));
    QCOMPARE(LabelOf(options.fontFamily), QString("Font:"));
    QCOMPARE(Spoken(options.fontSize), QString("Size (points)"));
    QCOMPARE(Spoken(options.margins[0]), QString("Left (mm)"));
    QCOMPARE(Spoken(options.toPdfFile), QString("PDF file"));
    QCOMPARE(LabelOf(options.printer), QString("Printer:"));
    QCOMPARE(Spoken(options.outputFile), QString("Output file"));
    QCOMPARE(Spoken(options.saveButton), QString("Save Options"));
    CheckNoObjectNames(&options);

    ReportPreviewDialog preview(job);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(Spoken(preview.preview), QString("Report pages"));
    CheckNoObjectNames(&preview);
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::AccessibleNamesTest)
#include "accessible_names_test.moc"
