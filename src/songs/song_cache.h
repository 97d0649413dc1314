#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "songs/file_stamp.h"
#include "songs/song_facts.h"

namespace tunelot {

// A song's loudness as the loudness measurement gives it.
struct Loudness {
  double integratedLufs = 0;
  double peak = 0;  // the highest sample, 1.0 being full scale

  bool operator==(const Loudness&) const = default;
};

struct CachedSong {
  SongFacts facts;
  std::optional<Loudness> loudness;
};

// The facts (and loudness, once measured) of songs read before, so that a song is read once
// as long as it stays as it was: a record holds for a path only while the file's stamp
// (size and time of its last change) is the one it was read with.
//
// The records live in one file whose place the caller chooses (the user's cache folder).
// Format, all numbers little-endian: the magic "TLSONGS\x1A", the format version (u32, 1),
// the generation (u32: saves so far), the number of records (u64), the payload's bytes
// (u64) and its checksum (u64), then the payload: for each record the byte counts of its
// path, title, artist and album (u32 each), the stamp (i64 size, i64 nanoseconds), the
// numbers of its facts, the generation it was last used in (u32), its loudness (two f64)
// where a flag says it has one, then the four texts. A file that is not this format, of
// another version, cut short, with a wrong checksum or a record out of range is not read
// at all: the cache starts empty and is written anew.
//
// Find, Put and PutLoudness may be called from several threads at once.
class SongCache {
 public:
  // More records than this keep only those used most recently when saved.
  static constexpr std::size_t kMostRecords = 500'000;

  enum class LoadOutcome { kLoaded, kMissing, kRebuilt };

  explicit SongCache(std::size_t mostRecords = kMostRecords);
  ~SongCache();
  SongCache(const SongCache&) = delete;
  SongCache& operator=(const SongCache&) = delete;

  // Replaces the records with those of the file at `path`. kMissing where there is no
  // file; kRebuilt where there is one that cannot be trusted, which leaves the cache empty.
  LoadOutcome Load(const std::string& path);
  // Writes the records to `path` whole or not at all, creating its folders. Throws IoError.
  void Save(const std::string& path);
  // Takes from the cache file at `path` what this cache lacks, so that a save keeps what
  // another window saved there since: the records of paths it does not know, and the
  // loudness of a file as it holds it. Its own records win otherwise. A file that cannot
  // be trusted adds nothing.
  void MergeFrom(const std::string& path);

  std::optional<CachedSong> Find(const std::string& path, const FileStamp& stamp) const;
  // Find for each path with its stamp, under one lock: a reading of many songs takes it
  // once a batch rather than once a song. A path without a stamp is not looked up.
  std::vector<std::optional<CachedSong>> FindEach(
      std::span<const std::string> paths, std::span<const std::optional<FileStamp>> stamps) const;
  // Records the facts of the file at `path` as it was with `stamp`. A loudness measured
  // for the same stamp stays; one measured for an older one goes.
  void Put(const std::string& path, const FileStamp& stamp, const SongFacts& facts);
  // Put of songs one after the other, under one lock, so that their records lie side by
  // side, as the songs will be asked for next time.
  struct NewSong {
    const std::string* path;
    FileStamp stamp;
    const SongFacts* facts;
  };
  void PutEach(std::span<const NewSong> songs);
  // Adds the loudness to the record of `path` with `stamp`; false (nothing kept) where
  // there is no such record, since a record always holds the facts.
  bool PutLoudness(const std::string& path, const FileStamp& stamp, const Loudness& loudness);

  std::size_t Count() const;
  // Whether anything was put since the last load or save.
  bool HasChanges() const;

 private:
  struct Record;
  class Arena;

  std::size_t SlotOf(std::string_view path, std::uint64_t hash) const;
  std::optional<std::uint32_t> IndexOf(std::string_view path) const;
  std::optional<CachedSong> FindHeld(const std::string& path, const FileStamp& stamp) const;
  void PutHeld(const std::string& path, const FileStamp& stamp, const SongFacts& facts);
  void AddRecord(Record record);
  void Rehash(std::size_t slots);
  void Clear();
  bool Parse(std::unique_ptr<char[]> file, std::size_t bytes);
  std::string Serialize() const;
  void KeepMostRecent();

  mutable std::shared_mutex mutex_;
  std::unique_ptr<Arena> arena_;
  std::vector<Record> records_;
  // Open addressing: 0 for free, else the upper half of the path's hash and the record's
  // index + 1, so that most probes need not look at the record.
  std::vector<std::uint64_t> slots_;
  std::size_t mostRecords_;
  std::uint32_t generation_ = 1;
  bool changed_ = false;
};

}  // namespace tunelot
