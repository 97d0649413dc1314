#include "widgets/rich_text_view.h"

#include <QtTest>

#include "support/gui/pdf_text.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"

namespace tunelot::testing {

class RichTextViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Whatever ligatures its fonts have, a printed document reads back letter for letter, and
  // the view keeps showing its document as it was.
  void PrintedTextReadsBackLetterForLetter() {
    TempDir dir;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "Sans Serif", "Serif"}) {
      RichTextView view;
      view.setHtml(QString("<p style=\"font-family:'%1'\">first office flow</p>"
                           "<p>affluent <b>shuffle</b> <i>fluff</i></p>")
                       .arg(family));
      const QString before = view.toHtml();
      const QString pdf = QString::fromStdString(dir / "printed.pdf");
      QPrinter printer(QPrinter::HighResolution);
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      view.Print(printer, "Words");
      const QString text = PdfToText({pdf, "-"});
      for (const char* word : {"first", "office", "flow", "affluent", "shuffle", "fluff"}) {
        QVERIFY2(text.contains(word), qPrintable(QString(family) + ": " + word + " in " + text));
      }
      for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature) {
        QVERIFY2(!text.contains(QChar(ligature)), family);
      }
      QCOMPARE(view.toHtml(), before);
    }
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::RichTextViewTest)
#include "rich_text_view_test.moc"
