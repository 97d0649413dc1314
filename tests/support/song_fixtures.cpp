#include "support/song_fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <sstream>

namespace tunelot::testing {
namespace {

std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string SoxSignal(const SongRecipe& recipe) {
  const std::string length = Number(recipe.seconds);
  switch (recipe.signal) {
    case SongRecipe::Signal::kTone:
      return "synth " + length + " sine " + Number(recipe.toneHz) +
             (recipe.mode == SongRecipe::Mode::kMono
                  ? ""
                  : " sine " + Number(recipe.toneHz * recipe.rightToneRatio));
    case SongRecipe::Signal::kNoise:
      return "synth " + length + " whitenoise";
    case SongRecipe::Signal::kPinkNoise:
      return "synth " + length + " pinknoise";
    case SongRecipe::Signal::kSilence:
      return "trim 0 " + length;
  }
  return {};
}

// The signal as 16-bit WAV on standard output; sox's dither is off and its noise repeatable,
// so that the same recipe makes the same file.
std::string SoxCommand(const SongRecipe& recipe) {
  const int channels = recipe.mode == SongRecipe::Mode::kMono ? 1 : 2;
  std::string command = "sox -D -R -r " + std::to_string(recipe.sampleRate) + " -c " +
                        std::to_string(channels) + " -n -b 16 -t wav - " + SoxSignal(recipe);
  if (recipe.signal != SongRecipe::Signal::kSilence) {
    command += " gain -n " + Number(recipe.peakDb);
  }
  return command;
}

std::string LameTagOptions(const SongRecipe& recipe) {
  if (!recipe.id3v2 && !recipe.id3v1) return {};
  std::string options = " --tt " + ShellQuoted(recipe.title) + " --ta " +
                        ShellQuoted(recipe.artist) + " --tl " + ShellQuoted(recipe.album);
  if (recipe.id3v2 && recipe.id3v1) options += " --add-id3v2";
  if (recipe.id3v2 && !recipe.id3v1) options += " --id3v2-only";
  if (!recipe.id3v2) options += " --id3v1-only";
  if (!recipe.picturePath.empty()) options += " --ti " + ShellQuoted(recipe.picturePath);
  return options;
}

std::string LameCommand(const std::string& path, const SongRecipe& recipe) {
  static constexpr std::array<const char*, 3> kModes = {"s", "j", "m"};
  std::string command = "lame --quiet --noreplaygain -m ";
  command += kModes[static_cast<int>(recipe.mode)];
  // Without this lame picks a lower rate for low bit rates.
  command += " --resample " + Number(recipe.sampleRate / 1000.0);
  command += recipe.vbrQuality ? " -V " + std::to_string(*recipe.vbrQuality)
                               : " -b " + std::to_string(recipe.bitRateKbps);
  if (recipe.crc) command += " -p";
  if (!recipe.infoFrame) command += " -t";
  command += LameTagOptions(recipe);
  return command + " - " + ShellQuoted(path);
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::optional<std::string> CommandOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string output;
  std::array<char, 4096> buffer;
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    output.append(buffer.data(), n);
  }
  if (ExitStatus(pclose(pipe)) != 0) return std::nullopt;
  return output;
}

bool MakeSong(const std::string& path, const SongRecipe& recipe) {
  const std::string command =
      "set -o pipefail; " + SoxCommand(recipe) + " | " + LameCommand(path, recipe);
  if (CommandOutput("bash -c " + ShellQuoted(command) + " 2>&1")) return true;
  ADD_FAILURE() << "could not make a song: " << command;
  return false;
}

std::string DecodeErrors(const std::string& path) {
  const auto output = CommandOutput("mpg123 -t " + ShellQuoted(path) + " 2>&1");
  if (!output) return "mpg123 failed";
  std::istringstream lines(*output);
  std::string complaints;
  for (std::string line; std::getline(lines, line);) {
    for (const char* word : {"Note:", "Warning", "rror", "Illegal", "resync"}) {
      if (line.find(word) != std::string::npos) {
        complaints += line + "\n";
        break;
      }
    }
  }
  return complaints;
}

}  // namespace tunelot::testing
