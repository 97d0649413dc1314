#include "car_check/car_safe_copy.h"

#include "songs/id3v1.h"

namespace tunelot {
namespace {

constexpr std::size_t kTagHeaderBytes = 10;

// The bytes of the ID3v2 tag at the start, as its header gives them.
std::uint64_t FirstTagBytes(SongBytes& bytes) {
  const auto header = bytes.At(0, kTagHeaderBytes);
  if (header.size() < kTagHeaderBytes) return 0;
  const std::uint64_t size = std::uint64_t{header[6]} << 21 | std::uint64_t{header[7]} << 14 |
                             std::uint64_t{header[8]} << 7 | header[9];
  const bool footer = header[3] == 4 && (header[5] & 0x10) != 0;
  return kTagHeaderBytes + size + (footer ? kTagHeaderBytes : 0);
}

bool HasId3v1At(SongBytes& bytes, std::uint64_t at) {
  const auto tag = bytes.At(at, kId3v1Bytes);
  return ReadId3v1(tag).has_value();
}

CarSafePlan Id3v23Plan(SongBytes& bytes, const SongFacts& facts, const CarProfile& profile,
                       const SongReader& reader) {
  const auto held = bytes.At(0, static_cast<std::size_t>(FirstTagBytes(bytes)));
  const std::vector<unsigned char> tag(held.begin(), held.end());
  CarSafePlan plan;
  plan.head = reader.Id3v23Tag(tag, profile.largestCarSafeFrame);
  plan.keepFrom = facts.id3v2Bytes;
  plan.keepTo = bytes.Size();
  return plan;
}

std::optional<CarSafePlan> Id3v1Plan(SongBytes& bytes, const SongFacts& facts) {
  const std::uint64_t size = bytes.Size();
  const bool hadId3v1 =
      size - facts.id3v2Bytes >= kId3v1Bytes && HasId3v1At(bytes, size - kId3v1Bytes);
  const bool hasTexts = !facts.title.empty() || !facts.artist.empty() || !facts.album.empty();
  if (facts.id3v2Version == 0 && !hasTexts) return std::nullopt;
  CarSafePlan plan;
  plan.keepFrom = facts.id3v2Bytes;
  plan.keepTo = hadId3v1 ? size - kId3v1Bytes : size;
  if (hadId3v1 || hasTexts) {
    std::vector<unsigned char> previous;
    if (hadId3v1) {
      const auto old = bytes.At(size - kId3v1Bytes, kId3v1Bytes);
      previous.assign(old.begin(), old.end());
    }
    const auto tag = MakeId3v1({facts.title, facts.artist, facts.album}, previous);
    plan.tail.assign(tag.begin(), tag.end());
  }
  return plan;
}

}  // namespace

std::optional<CarSafePlan> PlanCarSafeCopy(SongBytes& bytes, const SongFacts& facts,
                                           const CarProfile& profile, const SongReader& reader) {
  if (!facts.IsMpegAudio() || facts.id3v2Bytes > bytes.Size()) return std::nullopt;
  if (profile.carSafeTags == CarSafeTags::kId3v1) return Id3v1Plan(bytes, facts);
  if (facts.id3v2Version == 0) return std::nullopt;
  return Id3v23Plan(bytes, facts, profile, reader);
}

void CarSafeTransform::Apply(const std::string&, std::vector<unsigned char>& bytes) const {
  const SongFacts facts = reader_.ReadBytes(bytes);
  MemorySongBytes source(bytes);
  const auto plan = PlanCarSafeCopy(source, facts, profile_, reader_);
  if (!plan) return;
  std::vector<unsigned char> copy;
  copy.reserve(plan->Size());
  copy.insert(copy.end(), plan->head.begin(), plan->head.end());
  copy.insert(copy.end(), bytes.begin() + static_cast<std::ptrdiff_t>(plan->keepFrom),
              bytes.begin() + static_cast<std::ptrdiff_t>(plan->keepTo));
  copy.insert(copy.end(), plan->tail.begin(), plan->tail.end());
  bytes.swap(copy);
}

std::optional<std::uint64_t> CarSafeTransform::SizeAfter(const std::string& source,
                                                         std::uint64_t size) const {
  FileSongBytes file(source);
  if (!file.IsOpen() || file.Size() != size) return std::nullopt;
  const auto plan = PlanCarSafeCopy(file, reader_.Read(source), profile_, reader_);
  return plan ? plan->Size() : size;
}

}  // namespace tunelot
