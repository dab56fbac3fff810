#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// Measuring tools for the signal tests: the steady-state gain of a process at one frequency
// (a stepped sine sweep is a loop over these), and the decay time of an impulse response.
namespace quav::test
{
inline constexpr double kTestTwoPi = 6.283185307179586476925286766559;

inline double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1.0e-12));
}

// Feeds a sine of `hertz` through `process` (float → float, one sample per call), lets it
// settle, then measures the output's amplitude at that frequency by correlating over a
// whole number of periods. Returns output amplitude ÷ input amplitude.
template <typename Process>
double measureGain (Process&& process, double hertz, double rate, double amplitude = 0.5, double settleSeconds = 0.5,
                    double measureSeconds = 0.25)
{
    const double periodSamples = rate / hertz;
    const auto settle = static_cast<long> (settleSeconds * rate);
    const double periods = std::max (1.0, std::round (measureSeconds * rate / periodSamples));
    const auto measure = static_cast<long> (std::round (periods * periodSamples));
    double sumSin = 0.0, sumCos = 0.0;
    for (long n = 0; n < settle + measure; ++n)
    {
        const double phase = kTestTwoPi * hertz * static_cast<double> (n) / rate;
        const float y = process (static_cast<float> (amplitude * std::sin (phase)));
        if (n >= settle)
        {
            sumSin += y * std::sin (phase);
            sumCos += y * std::cos (phase);
        }
    }
    const double a = 2.0 * sumSin / static_cast<double> (measure);
    const double b = 2.0 * sumCos / static_cast<double> (measure);
    return std::sqrt (a * a + b * b) / amplitude;
}

// The time a response takes to fall by 60 dB, from the slope of its backward-integrated
// energy (Schroeder) between −5 dB and −35 dB. Returns −1 when the energy never falls that far.
inline double decayTimeSeconds (const std::vector<float>& response, double rate)
{
    std::vector<double> tail (response.size() + 1, 0.0);
    for (size_t i = response.size(); i-- > 0;)
        tail[i] = tail[i + 1] + static_cast<double> (response[i]) * response[i];
    if (tail[0] <= 0.0)
        return -1.0;
    long at5 = -1, at35 = -1;
    for (size_t i = 0; i < response.size(); ++i)
    {
        const double db = 10.0 * std::log10 (std::max (tail[i] / tail[0], 1.0e-30));
        if (at5 < 0 && db <= -5.0)
            at5 = static_cast<long> (i);
        if (at35 < 0 && db <= -35.0)
        {
            at35 = static_cast<long> (i);
            break;
        }
    }
    if (at5 < 0 || at35 < 0)
        return -1.0;
    return 2.0 * static_cast<double> (at35 - at5) / rate;
}
} // namespace quav::test
