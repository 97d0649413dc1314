#include "songs/song_cache.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <system_error>

#include "exchange/atomic_file.h"
#include "platform/errors.h"

namespace tunelot {
namespace {

constexpr char kMagic[8] = {'T', 'L', 'S', 'O', 'N', 'G', 'S', '\x1A'};
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 + 4 + 8 + 8 + 8;
constexpr std::size_t kArenaChunkBytes = 1 << 20;
// Byte counts, stamp, numbers and generation of a record without texts or loudness.
constexpr std::size_t kLeastRecordBytes = 4 * 4 + 8 + 8 + 5 * 4 + 2 * 2 + 7 + 4;

constexpr unsigned char kHasId3v1 = 1;
constexpr unsigned char kHasLoudness = 2;

// A checksum against damage, not against intent: eight bytes at a time in four lanes
// that the processor works side by side, mixed at the end.
std::uint64_t Checksum(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
  std::uint64_t lanes[4] = {0x243F6A8885A308D3ull ^ bytes.size(), 0x13198A2E03707344ull,
                            0xA4093822299F31D0ull, 0x082EFA98EC4E6C89ull};
  const auto mix = [](std::uint64_t lane, std::uint64_t word) {
    lane = (lane ^ word) * kPrime;
    return lane ^ (lane >> 29);
  };
  std::size_t at = 0;
  for (; at + 32 <= bytes.size(); at += 32) {
    for (int lane = 0; lane < 4; ++lane) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
      lanes[lane] = mix(lanes[lane], word);
    }
  }
  std::uint64_t hash =
      lanes[0] ^ std::rotl(lanes[1], 17) ^ std::rotl(lanes[2], 31) ^ std::rotl(lanes[3], 47);
  for (; at < bytes.size(); ++at) hash = mix(hash, static_cast<unsigned char>(bytes[at]));
  return mix(hash, kPrime);
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void Put(std::uint64_t value, int bytes) {
    char little[8];
    for (int i = 0; i < bytes; ++i) little[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out_.append(little, static_cast<std::size_t>(bytes));
  }
  void PutDouble(double value) { Put(std::bit_cast<std::uint64_t>(value), 8); }
  void PutText(std::string_view text) { out_.append(text); }

 private:
  std::string& out_;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  // A little-endian number of `Bytes` bytes.
  template <int Bytes, typename T>
  bool Get(T& value) {
    if (in_.size() - at_ < Bytes) return false;
    std::uint64_t raw = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&raw, in_.data() + at_, Bytes);
    } else {
      for (int i = 0; i < Bytes; ++i) {
        raw |= std::uint64_t(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
      }
    }
    at_ += Bytes;
    value = static_cast<T>(raw);
    return true;
  }
  bool GetDouble(double& value) {
    std::uint64_t raw = 0;
    if (!Get<8>(raw)) return false;
    value = std::bit_cast<double>(raw);
    return true;
  }
  bool GetText(std::size_t bytes, std::string_view& text) {
    if (in_.size() - at_ < bytes) return false;
    text = in_.substr(at_, bytes);
    at_ += bytes;
    return true;
  }
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

}  // namespace

// Holds the texts of the records in large chunks that never move, so that the records
// and the index can point into them. A loaded file is kept whole as one of them.
class SongCache::Arena {
 public:
  const char* Store(std::string_view a, std::string_view b, std::string_view c,
                    std::string_view d) {
    const std::size_t bytes = a.size() + b.size() + c.size() + d.size();
    if (bytes > room_) {
      chunks_.push_back(std::make_unique<char[]>(std::max(bytes, kArenaChunkBytes)));
      next_ = chunks_.back().get();
      room_ = std::max(bytes, kArenaChunkBytes);
    }
    char* start = next_;
    for (std::string_view text : {a, b, c, d}) {
      std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
    }
    room_ -= bytes;
    return start;
  }
  void Adopt(std::unique_ptr<char[]> chunk) { chunks_.push_back(std::move(chunk)); }

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};

struct SongCache::Record {
  const char* text = nullptr;  // path, title, artist, album one after the other
  std::uint64_t hash = 0;      // of the path
  std::uint32_t pathBytes = 0;
  std::uint32_t titleBytes = 0;
  std::uint32_t artistBytes = 0;
  std::uint32_t albumBytes = 0;
  FileStamp stamp;
  std::uint32_t lengthMs = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t firstFrameOffset = 0;
  std::uint32_t id3v2Bytes = 0;
  std::uint32_t largestPictureBytes = 0;
  std::uint16_t bitRateKbps = 0;
  std::uint16_t pictureCount = 0;
  std::uint8_t kind = 0;
  std::uint8_t mpegVersion = 0;
  std::uint8_t layer = 0;
  std::uint8_t channelMode = 0;
  std::uint8_t bitRateMode = 0;
  std::uint8_t id3v2Version = 0;
  std::uint8_t flags = 0;
  std::uint32_t lastUsed = 0;
  double integratedLufs = 0;
  double peak = 0;

  std::string_view Path() const { return {text, pathBytes}; }
  std::string_view Title() const { return {text + pathBytes, titleBytes}; }
  std::string_view Artist() const { return {Title().data() + titleBytes, artistBytes}; }
  std::string_view Album() const { return {Artist().data() + artistBytes, albumBytes}; }

  void SetNumbers(const SongFacts& facts) {
    lengthMs = facts.lengthMs;
    sampleRate = facts.sampleRate;
    firstFrameOffset = facts.firstFrameOffset;
    id3v2Bytes = facts.id3v2Bytes;
    largestPictureBytes = facts.largestPictureBytes;
    bitRateKbps = facts.bitRateKbps;
    pictureCount = facts.pictureCount;
    kind = static_cast<std::uint8_t>(facts.kind);
    mpegVersion = static_cast<std::uint8_t>(facts.mpegVersion);
    layer = facts.layer;
    channelMode = static_cast<std::uint8_t>(facts.channelMode);
    bitRateMode = static_cast<std::uint8_t>(facts.bitRateMode);
    id3v2Version = facts.id3v2Version;
    flags = static_cast<std::uint8_t>((flags & ~kHasId3v1) | (facts.hasId3v1 ? kHasId3v1 : 0));
  }

  SongFacts Facts() const {
    SongFacts facts;
    facts.title = Title();
    facts.artist = Artist();
    facts.album = Album();
    facts.lengthMs = lengthMs;
    facts.sampleRate = sampleRate;
    facts.firstFrameOffset = firstFrameOffset;
    facts.id3v2Bytes = id3v2Bytes;
    facts.largestPictureBytes = largestPictureBytes;
    facts.bitRateKbps = bitRateKbps;
    facts.pictureCount = pictureCount;
    facts.kind = static_cast<AudioKind>(kind);
    facts.mpegVersion = static_cast<MpegVersion>(mpegVersion);
    facts.layer = layer;
    facts.channelMode = static_cast<ChannelMode>(channelMode);
    facts.bitRateMode = static_cast<BitRateMode>(bitRateMode);
    facts.id3v2Version = id3v2Version;
    facts.hasId3v1 = (flags & kHasId3v1) != 0;
    return facts;
  }

  // Whether the numbers read from a file are ones this program writes.
  bool InRange() const {
    return kind <= static_cast<std::uint8_t>(AudioKind::kUnreadable) &&
           mpegVersion <= static_cast<std::uint8_t>(MpegVersion::kMpeg25) && layer <= 3 &&
           channelMode <= static_cast<std::uint8_t>(ChannelMode::kMono) &&
           bitRateMode <= static_cast<std::uint8_t>(BitRateMode::kVariable) &&
           (flags & ~(kHasId3v1 | kHasLoudness)) == 0 && pathBytes > 0;
  }
};

SongCache::SongCache(std::size_t mostRecords)
    : arena_(std::make_unique<Arena>()), mostRecords_(mostRecords) {}
SongCache::~SongCache() = default;

namespace {

constexpr std::uint64_t kIndexBits = 0xFFFFFFFFull;

std::uint64_t PathHash(std::string_view path) { return std::hash<std::string_view>{}(path); }

}  // namespace

std::size_t SongCache::SlotOf(std::string_view path, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash & ~kIndexBits;
  std::size_t slot = hash & mask;
  for (std::uint64_t held = slots_[slot]; held != 0; held = slots_[slot]) {
    if ((held & ~kIndexBits) == tag && records_[(held & kIndexBits) - 1].Path() == path) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

std::optional<std::uint32_t> SongCache::IndexOf(std::string_view path) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint64_t held = slots_[SlotOf(path, PathHash(path))];
  if (held == 0) return std::nullopt;
  return static_cast<std::uint32_t>((held & kIndexBits) - 1);
}

void SongCache::Rehash(std::size_t slots) {
  slots_.assign(slots, 0);
  for (std::uint32_t i = 0; i < records_.size(); ++i) {
    const Record& record = records_[i];
    slots_[SlotOf(record.Path(), record.hash)] = (record.hash & ~kIndexBits) | (i + 1);
  }
}

void SongCache::AddRecord(Record record) {
  if ((records_.size() + 1) * 2 > slots_.size()) {
    Rehash(std::max<std::size_t>(1024, std::bit_ceil((records_.size() + 1) * 4)));
  }
  records_.push_back(record);
  slots_[SlotOf(record.Path(), record.hash)] = (record.hash & ~kIndexBits) | records_.size();
}

void SongCache::Clear() {
  arena_ = std::make_unique<Arena>();
  records_.clear();
  slots_.clear();
}

std::optional<CachedSong> SongCache::Find(const std::string& path, const FileStamp& stamp) const {
  std::shared_lock lock(mutex_);
  return FindHeld(path, stamp);
}

std::vector<std::optional<CachedSong>> SongCache::FindEach(
    std::span<const std::string> paths, std::span<const std::optional<FileStamp>> stamps) const {
  std::vector<std::optional<CachedSong>> found(paths.size());
  std::shared_lock lock(mutex_);
  for (std::size_t i = 0; i < paths.size() && i < stamps.size(); ++i) {
    if (stamps[i]) found[i] = FindHeld(paths[i], *stamps[i]);
  }
  return found;
}

std::optional<CachedSong> SongCache::FindHeld(const std::string& path,
                                              const FileStamp& stamp) const {
  // A list asks for its songs in the order they were saved in, mostly: the record after
  // the one this thread found last is tried first, which spares the index's cache misses.
  thread_local struct {
    const SongCache* cache = nullptr;
    std::uint32_t next = 0;
  } hint;
  std::optional<std::uint32_t> index;
  if (hint.cache == this && hint.next < records_.size() && records_[hint.next].Path() == path) {
    index = hint.next;
  } else {
    index = IndexOf(path);
  }
  if (!index) return std::nullopt;
  hint = {this, *index + 1};
  const Record& record = records_[*index];
  if (record.stamp != stamp) return std::nullopt;
  // Finds run side by side under the shared lock, and all of them store the same value.
  std::atomic_ref<std::uint32_t>(const_cast<std::uint32_t&>(record.lastUsed))
      .store(generation_, std::memory_order_relaxed);
  CachedSong song{record.Facts(), std::nullopt};
  if ((record.flags & kHasLoudness) != 0)
    song.loudness = Loudness{record.integratedLufs, record.peak};
  return song;
}

void SongCache::Put(const std::string& path, const FileStamp& stamp, const SongFacts& facts) {
  std::unique_lock lock(mutex_);
  PutHeld(path, stamp, facts);
}

void SongCache::PutEach(std::span<const NewSong> songs) {
  if (songs.empty()) return;
  std::unique_lock lock(mutex_);
  for (const NewSong& song : songs) PutHeld(*song.path, song.stamp, *song.facts);
}

void SongCache::PutHeld(const std::string& path, const FileStamp& stamp, const SongFacts& facts) {
  const auto index = IndexOf(path);
  // The loudness stays only where it was measured on the same file.
  Record record = index && records_[*index].stamp == stamp ? records_[*index] : Record{};
  record.text = arena_->Store(path, facts.title, facts.artist, facts.album);
  record.hash = PathHash(path);
  record.pathBytes = static_cast<std::uint32_t>(path.size());
  record.titleBytes = static_cast<std::uint32_t>(facts.title.size());
  record.artistBytes = static_cast<std::uint32_t>(facts.artist.size());
  record.albumBytes = static_cast<std::uint32_t>(facts.album.size());
  record.stamp = stamp;
  record.SetNumbers(facts);
  record.lastUsed = generation_;
  if (index) {
    records_[*index] = record;
  } else {
    AddRecord(record);
  }
  changed_ = true;
}

bool SongCache::PutLoudness(const std::string& path, const FileStamp& stamp,
                            const Loudness& loudness) {
  std::unique_lock lock(mutex_);
  const auto index = IndexOf(path);
  if (!index || records_[*index].stamp != stamp) return false;
  Record& record = records_[*index];
  record.integratedLufs = loudness.integratedLufs;
  record.peak = loudness.peak;
  record.flags |= kHasLoudness;
  record.lastUsed = generation_;
  changed_ = true;
  return true;
}

std::size_t SongCache::Count() const {
  std::shared_lock lock(mutex_);
  return records_.size();
}

bool SongCache::HasChanges() const {
  std::shared_lock lock(mutex_);
  return changed_;
}

SongCache::LoadOutcome SongCache::Load(const std::string& path) {
  std::unique_lock lock(mutex_);
  Clear();
  changed_ = false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    std::error_code error;
    return std::filesystem::exists(path, error) ? LoadOutcome::kRebuilt : LoadOutcome::kMissing;
  }
  const auto bytes = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
  auto file = std::make_unique_for_overwrite<char[]>(bytes);
  in.seekg(0);
  in.read(file.get(), static_cast<std::streamsize>(bytes));
  if (!in || !Parse(std::move(file), bytes)) {
    Clear();
    changed_ = true;
    return LoadOutcome::kRebuilt;
  }
  return LoadOutcome::kLoaded;
}

bool SongCache::Parse(std::unique_ptr<char[]> held, std::size_t bytes) {
  const std::string_view file(held.get(), bytes);
  if (file.size() < kHeaderBytes ||
      file.substr(0, sizeof kMagic) != std::string_view(kMagic, sizeof kMagic)) {
    return false;
  }
  Reader header(file.substr(sizeof kMagic, kHeaderBytes - sizeof kMagic));
  std::uint64_t version = 0, generation = 0, count = 0, payloadBytes = 0, checksum = 0;
  header.Get<4>(version);
  header.Get<4>(generation);
  header.Get<8>(count);
  header.Get<8>(payloadBytes);
  header.Get<8>(checksum);
  const std::string_view payload = file.substr(kHeaderBytes);
  if (version != kFormatVersion || payloadBytes != payload.size() ||
      Checksum(payload) != checksum) {
    return false;
  }
  generation_ = static_cast<std::uint32_t>(generation) + 1;
  // Room for the records a payload of this size can hold at most, whatever the count says.
  const std::size_t records =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, payload.size() / kLeastRecordBytes));
  records_.reserve(records);
  Rehash(std::max<std::size_t>(1024, std::bit_ceil(records * 2 + 2)));
  Reader in(payload);
  for (std::uint64_t i = 0; i < count; ++i) {
    Record record;
    bool ok =
        in.Get<4>(record.pathBytes) && in.Get<4>(record.titleBytes) &&
        in.Get<4>(record.artistBytes) && in.Get<4>(record.albumBytes) &&
        in.Get<8>(record.stamp.size) && in.Get<8>(record.stamp.modifiedNs) &&
        in.Get<4>(record.lengthMs) && in.Get<4>(record.sampleRate) &&
        in.Get<4>(record.firstFrameOffset) && in.Get<4>(record.id3v2Bytes) &&
        in.Get<4>(record.largestPictureBytes) && in.Get<2>(record.bitRateKbps) &&
        in.Get<2>(record.pictureCount) && in.Get<1>(record.kind) && in.Get<1>(record.mpegVersion) &&
        in.Get<1>(record.layer) && in.Get<1>(record.channelMode) && in.Get<1>(record.bitRateMode) &&
        in.Get<1>(record.id3v2Version) && in.Get<1>(record.flags) && in.Get<4>(record.lastUsed);
    if (ok && (record.flags & kHasLoudness) != 0) {
      ok = in.GetDouble(record.integratedLufs) && in.GetDouble(record.peak);
    }
    std::string_view path, title, artist, album;
    ok = ok && record.InRange() && in.GetText(record.pathBytes, path) &&
         in.GetText(record.titleBytes, title) && in.GetText(record.artistBytes, artist) &&
         in.GetText(record.albumBytes, album);
    if (!ok) return false;
    // The texts stay where they are, in the file's bytes that the arena keeps.
    record.text = path.data();
    record.hash = PathHash(path);
    const std::size_t slot = SlotOf(path, record.hash);
    if (slots_[slot] != 0) return false;
    records_.push_back(record);
    slots_[slot] = (record.hash & ~kIndexBits) | records_.size();
  }
  if (!in.AtEnd()) return false;
  arena_->Adopt(std::move(held));
  return true;
}

void SongCache::KeepMostRecent() {
  if (records_.size() <= mostRecords_) return;
  std::vector<Record> kept = records_;
  std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(mostRecords_),
                   kept.end(),
                   [](const Record& a, const Record& b) { return a.lastUsed > b.lastUsed; });
  kept.resize(mostRecords_);
  records_ = std::move(kept);
  Rehash(slots_.size());
}

std::string SongCache::Serialize() const {
  std::string payload;
  Writer out(payload);
  for (const Record& r : records_) {
    out.Put(r.pathBytes, 4);
    out.Put(r.titleBytes, 4);
    out.Put(r.artistBytes, 4);
    out.Put(r.albumBytes, 4);
    out.Put(static_cast<std::uint64_t>(r.stamp.size), 8);
    out.Put(static_cast<std::uint64_t>(r.stamp.modifiedNs), 8);
    out.Put(r.lengthMs, 4);
    out.Put(r.sampleRate, 4);
    out.Put(r.firstFrameOffset, 4);
    out.Put(r.id3v2Bytes, 4);
    out.Put(r.largestPictureBytes, 4);
    out.Put(r.bitRateKbps, 2);
    out.Put(r.pictureCount, 2);
    for (std::uint8_t small :
         {r.kind, r.mpegVersion, r.layer, r.channelMode, r.bitRateMode, r.id3v2Version, r.flags}) {
      out.Put(small, 1);
    }
    out.Put(r.lastUsed, 4);
    if ((r.flags & kHasLoudness) != 0) {
      out.PutDouble(r.integratedLufs);
      out.PutDouble(r.peak);
    }
    out.PutText(r.Path());
    out.PutText(r.Title());
    out.PutText(r.Artist());
    out.PutText(r.Album());
  }
  std::string file(kMagic, sizeof kMagic);
  Writer header(file);
  header.Put(kFormatVersion, 4);
  header.Put(generation_, 4);
  header.Put(records_.size(), 8);
  header.Put(payload.size(), 8);
  header.Put(Checksum(payload), 8);
  file += payload;
  return file;
}

void SongCache::MergeFrom(const std::string& path) {
  SongCache saved;
  if (saved.Load(path) != LoadOutcome::kLoaded) return;
  std::unique_lock lock(mutex_);
  for (const Record& record : saved.records_) {
    const auto index = IndexOf(record.Path());
    if (!index) {
      Record copy = record;
      copy.text = arena_->Store(record.Path(), record.Title(), record.Artist(), record.Album());
      AddRecord(copy);
      changed_ = true;
      continue;
    }
    Record& own = records_[*index];
    if (own.stamp == record.stamp && (own.flags & kHasLoudness) == 0 &&
        (record.flags & kHasLoudness) != 0) {
      own.integratedLufs = record.integratedLufs;
      own.peak = record.peak;
      own.flags |= kHasLoudness;
      changed_ = true;
    }
  }
}

void SongCache::Save(const std::string& path) {
  std::unique_lock lock(mutex_);
  KeepMostRecent();
  const std::string file = Serialize();
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  WriteFileAtomically(path, [&file](ChunkedWriter& writer) { writer.Put(file); });
  changed_ = false;
}

}  // namespace tunelot
