#pragma once

#include <QString>

#include <vector>

namespace artgen {

constexpr int kSampleRate = 44100;

struct Sound {
    QString relativePath;
    std::vector<float> samples; // normalised, faded, ready to write
};

// The ten game sounds, synthesised and brought to one loudness.
std::vector<Sound> makeSounds();

} // namespace artgen
