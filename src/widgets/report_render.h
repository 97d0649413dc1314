#pragma once

#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>

#include "widgets/report_settings.h"

namespace tunelot {

// Gives the device the settings' page margins.
void ApplyPageSettings(QPagedPaintDevice& device, const ReportSettings& settings);

// Lays the report out on the device's pages within its margins: at the top of each page the
// page header memos, the title and the subtitle; the report header before the first row;
// one row for each line, in order, a new page where the next row no longer fits; the report
// footer after the last row; the page footer memos at the bottom of each page. When the
// settings ask for details, each row's detail (from `details`, the same index) stands in a
// column of its own at the right, cut short in its middle where it is too long for it.
// False when the device cannot be painted on.
bool RenderReport(QPagedPaintDevice& device, const QStringList& lines,
                  const ReportSettings& settings, const QStringList& details = {});

// The report as plain text: the title, subtitle and report header, the lines, the report
// footer, each memo left out while empty; a line's detail, when the settings ask for
// details, after a tab. Throws std::runtime_error when it cannot be written.
void WriteReportText(const QString& file, const QStringList& lines, const ReportSettings& settings,
                     const QStringList& details = {});

// The report on the settings' output: the chosen or default printer under `jobName`, a PDF
// file or a text file. Throws std::runtime_error when that output cannot be had.
void WriteReport(const QStringList& lines, const ReportSettings& settings, const QString& jobName,
                 const QStringList& details = {});

}  // namespace tunelot
