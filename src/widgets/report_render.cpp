#include "widgets/report_render.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "widgets/print_glyphs.h"

namespace tunelot {
namespace {

std::runtime_error Failure(const QString& message) {
  return std::runtime_error(message.toLocal8Bit().toStdString());
}

// Text broken into lines at the page's width: at word boundaries, and inside a word only
// where the word alone is wider than the page (a long path).
class WrappedText {
 public:
  WrappedText(const QString& text, const QFont& font, QPaintDevice& device, double width,
              Qt::Alignment align)
      : layout_(QString(text).replace('\n', QChar::LineSeparator), font, &device) {
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.beginLayout();
    if (!text.isEmpty()) {
      for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height_));
        height_ += line.height();
      }
    }
    layout_.endLayout();
  }

  int LineCount() const { return layout_.lineCount(); }
  double LineHeight(int index) const { return layout_.lineAt(index).height(); }
  double Height() const { return height_; }

  void DrawLine(QPainter& painter, int index, double top) const {
    const QTextLine line = layout_.lineAt(index);
    line.draw(&painter, QPointF(0, top - line.y()));
  }

  // Draws the lines that fit in `height` from `top` on; returns the height they take.
  double DrawFitting(QPainter& painter, double top, double height) const {
    double used = 0;
    for (int i = 0; i < LineCount() && used + LineHeight(i) <= height; ++i) {
      DrawLine(painter, i, top + used);
      used += LineHeight(i);
    }
    return used;
  }

 private:
  QTextLayout layout_;
  double height_ = 0;
};

// Paints memos and rows top-down, page by page. What repeats on every page (the page header
// and footer memos, the title and the subtitle) gets a bounded share of the page and is cut
// at a whole line beyond it, so every page keeps room for rows and the rows always move on;
// the report header and footer, printed once, flow line by line onto as many pages as they
// need.
class ReportPainter {
 public:
  ReportPainter(QPagedPaintDevice& device, const ReportSettings& settings)
      : device_(device),
        body_(WithoutLigatures(settings.font), &device),
        title_(body_),
        small_(body_),
        page_(QPointF(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size()) {
    title_.setBold(true);
    title_.setPointSizeF(body_.pointSizeF() * 1.4);
    small_.setPointSizeF(body_.pointSizeF() * 0.8);
    const auto wrapped = [&](ReportMemoIndex index, const QFont& font, Qt::Alignment align) {
      return std::make_unique<WrappedText>(settings.memos[index].text, font, device, page_.width(),
                                           align);
    };
    headerLeft_ = wrapped(kPageHeaderLeft, small_, Qt::AlignLeft);
    headerRight_ = wrapped(kPageHeaderRight, small_, Qt::AlignRight);
    footerLeft_ = wrapped(kPageFooterLeft, small_, Qt::AlignLeft);
    footerRight_ = wrapped(kPageFooterRight, small_, Qt::AlignRight);
    titleBlock_ = wrapped(kReportTitle, title_, Qt::AlignHCenter);
    subtitle_ = wrapped(kReportSubtitle, body_, Qt::AlignHCenter);
    reportHeader_ = wrapped(kReportHeader, body_, Qt::AlignLeft);
    reportFooter_ = wrapped(kReportFooter, body_, Qt::AlignLeft);
  }

  bool Paint(const QStringList& lines, const QStringList& details) {
    if (!painter_.begin(&device_)) return false;
    StartPage();
    Flow(*reportHeader_);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      Row(lines[i], i < details.size() ? details[i] : QString());
    }
    Flow(*reportFooter_);
    EndPage();
    painter_.end();
    return true;
  }

 private:
  // The page header and the page footer each take at most this share of the page.
  static constexpr double kMemoShare = 0.25;
  // The details' column takes this share of the page's width.
  static constexpr double kDetailShare = 0.35;

  double LineHeight(const QFont& font) const { return QFontMetricsF(font, &device_).lineSpacing(); }

  double MemoHeight(const WrappedText& left, const WrappedText& right) const {
    return std::min(std::max(left.Height(), right.Height()), page_.height() * kMemoShare);
  }

  double Bottom() const { return page_.height() - MemoHeight(*footerLeft_, *footerRight_); }

  void StartPage() {
    bodyOnPage_ = false;
    const double header = MemoHeight(*headerLeft_, *headerRight_);
    headerLeft_->DrawFitting(painter_, 0, header);
    headerRight_->DrawFitting(painter_, 0, header);
    y_ = header;
    // The title block takes at most half of what is left, the rest stays for rows.
    const double end = y_ + (Bottom() - y_) / 2;
    y_ += titleBlock_->DrawFitting(painter_, y_, end - y_);
    y_ += subtitle_->DrawFitting(painter_, y_, end - y_);
    const double gap = LineHeight(body_);
    if (y_ + gap <= end) y_ += gap;
    bodyTop_ = y_;
  }

  void EndPage() {
    const double footer = MemoHeight(*footerLeft_, *footerRight_);
    footerLeft_->DrawFitting(painter_, page_.height() - footer, footer);
    footerRight_->DrawFitting(painter_, page_.height() - footer, footer);
  }

  void NewPage() {
    EndPage();
    device_.newPage();
    StartPage();
  }

  // A new page when `height` no longer fits below what this page holds; a page that holds
  // no rows yet takes it anyway, so a line taller than the room still moves on.
  void MakeRoom(double height) {
    if (y_ + height > Bottom() && bodyOnPage_) NewPage();
    bodyOnPage_ = true;
  }

  // A row wider than the page wraps rather than losing its end; it starts a new page when it
  // would fit on one but not on this one. An empty line still takes its row. Its detail
  // stands beside its first line, in the right column.
  void Row(const QString& line, const QString& detail) {
    const double detailWidth = detail.isEmpty() ? 0 : page_.width() * kDetailShare;
    const WrappedText text(line.isEmpty() ? QString(' ') : line, body_, device_,
                           page_.width() - detailWidth, Qt::AlignLeft);
    if (text.Height() <= Bottom() - bodyTop_) MakeRoom(text.Height());
    if (!detail.isEmpty()) {
      MakeRoom(text.LineHeight(0));
      const QString shown =
          QFontMetricsF(body_, &device_).elidedText(detail, Qt::ElideMiddle, detailWidth);
      const WrappedText right(shown, body_, device_, detailWidth, Qt::AlignRight);
      painter_.save();
      painter_.translate(page_.width() - detailWidth, 0);
      right.DrawFitting(painter_, y_, text.LineHeight(0));
      painter_.restore();
    }
    Flow(text);
  }

  void Flow(const WrappedText& text) {
    for (int i = 0; i < text.LineCount(); ++i) {
      MakeRoom(text.LineHeight(i));
      text.DrawLine(painter_, i, y_);
      y_ += text.LineHeight(i);
    }
  }

  QPagedPaintDevice& device_;
  QFont body_;
  QFont title_;
  QFont small_;
  QRectF page_;
  std::unique_ptr<WrappedText> headerLeft_, headerRight_, footerLeft_, footerRight_;
  std::unique_ptr<WrappedText> titleBlock_, subtitle_, reportHeader_, reportFooter_;
  QPainter painter_;
  double y_ = 0;
  double bodyTop_ = 0;
  bool bodyOnPage_ = false;
};

void PrintOnPrinter(const QStringList& lines, const ReportSettings& settings,
                    const QString& jobName, const QStringList& details) {
  const QPrinterInfo info = settings.printerName.isEmpty()
                                ? QPrinterInfo::defaultPrinter()
                                : QPrinterInfo::printerInfo(settings.printerName);
  if (info.isNull()) {
    throw Failure(settings.printerName.isEmpty()
                      ? QString("There is no default printer")
                      : "The printer \"" + settings.printerName + "\" is not installed");
  }
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(jobName);
  ApplyPageSettings(printer, settings);
  if (!RenderReport(printer, lines, settings, details) ||
      printer.printerState() == QPrinter::Error) {
    throw Failure("The report could not be printed on " + info.printerName());
  }
}

void PrintToPdf(const QStringList& lines, const ReportSettings& settings, const QString& jobName,
                const QStringList& details) {
  if (settings.outputFile.isEmpty()) throw Failure("No file is chosen for the report");
  QPdfWriter writer(settings.outputFile);
  writer.setTitle(jobName);
  ApplyPageSettings(writer, settings);
  if (!RenderReport(writer, lines, settings, details)) {
    throw Failure("The report could not be written to " + settings.outputFile);
  }
}

}  // namespace

void ApplyPageSettings(QPagedPaintDevice& device, const ReportSettings& settings) {
  device.setPageMargins(settings.margins, QPageLayout::Millimeter);
}

bool RenderReport(QPagedPaintDevice& device, const QStringList& lines,
                  const ReportSettings& settings, const QStringList& details) {
  return ReportPainter(device, settings).Paint(lines, settings.details ? details : QStringList());
}

void WriteReportText(const QString& file, const QStringList& lines, const ReportSettings& settings,
                     const QStringList& details) {
  QStringList text;
  for (ReportMemoIndex memo : {kReportTitle, kReportSubtitle, kReportHeader}) {
    if (!settings.memos[memo].text.isEmpty()) text << settings.memos[memo].text;
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const bool detailed = settings.details && i < details.size() && !details[i].isEmpty();
    text << (detailed ? lines[i] + '\t' + details[i] : lines[i]);
  }
  if (!settings.memos[kReportFooter].text.isEmpty()) text << settings.memos[kReportFooter].text;
  QFile out(file);
  const QByteArray bytes = (text.join('\n') + '\n').toLocal8Bit();
  if (file.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(bytes) != bytes.size()) {
    throw Failure(file.isEmpty() ? QString("No file is chosen for the report")
                                 : "The report could not be written to " + file);
  }
}

void WriteReport(const QStringList& lines, const ReportSettings& settings, const QString& jobName,
                 const QStringList& details) {
  switch (settings.output) {
    case ReportOutput::Printer:
      PrintOnPrinter(lines, settings, jobName, details);
      break;
    case ReportOutput::PdfFile:
      PrintToPdf(lines, settings, jobName, details);
      break;
    case ReportOutput::TextFile:
      WriteReportText(settings.outputFile, lines, settings, details);
      break;
  }
}

}  // namespace tunelot
