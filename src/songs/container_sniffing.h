#pragma once

#include <optional>
#include <span>

#include "songs/song_facts.h"

namespace tunelot {

// The container or stream that `bytes`, a song's bytes after its ID3v2 tags, start with,
// where it is one that players name apart from MPEG audio: MP4 (an "ftyp" box), AAC in
// ADTS frames, RIFF WAVE, ASF (WMA), Ogg or FLAC. Nothing for MPEG audio or anything else.
std::optional<AudioKind> SniffContainer(std::span<const unsigned char> bytes);

}  // namespace tunelot
