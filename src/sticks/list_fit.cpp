#include "sticks/list_fit.h"

#include <cmath>
#include <exception>

#include "actions/shown_name.h"
#include "platform/file_size.h"
#include "platform/path_style.h"
#include "sticks/cluster_math.h"
#include "sticks/space_tally.h"

namespace tunelot {
namespace {

struct Unit {
  double divisor;
  const char* name;
};

// Stepping up above 1024 as size texts do, but no further than MB: whole gigabytes would
// hide most of what does not fit.
Unit UnitFor(std::uint64_t bytes) {
  static constexpr Unit kUnits[] = {{1.0, "bytes"}, {1024.0, "KB"}, {1024.0 * 1024.0, "MB"}};
  double value = static_cast<double>(bytes);
  std::size_t step = 0;
  while (value > 1024.0 && step + 1 < std::size(kUnits)) {
    value /= 1024.0;
    ++step;
  }
  return kUnits[step];
}

std::string Grouped(double whole, const NumberSeparators& separators) {
  std::string digits = std::to_string(static_cast<std::uint64_t>(whole));
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) text += separators.thousands;
    text += digits[i];
  }
  return text;
}

struct Amounts {
  std::string part;
  std::string whole;
  std::string unit;
};

enum class PartRounding { Down, Up };

// The whole rounded up and the part as told, unless they are equal: what fits is never
// overstated, what does not fit never understated.
Amounts InOneUnit(std::uint64_t part, std::uint64_t whole, PartRounding rounding,
                  const NumberSeparators& separators) {
  const Unit unit = UnitFor(whole);
  const double partValue = static_cast<double>(part) / unit.divisor;
  const double wholeValue = static_cast<double>(whole) / unit.divisor;
  if (part == whole) {
    const std::string same = Grouped(std::round(wholeValue), separators);
    return {same, same, unit.name};
  }
  const double roundedPart =
      rounding == PartRounding::Down ? std::floor(partValue) : std::ceil(partValue);
  return {Grouped(roundedPart, separators), Grouped(std::ceil(wholeValue), separators), unit.name};
}

}  // namespace

std::string SizedFile::StickName() const { return name.empty() ? FileNamePart(path) : name; }

std::vector<SizedFile> SizedFiles(const std::vector<std::string>& paths) {
  std::vector<SizedFile> files;
  files.reserve(paths.size());
  for (const std::string& path : paths) {
    std::uint64_t size = 0;
    try {
      size = static_cast<std::uint64_t>(FileSizeOf(path));
    } catch (const std::exception&) {
      size = 0;
    }
    files.push_back({path, size});
  }
  return files;
}

ListFit FitOnVolume(const std::vector<SizedFile>& files, const VolumeSpace& volume,
                    std::uint64_t reclaimable) {
  const std::uint64_t room = SaturatingAdd(AvailableBytes(volume), reclaimable);
  SpaceTally whole(volume);
  SpaceTally copied(volume);
  ListFit fit;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].StickName();
    whole.Add(name, files[i].size);
    if (copied.NeededWith(name, files[i].size) <= room) {
      copied.Add(name, files[i].size);
    } else if (!fit.firstMisfit) {
      fit.firstMisfit = i;
    }
  }
  fit.listBytes = whole.Needed();
  fit.fittingBytes = copied.Needed();
  return fit;
}

std::string ListFitText(const ListFit& fit, const NumberSeparators& separators) {
  const std::uint64_t fitting = fit.Fits() ? fit.listBytes : fit.fittingBytes;
  const Amounts amounts = InOneUnit(fitting, fit.listBytes, PartRounding::Down, separators);
  return amounts.part + " of " + amounts.whole + " " + amounts.unit + " of your list fits";
}

std::optional<std::string> MisfitText(const ListFit& fit, const std::vector<SizedFile>& files,
                                      const NumberSeparators& separators) {
  if (fit.Fits()) return std::nullopt;
  const Amounts amounts =
      InOneUnit(fit.listBytes - fit.fittingBytes, fit.listBytes, PartRounding::Up, separators);
  const std::size_t index = *fit.firstMisfit;
  return amounts.part + " of " + amounts.whole + " " + amounts.unit +
         " of your list do not fit into the free space of the output folder, from file " +
         std::to_string(index + 1) + " of " + std::to_string(files.size()) + " on (\"" +
         ShownName(files[index].path) + "\").";
}

}  // namespace tunelot
