/*
 * Makes test PCM (a sine tone as interleaved 8- or 16-bit bytes, or seeded 24-bit noise) and
 * measures sound that came back. StereoChannel takes one channel of interleaved 16-bit samples out
 * as doubles for MeasureTone. MeasureTone finds the frequency from rising zero crossings, then
 * takes the amplitude and the residual of a fitted sine over the whole periods between the first
 * and last crossing.
 */
#include "tests/media_fixtures/sound_signals.h"

#include <cmath>
#include <numbers>

std::vector<uint8_t> MakeSinePcm(int bits, int channels, int rate, int frames, double hz,
                                 double amplitude) {
  std::vector<uint8_t> pcm;
  pcm.reserve(static_cast<size_t>(frames) * channels * bits / 8);
  for (int i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        // 8-bit samples are unsigned around 128, with the 16-bit amplitude scaled by 1/256; e.g. s
        // = 8000 gives lround(31.25) = 31, byte 159.
        pcm.push_back(static_cast<uint8_t>(128 + std::lround(s / 256.0)));
      } else {
        // Going through int16_t keeps the two's-complement bits of negative values; e.g. -1
        // becomes 0xFFFF, written low byte first as FF FF.
        const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(std::lround(s)));
        pcm.push_back(static_cast<uint8_t>(v & 0xFF));
        pcm.push_back(static_cast<uint8_t>(v >> 8));
      }
    }
  }
  return pcm;
}

std::vector<uint8_t> MakeFaintNoisePcm24(int samples, int peak, uint32_t seed) {
  std::vector<uint8_t> pcm;
  pcm.reserve(static_cast<size_t>(samples) * 3);
  uint32_t x = seed;
  for (int i = 0; i < samples; ++i) {
    // Linear congruential step, so the same seed always yields the same noise.
    x = x * 1664525u + 1013904223u;
    // Maps the generator's upper 24 bits onto -peak..peak; e.g. peak 3 gives remainders 0..6,
    // which become -3..3.
    const int32_t v = static_cast<int32_t>((x >> 8) % static_cast<uint32_t>(2 * peak + 1)) - peak;
    // The three low bytes of the two's-complement value, little-endian, so -1 is written as FF FF
    // FF.
    for (int b = 0; b < 3; ++b) pcm.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  return pcm;
}

std::vector<double> StereoChannel(const std::vector<int16_t>& stereo, int channel) {
  std::vector<double> out;
  out.reserve(stereo.size() / 2);
  // Stride 2 from the channel index, so the input is taken as exactly two interleaved channels.
  for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

ToneMeasure MeasureTone(const std::vector<double>& s, int rate) {
  // Rising zero crossings, placed between samples by linear interpolation.
  std::vector<double> crossings;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0)
      crossings.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
  ToneMeasure m = {0, 0, 0};
  // Fewer than two crossings span no whole period, so every measure stays 0.
  if (crossings.size() < 2) return m;
  const double periods = static_cast<double>(crossings.size() - 1);
  // E.g. 11 crossings spread over 100 samples at 44,100 Hz give 10 periods, so 4,410 Hz.
  m.frequency = periods * rate / (crossings.back() - crossings.front());
  double sum = 0;
  const size_t first = static_cast<size_t>(std::ceil(crossings.front()));
  const size_t last = static_cast<size_t>(std::floor(crossings.back()));
  // Only samples inside whole periods are summed; for a sine, sqrt(2 x mean square) is its peak.
  for (size_t i = first; i <= last; ++i) sum += s[i] * s[i];
  const double count = static_cast<double>(last - first + 1);
  m.amplitude = std::sqrt(2.0 * sum / count);
  // Least-squares fit of a sine at the measured frequency over the same whole periods.
  const double w = 2.0 * std::numbers::pi * m.frequency / rate;
  double a = 0, b = 0;
  for (size_t i = first; i <= last; ++i) {
    a += s[i] * std::sin(w * static_cast<double>(i));
    b += s[i] * std::cos(w * static_cast<double>(i));
  }
  // Over whole periods sin² and cos² average 1/2, so scaling by 2/count turns the sums into the
  // sine and cosine coefficients.
  a *= 2.0 / count;
  b *= 2.0 / count;
  double residual = 0;
  for (size_t i = first; i <= last; ++i) {
    const double e =
        s[i] - a * std::sin(w * static_cast<double>(i)) - b * std::cos(w * static_cast<double>(i));
    residual += e * e;
  }
  // A silent signal has zero amplitude; its distortion is reported as 0 rather than being divided
  // by zero.
  m.distortion = m.amplitude > 0 ? std::sqrt(residual / count) / m.amplitude : 0;
  return m;
}
