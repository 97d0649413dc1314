#include "widgets/report_printer.h"

#include <QPdfWriter>
#include <QtTest>
#include <stdexcept>

#include "support/gui/fake_report.h"
#include "support/gui/pdf_text.h"
#include "support/gui/qtest_main.h"
#include "support/temp_dir.h"
#include "widgets/report_options_dialog.h"
#include "widgets/report_preview.h"
#include "widgets/report_render.h"

namespace tunelot::testing {
namespace {

QString Path(const TempDir& dir, const std::string& name) {
  return QString::fromStdString(dir / name);
}

ReportSettings Titled(const QString& title) {
  ReportSettings settings;
  settings.memos[kReportTitle].text = title;
  return settings;
}

void RenderToPdf(const QString& file, const QStringList& lines, const ReportSettings& settings) {
  QPdfWriter writer(file);
  ApplyPageSettings(writer, settings);
  QVERIFY(RenderReport(writer, lines, settings));
}

QStringList Numbered(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines << QString("Song %1").arg(i, 3, 10, QChar('0'));
  return lines;
}

double TopOf(const QList<PdfWord>& words, const QString& text) {
  for (const PdfWord& word : words) {
    if (word.text == text) return word.box.top();
  }
  return -1;
}

}  // namespace

class ReportPrinterTest : public QObject {
  Q_OBJECT

 private slots:
  void EachPageStartsWithTheTitleAndRowsKeepTheirOrder() {
    TempDir dir;
    const QString pdf = Path(dir, "report.pdf");
    const QStringList lines = Numbered(150);
    RenderToPdf(pdf, lines, Titled("E:\\Music"));
    const QList<QStringList> pages = PdfPageLines(pdf);
    QVERIFY(pages.size() >= 3);
    QStringList rows;
    for (const QStringList& page : pages) {
      QCOMPARE(page.first(), QString("E:\\Music"));
      rows << page.mid(1);
    }
    QCOMPARE(rows, lines);
  }

  void MemosStandInTheirPlaces() {
    TempDir dir;
    const QString pdf = Path(dir, "memos.pdf");
    ReportSettings settings = Titled("Title");
    settings.memos[kReportSubtitle].text = "Subtitle";
    settings.memos[kPageHeaderLeft].text = "HeadLeft";
    settings.memos[kPageHeaderRight].text = "HeadRight";
    settings.memos[kPageFooterLeft].text = "FootLeft";
    settings.memos[kPageFooterRight].text = "FootRight";
    settings.memos[kReportHeader].text = "Opening";
    settings.memos[kReportFooter].text = "Closing";
    RenderToPdf(pdf, Numbered(120), settings);
    const QList<PdfWord> words = PdfWords(pdf);
    QMap<int, QStringList> perPage;
    QMap<int, QMap<QString, double>> top;
    for (const PdfWord& word : words) {
      perPage[word.page] << word.text;
      top[word.page][word.text] = word.box.top();
    }
    QVERIFY(perPage.size() >= 2);
    for (int page : perPage.keys()) {
      for (const char* each :
           {"HeadLeft", "HeadRight", "Title", "Subtitle", "FootLeft", "FootRight"}) {
        QVERIFY2(perPage[page].contains(each), each);
      }
      QVERIFY(top[page]["HeadLeft"] < top[page]["Title"]);
      QVERIFY(top[page]["Title"] < top[page]["Subtitle"]);
      QVERIFY(top[page]["Subtitle"] < top[page]["FootLeft"]);
    }
    for (const char* once : {"Opening", "Closing"}) {
      QCOMPARE(std::count_if(words.begin(), words.end(),
                             [once](const PdfWord& word) { return word.text == once; }),
               1);
    }
    QCOMPARE(perPage.first().indexOf("Opening"), perPage.first().indexOf("Subtitle") + 1);
    QVERIFY(perPage.last().indexOf("Closing") > perPage.last().indexOf("120"));
  }

  void AnEmptyLineStillTakesItsRow() {
    TempDir dir;
    RenderToPdf(Path(dir, "two.pdf"), {"upper", "lower"}, Titled("T"));
    RenderToPdf(Path(dir, "gap.pdf"), {"upper", "", "lower"}, Titled("T"));
    const QList<PdfWord> two = PdfWords(Path(dir, "two.pdf"));
    const QList<PdfWord> gap = PdfWords(Path(dir, "gap.pdf"));
    QVERIFY(TopOf(two, "upper") >= 0 && TopOf(gap, "upper") >= 0);
    const double step = TopOf(two, "lower") - TopOf(two, "upper");
    QVERIFY(step > 0);
    QVERIFY(qAbs(TopOf(gap, "lower") - TopOf(gap, "upper") - 2 * step) < 0.5);
  }

  // Copying, searching or reading a printed list back gives the letters as typed, not the
  // ligature glyphs a font may set for "fi", "fl", "ff" and the like.
  void TextReadsBackLetterForLetterInAnyFont() {
    TempDir dir;
    for (const char* family : {"Arial", "DejaVu Sans", "DejaVu Serif", "Sans Serif", "Serif"}) {
      const QString pdf = Path(dir, std::string(family) + ".pdf");
      ReportSettings settings = Titled("first office flow");
      settings.memos[kReportSubtitle].text = "affluent";
      settings.memos[kReportFooter].text = "shuffle";
      settings.font = QFont(family, 10);
      RenderToPdf(pdf, {"first fluff office", "waffle"}, settings);
      const QString text = PdfToText({pdf, "-"});
      for (const char* word :
           {"first", "office", "flow", "affluent", "fluff", "waffle", "shuffle"}) {
        QVERIFY2(text.contains(word), qPrintable(QString(family) + ": " + word + " in " + text));
      }
      for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature) {
        QVERIFY2(!text.contains(QChar(ligature)), family);
      }
    }
  }

  // Blocks that cannot fit on a page, even at the options window's own limits, neither stop
  // the print nor lose a row: every row is printed once, in order, on a bounded number of
  // pages. The rows are short enough for the narrowest page.
  void BlocksTallerThanThePageNeverLoseARow() {
    const QString longPath = "/media/usb/" + QString("Music/").repeated(450);
    const QString unbroken = QString("x").repeated(2711);
    const QString words = QString("word ").repeated(3000);
    struct Case {
      const char* what;
      int points;
      qreal margin;
      QString title;
      QString subtitle;
      ReportMemoIndex tallMemo;
      QString tallText;
    };
    const Case cases[] = {
        {"largest font, widest margins", 40, 90, "/media/usb/Music", "S", kReportHeader, ""},
        {"long path with subtitle", 10, 20, longPath, "S", kReportHeader, ""},
        {"title taller than a page, no subtitle", 40, 20, longPath, "", kReportHeader, ""},
        {"title without a break", 40, 20, unbroken, "S", kReportHeader, ""},
        {"tall page header", 12, 20, "T", "", kPageHeaderLeft, words},
        {"tall page footer", 12, 20, "T", "", kPageFooterRight, words},
    };
    TempDir dir;
    for (const Case& c : cases) {
      ReportSettings settings = Titled(c.title);
      settings.memos[kReportSubtitle].text = c.subtitle;
      if (!c.tallText.isEmpty()) settings.memos[c.tallMemo].text = c.tallText;
      settings.font = QFont("DejaVu Sans", c.points);
      settings.margins = QMarginsF(c.margin, c.margin, c.margin, c.margin);
      const QString pdf = Path(dir, "tall.pdf");
      RenderToPdf(pdf, {"R1", "R2", "R3"}, settings);
      QStringList rows;
      int pages = 0;
      for (const PdfWord& word : PdfWords(pdf)) {
        if (QStringList({"R1", "R2", "R3"}).contains(word.text)) rows << word.text;
        pages = std::max(pages, word.page);
      }
      QVERIFY2(rows == QStringList({"R1", "R2", "R3"}), c.what);
      QVERIFY2(pages <= 3, c.what);
    }
  }

  // A file name wider than the page wraps onto the next line instead of losing its end.
  void ARowWiderThanThePageWrapsWhole() {
    TempDir dir;
    const QString pdf = Path(dir, "wide.pdf");
    QStringList words;
    for (int i = 1; i <= 60; ++i) words << QString("w%1").arg(i);
    const QString unbroken = QString("z").repeated(400);
    RenderToPdf(pdf, {"Before", words.join(' '), unbroken, "After"}, Titled("Title"));
    QStringList printed;
    for (const PdfWord& word : PdfWords(pdf)) printed << word.text;
    const qsizetype after = printed.indexOf("After");
    QCOMPARE(printed.mid(0, 2 + words.size()), QStringList({"Title", "Before"}) + words);
    QCOMPARE(printed.mid(2 + words.size(), after - 2 - words.size()).join(""), unbroken);
    QVERIFY(after > 3 + words.size());
  }

  // The report header and footer, printed once, go on over as many pages as they need.
  void AReportFooterLongerThanAPageFlowsOntoTheNextPages() {
    TempDir dir;
    const QString pdf = Path(dir, "footer.pdf");
    ReportSettings settings = Titled("Title");
    QStringList words;
    for (int i = 1; i <= 1500; ++i) words << QString("w%1").arg(i);
    settings.memos[kReportFooter].text = words.join(' ');
    RenderToPdf(pdf, {"Alpha", "Bravo"}, settings);
    QStringList printed;
    int pages = 0;
    for (const PdfWord& word : PdfWords(pdf)) {
      if (word.text != "Title") printed << word.text;
      pages = std::max(pages, word.page);
    }
    QCOMPARE(printed, QStringList({"Alpha", "Bravo"}) + words);
    QVERIFY(pages >= 2);
  }

  void MarginsAreMeasuredFromThePaperEdge() {
    TempDir dir;
    const QString pdf = Path(dir, "margins.pdf");
    ReportSettings settings = Titled("Title");
    settings.margins = QMarginsF(30, 40, 10, 10);
    RenderToPdf(pdf, {"Left"}, settings);
    const QList<PdfWord> words = PdfWords(pdf);
    QCOMPARE(words.size(), qsizetype(2));
    const double left = 30 / 25.4 * 72;
    const double top = 40 / 25.4 * 72;
    QVERIFY(qAbs(words[1].box.left() - left) < 2);
    QVERIFY(words[0].box.top() >= top - 1 && words[0].box.top() < top + 10);
  }

  void WritesTheChosenOutput() {
    TempDir dir;
    ReportSettings settings = Titled("Title");
    settings.memos[kReportSubtitle].text = "Sub";
    settings.output = ReportOutput::TextFile;
    settings.outputFile = Path(dir, "report.txt");
    WriteReport({"a", "", "b"}, settings, "Job");
    QCOMPARE(QString::fromStdString(ReadFile(dir / "report.txt")), QString("Title\nSub\na\n\nb\n"));

    settings.output = ReportOutput::PdfFile;
    settings.outputFile = Path(dir, "report.pdf");
    WriteReport({"a", "b"}, settings, "Job");
    QCOMPARE(PdfPageLines(settings.outputFile),
             QList<QStringList>({QStringList({"Title", "Sub", "a", "b"})}));
  }

  // Details print only when the options ask for them: after a tab in a text file, in a
  // column of their own at the right of a page.
  void EachRowsDetailPrintsWhenChosen() {
    TempDir dir;
    ReportSettings settings = Titled("");
    settings.output = ReportOutput::TextFile;
    settings.outputFile = Path(dir, "report.txt");
    const QStringList lines = {"/music/night", "/music/plain", "/music/other"};
    const QStringList details = {"Night Drive  3:05", "0:02", ""};
    WriteReport(lines, settings, "Job", details);
    QCOMPARE(QString::fromStdString(ReadFile(dir / "report.txt")),
             QString("/music/night\n/music/plain\n/music/other\n"));
    settings.details = true;
    WriteReport(lines, settings, "Job", details);
    QCOMPARE(QString::fromStdString(ReadFile(dir / "report.txt")),
             QString("/music/night\tNight Drive  3:05\n/music/plain\t0:02\n/music/other\n"));

    settings.output = ReportOutput::PdfFile;
    settings.outputFile = Path(dir, "report.pdf");
    WriteReport(lines, settings, "Job", details);
    const QList<QStringList> pages = PdfPageLines(settings.outputFile);
    // The text reader takes the details' column after the rows' one.
    QCOMPARE(pages, QList<QStringList>({QStringList({"/music/night", "/music/plain", "/music/other",
                                                     "Night Drive 3:05", "0:02"})}));
  }

  void AnOutputThatCannotBeHadThrows() {
    TempDir dir;
    WriteFile(dir / "file", "x");
    struct Case {
      ReportOutput output;
      QString file;
      QString printer;
      const char* message;
    };
    const Case cases[] = {
        {ReportOutput::PdfFile, "", "", "No file is chosen for the report"},
        {ReportOutput::TextFile, "", "", "No file is chosen for the report"},
        {ReportOutput::PdfFile, Path(dir, "file/below.pdf"), "", "could not be written"},
        {ReportOutput::TextFile, Path(dir, "missing/r.txt"), "", "could not be written"},
        {ReportOutput::Printer, "", "No Such Printer", "\"No Such Printer\" is not installed"},
    };
    for (const Case& c : cases) {
      ReportSettings settings = Titled("T");
      settings.output = c.output;
      settings.outputFile = c.file;
      settings.printerName = c.printer;
      try {
        WriteReport({"a"}, settings, "Job");
        QFAIL(c.message);
      } catch (const std::runtime_error& error) {
        QVERIFY2(QString(error.what()).contains(c.message), error.what());
      }
    }
  }

  void OptionsAreStoredUnderTheirReportId() {
    TempDir dir;
    const QString file = Path(dir, "config/options.ini");
    ReportSettings settings = Titled("Saved title");
    settings.memos[kReportFooter].text = "Footer; with = signs";
    settings.font = QFont("Courier New", 12);
    settings.margins = QMarginsF(11, 12, 13, 14.5);
    settings.output = ReportOutput::TextFile;
    settings.printerName = "Office";
    settings.outputFile = "/tmp/out.txt";
    SaveReportOptions(file, "(418.662)", settings);
    SaveReportOptions(file, "other", Titled("Other"));

    const ReportSettings loaded = LoadReportOptions(file, "(418.662)");
    for (std::size_t i = 0; i < kReportMemoCount; ++i) {
      QCOMPARE(loaded.memos[i].text, settings.memos[i].text);
    }
    QCOMPARE(loaded.font.family(), QString("Courier New"));
    QCOMPARE(loaded.font.pointSize(), 12);
    QCOMPARE(loaded.margins, settings.margins);
    QCOMPARE(loaded.output, ReportOutput::TextFile);
    QCOMPARE(loaded.printerName, QString("Office"));
    QCOMPARE(loaded.outputFile, QString("/tmp/out.txt"));
    QCOMPARE(LoadReportOptions(file, "other").memos[kReportTitle].text, QString("Other"));

    // Margins no page could have, from a damaged or hand-edited file, keep the defaults.
    const QString damaged = QString::fromStdString(dir / "damaged.ini");
    WriteFile(dir / "damaged.ini",
              "[(418.662)]\nMarginLeft=nan\nMarginTop=-5\nMarginRight=1e300\nMarginBottom=x\n"
              "Output=\xff\nFont=\x01,,,\n");
    const ReportSettings defaults;
    const ReportSettings repaired = LoadReportOptions(damaged, "(418.662)");
    QCOMPARE(repaired.margins, defaults.margins);
    QCOMPARE(repaired.output, defaults.output);

    const ReportSettings fresh = LoadReportOptions(file, "never saved");
    QVERIFY(fresh.memos[kReportTitle].text.isEmpty());
    QCOMPARE(fresh.output, ReportOutput::Printer);
    QCOMPARE(fresh.margins, ReportSettings().margins);

    WriteFile(dir / "plain", "x");
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             SaveReportOptions(Path(dir, "plain/options.ini"), "id", settings));
  }

  void PrintLoadsTheStoredOptionsThenLetsTheProgramAdjustThem() {
    TempDir dir;
    const QString options = Path(dir, "options.ini");
    ReportSettings stored = Titled("Saved title");
    stored.memos[kReportSubtitle].text = "Saved subtitle";
    SaveReportOptions(options, "(1.2)", stored);

    DirectReportOutput output;
    output.during = [](ReportJob& job) { job.settings.output = ReportOutput::TextFile; };
    ReportPrinter printer(nullptr);
    printer.SetInteraction(&output);
    printer.ReportId = "(1.2)";
    printer.OptionsFile = options;
    printer.ObjectToPrint = {"one", "two"};
    QStringList seen;
    printer.AfterOptionsLoaded = [&](ReportPrinter& sender, ReportSettings& settings) {
      seen << settings.memos[kReportTitle].text;
      QCOMPARE(&sender, &printer);
      settings.memos[kReportTitle].text = "Program title";
      settings.outputFile = Path(dir, "out.txt");
      sender.ReportId = "changed";
    };
    printer.Print();
    QCOMPARE(seen, QStringList({"Saved title"}));
    QCOMPARE(output.jobs.size(), std::size_t{1});
    const ReportJob& job = output.jobs.front();
    QCOMPARE(job.reportId, QString("(1.2)"));
    QCOMPARE(job.lines, QStringList({"one", "two"}));
    QCOMPARE(job.settings.memos[kReportTitle].text, QString("Program title"));
    QCOMPARE(job.settings.memos[kReportSubtitle].text, QString("Saved subtitle"));
    QCOMPARE(QString::fromStdString(ReadFile(dir / "out.txt")),
             QString("Program title\nSaved subtitle\none\ntwo\n"));
  }

  void TheOptionsWindowShowsChangesAndSavesTheOptions() {
    TempDir dir;
    ReportJob job{"(9)", {}, Titled("Old title"), Path(dir, "options.ini"), nullptr};
    job.settings.margins = QMarginsF(5, 6, 7, 8);
    ReportOptionsDialog dialog(job);
    QCOMPARE(dialog.windowTitle(), QString("Report Options"));
    QCOMPARE(dialog.memos[kReportTitle]->text(), QString("Old title"));
    QCOMPARE(dialog.margins[1]->value(), 6.0);
    QVERIFY(dialog.toPrinter->isChecked());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    dialog.memos[kReportTitle]->selectAll();
    QTest::keyClicks(dialog.memos[kReportTitle], "New title");
    QTest::keyClicks(dialog.memos[kReportFooter], "The end");
    dialog.toPdfFile->click();
    dialog.outputFile->setText(Path(dir, "list.pdf"));
    QTest::mouseClick(dialog.saveButton, Qt::LeftButton);

    const ReportSettings saved = LoadReportOptions(job.optionsFile, "(9)");
    QCOMPARE(saved.memos[kReportTitle].text, QString("New title"));
    QCOMPARE(saved.memos[kReportFooter].text, QString("The end"));
    QCOMPARE(saved.output, ReportOutput::PdfFile);
    QCOMPARE(saved.outputFile, Path(dir, "list.pdf"));
    QCOMPARE(saved.margins, QMarginsF(5, 6, 7, 8));
    QCOMPARE(dialog.Settings().memos[kReportTitle].text, QString("New title"));
  }

  void ThePreviewShowsThePagesAndPrintsThem() {
    TempDir dir;
    ReportJob job{"(9)", Numbered(150), Titled("Title"), Path(dir, "options.ini"), nullptr};
    job.settings.output = ReportOutput::PdfFile;
    job.settings.outputFile = Path(dir, "printed.pdf");
    ReportPreviewDialog preview(job);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY(preview.preview->pageCount() >= 3);
    QTest::mouseClick(preview.printButton, Qt::LeftButton);
    const QList<QStringList> pages = PdfPageLines(job.settings.outputFile);
    QCOMPARE(pages.size(), qsizetype(preview.preview->pageCount()));
    QCOMPARE(pages.first().mid(0, 2), QStringList({"Title", "Song 001"}));
    QTest::mouseClick(preview.closeButton, Qt::LeftButton);
    QVERIFY(!preview.isVisible());
  }
};

}  // namespace tunelot::testing

TUNELOT_QTEST_MAIN(tunelot::testing::ReportPrinterTest)
#include "report_printer_test.moc"
