#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "loudness/loudness_measurement.h"

namespace tunelot {

// The threads a measuring of `count` songs uses: one for each of the machine's cores, at most
// eight, and no more than there are songs. Decoding keeps a core busy, so even a short list
// is worth spreading.
std::size_t MeasuringThreads(std::size_t count);

// Measures the loudness of each song on `threads` threads, each with a meter of its own.
// Songs are handed out one at a time, so that a thread with long songs does not hold the
// others up. `measured`, where given, counts the songs done, for a progress display on
// another thread. A stop request ends the measuring once the songs in hand are done; the
// songs not reached have no result.
std::vector<std::optional<LoudnessMeasurement>> MeasureList(
    const std::vector<const std::string*>& paths, std::size_t threads,
    std::atomic<std::size_t>* measured = nullptr, std::stop_token stop = {});

}  // namespace tunelot
