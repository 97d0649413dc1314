/*
 * Checks the help window: its fixed size and widgets, the text and formatting of its document,
 * that the help names every menu item and key of the main form, that the text stays unchanged by
 * typing and reopening, printing to a PDF within one-inch margins, and opening modally from the
 * Help menu. PdfPrintTarget replaces the printer. With a file name it hands out a high-resolution
 * PDF printer; with an empty one it throws as if no printer existed, and most tests use that form.
 * PdfTitle, PdfPageLines and PdfWords read the printed file back.
 */
#include "app/help_window.h"

#include <QMenuBar>
#include <QProcess>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

#include "app/help_document.h"
#include "app/maker.h"
#include "support/gui/form_fixture.h"
#include "support/gui/pdf_text.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"
#include "widgets/menu_accessible.h"

namespace tunelot::testing {
namespace {

// Prints into a PDF file instead of the default printer, or has no printer at all.
class PdfPrintTarget : public PrintTarget {
 public:
  explicit PdfPrintTarget(QString file) : file_(std::move(file)) {}
  std::unique_ptr<QPrinter> DefaultPrinter() override {
    if (file_.isEmpty()) throw std::runtime_error("There is no default printer");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file_);
    return printer;
  }

 private:
  QString file_;
};

QString PdfTitle(const QString& file) {
  QProcess info;
  info.start("pdfinfo", {file});
  // Waits with no timeout; if pdfinfo cannot run, the output is empty and the loop below finds no
  // title, so an empty string comes back.
  info.waitForFinished(-1);
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
    // mid(6) drops the six characters of "Title:"; trimmed() removes the padding pdfinfo puts
    // before the value.
    if (line.startsWith("Title:")) return line.mid(6).trimmed();
  }
  return {};
}

// Five points in pixels at 96 pixels per inch and 72 points per inch: 5 × 96 / 72 ≈ 6.67, the
// block margin expected below.
constexpr qreal kFivePoints = 5 * 96.0 / 72.0;

}  // namespace

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void TheWindowHasItsFixedLayout() {
    // An empty file name makes DefaultPrinter throw, so nothing in this test can reach a real
    // printer.
    PdfPrintTarget target("");
    TFormTunelotHelp help(target);
    QCOMPARE(help.windowTitle(), QString("Help Tunelot"));
    QCOMPARE(help.size(), QSize(688, 465));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(help.minimumSize(), help.maximumSize());
    QCOMPARE(help.pos(), QPoint(228, 162));
    QVERIFY(help.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(help.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(help.wwDBRichEdit1->geometry(), QRect(0, 0, 688, 417));
    QVERIFY(help.wwDBRichEdit1->isReadOnly());
    QCOMPARE(help.wwDBRichEdit1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(help.wwDBRichEdit1->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(help.BitBtnPrint->geometry(), QRect(634, 421, 49, 38));
    QVERIFY(help.BitBtnPrint->text().isEmpty());
    QVERIFY(!help.BitBtnPrint->icon().isNull());
    QCOMPARE(help.BitBtnPrint->iconSize(), QSize(32, 32));
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    help.wwDBRichEdit1->setFocus();
    // Tab moves focus out of the text to the print button instead of being typed into it.
    QTest::keyClick(help.wwDBRichEdit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), help.BitBtnPrint);
  }

  void TheDocumentHasItsContentAndFormatting() {
    PdfPrintTarget target("");
    TFormTunelotHelp help(target);
    const QTextDocument& document = *help.wwDBRichEdit1->document();
    const QString address = kMakerWebAddress;
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
      paragraphs << block.text();
    }
    // Expected layout by paragraph index: 0 title, 1 overview heading, 2 overview text, 5 empty, 6
    // guide heading, 7 to 16 the ten numbered steps.
    QCOMPARE(paragraphs[0], QString("Tunelot by ") + kMakerName + " " + address);
    QCOMPARE(paragraphs[1], QString("- Overview -"));
    QVERIFY(paragraphs[2].contains("12-volt") && paragraphs[2].contains("512 MB"));
    QVERIFY(paragraphs[5].isEmpty());
    QCOMPARE(paragraphs[6], QString("Quick Start Guide"));
    for (int step = 1; step <= 10; ++step) {
      QVERIFY(paragraphs[6 + step].startsWith(QString("%1.) ").arg(step)));
    }
    // The sections after the guide, each after an empty paragraph, and the maker's line last.
    const QStringList sections = {"Keeping the order on the stick",
                                  "Same loudness",
                                  "USB sticks",
                                  "Car players",
                                  "Playlists",
                                  "Songs",
                                  "Commands and shortcuts"};
    // Starts at 16, the index of step 10, so the first section must come after the whole guide and
    // each later one after the one before.
    int previous = 16;
    for (const QString& section : sections) {
      const int at = paragraphs.indexOf(section);
      QVERIFY2(at > previous, qPrintable(section));
      QVERIFY(paragraphs[at - 1].isEmpty());
      previous = at;
    }
    QVERIFY(paragraphs.join(' ').contains("Write a playlist on the stick"));
    // From the end: size()-3 is the closing paragraph, size()-2 the maker's line, and the last
    // paragraph is empty.
    QVERIFY(paragraphs[paragraphs.size() - 3].startsWith("That is all there is to it."));
    QCOMPARE(paragraphs[paragraphs.size() - 2], QString(kMakerName) + " " + address);
    QVERIFY(paragraphs.last().isEmpty());

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
      const bool last = block == document.lastBlock();
      // Every block except the last has five-point margins above and below; the trailing empty
      // block has none.
      QCOMPARE(block.blockFormat().topMargin(), last ? 0.0 : kFivePoints);
      QCOMPARE(block.blockFormat().bottomMargin(), last ? 0.0 : kFivePoints);
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text().trimmed();
        // Each fragment, including the address, must be 10-point Courier New; only underline,
        // colour and weight vary.
        QCOMPARE(format.fontFamilies().toStringList().value(0), QString("Courier New"));
        QCOMPARE(format.fontPointSize(), 10.0);
        QVERIFY(!format.isAnchor());
        // Only a fragment whose trimmed text is exactly the address is underlined and blue; it is
        // still no anchor, so it is not a link.
        const bool isAddress = text == address;
        QCOMPARE(format.fontUnderline(), isAddress);
        if (isAddress) {
          QCOMPARE(format.foreground().color(), QColor(0, 0, 255));
        } else {
          // Other text either sets no foreground or sets plain black.
          QVERIFY(format.foreground().style() == Qt::NoBrush ||
                  format.foreground().color() == QColor(Qt::black));
        }
        // Bold: the title and overview heading (blocks 0 and 1), the guide heading (block 6), each
        // section heading, the maker's line, the address, and step numbers such as "3.)" whose
        // fragment is only the number.
        const bool bold = block.blockNumber() <= 1 || block.blockNumber() == 6 ||
                          sections.contains(block.text()) ||
                          block.blockNumber() == paragraphs.size() - 2 || isAddress ||
                          QRegularExpression("^\\d+\\.\\)$").match(text).hasMatch();
        // Whitespace-only fragments are skipped because their weight does not show.
        if (!text.isEmpty()) QCOMPARE(format.fontWeight() == QFont::Bold, bold);
      }
    }
  }

  // Every item of every menu of the window, its own or a part's, the lists' menus and the
  // menus filled as they open included, is named in the help as it reads (access letters
  // aside), and so is every key the window answers.
  void TheHelpNamesEveryMenuItemAndEveryKey() {
    FormFixture fixture;
    QTextDocument document;
    document.setHtml(HelpDocumentHtml());
    // simplified() joins lines and collapses whitespace, so a caption broken across lines in the
    // help still matches.
    const QString help = document.toPlainText().simplified();
    QStringList missing;
    QStringList keys = {"Ctrl+S",    "Ctrl+A",   "Ctrl+C", "Ctrl+P", "F4",       "Enter",
                        "Shift+F10", "Menu key", "Esc",    "Tab",    "Shift+Tab"};
    for (QMenu* menu : fixture.form->findChildren<QMenu*>()) {
      // The menu bar's own menu for items that do not fit on it is not one of ours.
      const auto* bar = qobject_cast<QMenuBar*>(menu->parent());
      // A menu whose parent is a menu bar counts only when its menuAction() is one of the bar's
      // actions.
      if (bar != nullptr && !bar->actions().contains(menu->menuAction())) continue;
      // Menus filled as they open: what they hold then, without the notes that offer nothing.
      const bool filledOnOpening = menu->actions().isEmpty();
      // Emitting aboutToShow lets the menu fill itself without showing it on screen.
      if (filledOnOpening) emit menu->aboutToShow();
      for (QAction* action : menu->actions()) {
        if (action->isSeparator() || (filledOnOpening && !action->isEnabled())) continue;
        const QString caption = WithoutAccessMarks(action->text());
        // A caption counts only when it appears in double quotes, so a word used elsewhere in the
        // prose does not satisfy it.
        if (!help.contains("\"" + caption + "\"")) missing << caption;
        // Shortcuts found on the actions join the fixed keys; a key listed twice is only checked
        // twice.
        if (!action->shortcut().isEmpty()) keys << action->shortcut().toString();
      }
    }
    for (const QString& key : keys) {
      if (!help.contains(key)) missing << key;
    }
    QVERIFY2(missing.isEmpty(), qPrintable("Not in the help: " + missing.join(" | ")));
  }

  void TheTextIsReadOnlyButSelectableAndStaysAfterReopening() {
    PdfPrintTarget target("");
    TFormTunelotHelp help(target);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    RichTextView* view = help.wwDBRichEdit1;
    const QString before = view->toHtml();
    view->setFocus();
    QTest::keyClicks(view, "typed");
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view->toHtml(), before);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(view->textCursor().hasSelection());

    // The found cursor's position() is the end of the match, so three characters back lies inside
    // the address.
    const int addressAt = view->document()->find(kMakerWebAddress).position() - 3;
    QTextCursor cursor(view->document());
    cursor.setPosition(addressAt);
    const QPoint onAddress = view->cursorRect(cursor).center();
    QVERIFY(view->anchorAt(onAddress).isEmpty());
    // A click on the address must neither follow a link nor change the text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onAddress);
    QCOMPARE(view->toHtml(), before);

    // Closing only hides the window; showing it again must bring back the same document.
    help.close();
    QVERIFY(!help.isVisible());
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QCOMPARE(view->toHtml(), before);
  }

  void PrintsTheDocumentWithinInchMarginsAsTunelotHelp() {
    TempDir dir;
    const QString pdf = QString::fromStdString(dir / "help.pdf");
    PdfPrintTarget target(pdf);
    TFormTunelotHelp help(target);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    const QString before = help.wwDBRichEdit1->toHtml();
    QTest::mouseClick(help.BitBtnPrint, Qt::LeftButton);

    // pdfinfo reports the document title the print wrote into the PDF.
    QCOMPARE(PdfTitle(pdf), QString("Tunelot Help"));
    const QList<QStringList> pages = PdfPageLines(pdf);
    QVERIFY(!pages.isEmpty());
    // No sheet comes out blank, also where the document's end meets a page's end.
    for (const QStringList& page : pages) QVERIFY(!page.isEmpty());
    QCOMPARE(pages.first().first(), QString("Tunelot by ") + kMakerName + " " + kMakerWebAddress);
    QStringList lines;
    for (const QStringList& page : pages) lines << page;
    const QString text = lines.join(' ');
    QVERIFY(text.contains("Quick Start Guide"));
    QVERIFY(text.contains("10.)"));
    for (const char* word : {"first", "files", "flash", "shuffle"}) {
      QVERIFY2(text.contains(word), word);
    }
    // U+FB00 to U+FB06 are the Unicode Latin ligatures; the words above hold ff, fi and fl, which
    // must come out as separate letters.
    for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature) {
      QVERIFY(!text.contains(QChar(ligature)));
    }
    QVERIFY(pages.last().last().endsWith(kMakerWebAddress));

    const QList<PdfWord> words = PdfWords(pdf);
    QVERIFY(!words.isEmpty());
    for (const PdfWord& word : words) {
      // PDF units are points, 72 per inch, so a one-inch margin on each side removes 144 from each
      // dimension; a 612 by 792 page leaves a 468 by 648 area from (72, 72). The check allows one
      // point of slack.
      const QRectF inside(QPointF(72, 72), word.pageSize - QSizeF(144, 144));
      QVERIFY2(inside.adjusted(-1, -1, 1, 1).contains(word.box), qPrintable(word.text));
    }
    // Printing must leave the document on screen unchanged.
    QCOMPARE(help.wwDBRichEdit1->toHtml(), before);
  }

  void WithoutAPrinterTheErrorGoesOnAndTheWindowStays() {
    PdfPrintTarget target("");
    TFormTunelotHelp help(target);
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // The printer's exception passes through the click handler unhandled, and the window stays
    // open.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, help.BitBtnPrintClick());
    QVERIFY(help.isVisible());
  }

  void TheHelpMenuShowsTheWindowModallyUntilItCloses() {
    FormFixture fixture;
    PdfPrintTarget target("");
    TFormTunelotHelp help(target, fixture.form.get());
    fixture.form->SetHelpWindow(&help);
    bool wasModal = false;
    // A zero timer runs inside the event loop the help menu starts. If the window is modal, the
    // timer sees it visible and modal, and close() ends that loop. If it were shown without
    // blocking, trigger() would return before the timer ran, leaving wasModal false.
    QTimer::singleShot(0, &help, [&] {
      wasModal = help.isVisible() && help.isModal();
      help.close();
    });
    fixture.form->HelpContents1->trigger();
    QVERIFY(wasModal);
    QVERIFY(!help.isVisible());
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::HelpWindowTest)
#include "help_window_test.moc"
