#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Measuring tools for the signal tests: the steady-state gain of a process at one frequency
// (a stepped sine sweep is a loop over these), the decay time of an impulse response, and
// the pitch of a ringing tone.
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

// The frequency between lowHz and highHz where the Hann-windowed spectrum of
// signal[from, to) peaks, found to a hundredth of a cent: the pitch of the strongest
// partial in that range. A decaying ring keeps its peak at its own frequency, because
// window and decay together are one real envelope.
inline double peakFrequency (const std::vector<float>& signal, size_t from, size_t to, double rate, double lowHz,
                             double highHz)
{
    to = std::min (to, signal.size());
    const size_t n = to > from ? to - from : 0;
    if (n < 2)
        return 0.0;
    std::vector<double> windowed (n);
    for (size_t i = 0; i < n; ++i)
        windowed[i] = signal[from + i] * (0.5 - 0.5 * std::cos (kTestTwoPi * static_cast<double> (i) / static_cast<double> (n - 1)));

    const auto magnitude = [&] (double hertz) {
        const std::complex<double> turn = std::polar (1.0, -kTestTwoPi * hertz / rate);
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (const double value : windowed)
        {
            sum += value * phasor;
            phasor *= turn;
        }
        return std::abs (sum);
    };
    const auto atCents = [lowHz] (double cents) { return lowHz * std::exp2 (cents / 1200.0); };

    const double span = 1200.0 * std::log2 (highHz / lowHz);
    double best = 0.0, bestMagnitude = -1.0;
    const auto search = [&] (double first, double last, double step) {
        for (double c = first; c <= last + 1.0e-9; c += step)
            if (const double m = magnitude (atCents (c)); m > bestMagnitude)
            {
                bestMagnitude = m;
                best = c;
            }
    };
    search (0.0, span, 1.0);
    for (const double step : { 0.1, 0.01 })
    {
        const double centre = best;
        search (centre - 10.0 * step, centre + 10.0 * step, step);
    }
    return atCents (best);
}

// How far `hertz` lies above `reference`, in cents.
inline double centsBetween (double hertz, double reference)
{
    return 1200.0 * std::log2 (hertz / reference);
}
} // namespace quav::test
