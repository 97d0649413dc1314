#include "song_library.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "bench_data.h"
#include "process_run.h"
#include "song_names.h"

namespace tunelot::bench {
namespace {

using Bytes = std::vector<unsigned char>;

constexpr std::size_t kAudioKinds = 8;
constexpr std::size_t kCoverBytes = 20'000;
constexpr std::size_t kPadding = 1024;

// The lame options of each kind of audio.
constexpr std::array<const char*, kAudioKinds> kLameOptions = {
    "-m j -b 128 --resample 44.1", "-m j -V 2 --resample 44.1",  "-m s -b 192 --resample 48",
    "-m j -b 256 --resample 44.1", "-m m -b 96 --resample 44.1", "-m j -V 5 --resample 44.1",
    "-m j -b 160 --resample 32",   "-m s -b 320 --resample 44.1"};
constexpr std::array<int, kAudioKinds> kRates = {44100, 44100, 48000, 44100,
                                                 44100, 44100, 32000, 44100};

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes MakeAudio(const std::string& folder, std::size_t kind) {
  const std::string path = folder + "/audio" + std::to_string(kind) + ".mp3";
  const int channels = kind == 4 ? 1 : 2;
  const std::string command = "set -o pipefail; sox -D -R -r " + std::to_string(kRates[kind]) +
                              " -c " + std::to_string(channels) +
                              " -n -b 16 -t wav - synth 1 pinknoise gain -n -3 | lame --quiet "
                              "--noreplaygain " +
                              kLameOptions[kind] + " - '" + path + "'";
  RunProcess({"bash", "-c", command});
  return ReadAll(path);
}

void AppendSize(Bytes& out, std::size_t size, bool synchsafe) {
  const int shift = synchsafe ? 7 : 8;
  const std::size_t mask = synchsafe ? 0x7F : 0xFF;
  for (int i = 3; i >= 0; --i)
    out.push_back(static_cast<unsigned char>(size >> (shift * i) & mask));
}

// UTF-16 of the Latin-1 and ASCII texts used here, little-endian with a byte order mark.
Bytes Utf16(const std::string& utf8) {
  Bytes out = {0xFF, 0xFE};
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    unsigned point = static_cast<unsigned char>(utf8[i]);
    if (point >= 0xC0 && i + 1 < utf8.size()) {
      point = (point & 0x1F) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
    }
    out.push_back(static_cast<unsigned char>(point & 0xFF));
    out.push_back(static_cast<unsigned char>(point >> 8));
  }
  return out;
}

void AppendFrame(Bytes& tag, const char* id, const Bytes& content, bool v24) {
  tag.insert(tag.end(), id, id + 4);
  AppendSize(tag, content.size(), v24);
  tag.push_back(0);
  tag.push_back(0);
  tag.insert(tag.end(), content.begin(), content.end());
}

void AppendText(Bytes& tag, const char* id, const std::string& text, bool v24) {
  Bytes content = {static_cast<unsigned char>(v24 ? 3 : 1)};
  const Bytes encoded = v24 ? Bytes(text.begin(), text.end()) : Utf16(text);
  content.insert(content.end(), encoded.begin(), encoded.end());
  AppendFrame(tag, id, content, v24);
}

Bytes Cover() {
  // Latin-1 texts, the MIME type, a front cover without description, then a JPEG start.
  const std::string start = std::string(1, '\0') + "image/jpeg" + std::string(1, '\0') + "\x03" +
                            std::string(1, '\0') + "\xFF\xD8\xFF\xE0";
  Bytes content(start.begin(), start.end());
  content.reserve(kCoverBytes);
  for (std::size_t i = 0; content.size() < kCoverBytes; ++i) {
    content.push_back(static_cast<unsigned char>(i * 131 + (i >> 7)));
  }
  return content;
}

Bytes Tag(std::size_t index, const Bytes& cover) {
  const bool v24 = index % 2 == 1;
  const std::size_t album = index / kSongsPerFolder;
  Bytes frames;
  AppendText(frames, "TIT2", "Song " + std::to_string(index) + " Café Été", v24);
  AppendText(frames, "TPE1", "Artist " + std::to_string(album / 100) + " Über", v24);
  AppendText(frames, "TALB", "Album " + std::to_string(album) + " Blue Sky", v24);
  AppendText(frames, "TRCK", std::to_string(index % kSongsPerFolder + 1), v24);
  AppendText(frames, "TCON", "Rock", v24);
  if (index % 4 == 0) AppendFrame(frames, "APIC", cover, v24);
  frames.insert(frames.end(), kPadding, 0);
  Bytes tag = {'I', 'D', '3', static_cast<unsigned char>(v24 ? 4 : 3), 0, 0};
  AppendSize(tag, frames.size(), true);
  tag.insert(tag.end(), frames.begin(), frames.end());
  return tag;
}

Bytes Id3v1(std::size_t index) {
  Bytes tag(128, 0);
  const std::string title = "Song " + std::to_string(index);
  tag[0] = 'T';
  tag[1] = 'A';
  tag[2] = 'G';
  std::copy(title.begin(), title.end(), tag.begin() + 3);
  tag[127] = 17;
  return tag;
}

void WriteSong(const std::string& path, const Bytes& tag, const Bytes& audio, const Bytes* id3v1) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(tag.data()), static_cast<std::streamsize>(tag.size()));
  out.write(reinterpret_cast<const char*>(audio.data()),
            static_cast<std::streamsize>(audio.size()));
  if (id3v1 != nullptr) out.write(reinterpret_cast<const char*>(id3v1->data()), 128);
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

SongLibrary::SongLibrary(const std::string& folder) {
  std::vector<Bytes> audio;
  for (std::size_t kind = 0; kind < kAudioKinds; ++kind) audio.push_back(MakeAudio(folder, kind));
  const Bytes cover = Cover();
  const std::string root = folder + "/Music";
  for (std::size_t i = 0; i < kLibrarySongs; ++i) {
    if (i % kSongsPerFolder == 0)
      std::filesystem::create_directories(AlbumPath(root, i / kSongsPerFolder));
    paths_.push_back(SongPath(root, i));
    const Bytes v1 = Id3v1(i);
    WriteSong(paths_.back(), Tag(i, cover), audio[i % kAudioKinds], i % 5 == 0 ? &v1 : nullptr);
  }
}

const SongLibrary& Library(const BenchData& data) {
  static std::once_flag made;
  static std::unique_ptr<SongLibrary> library;
  std::call_once(made, [&data] { library = std::make_unique<SongLibrary>(data.Folder("songs")); });
  return *library;
}

}  // namespace tunelot::bench
