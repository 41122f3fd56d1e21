/*
 * Evaluates the closed formula of a damped oscillation and cuts it off at the settling time, where
 * the remaining error is about a thousandth.
 */
#include "Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double settledWithin = 0.001;

double rawProgress(const Spring& spring, double t)
{
    const double omega = 2 * std::numbers::pi / std::max(spring.response, 1e-6);
    const double zeta = std::clamp(spring.dampingFraction, 0.0, 1.0);
    // Critical damping needs its own formula, because damped would be 0 below and is a divisor
    // there.
    if (zeta >= 1.0)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    return 1
        - std::exp(-zeta * omega * t)
        * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

} // namespace

double Spring::progress(double seconds) const
{
    if (seconds <= 0)
        return 0;
    if (seconds >= settlingDuration())
        return 1;
    return rawProgress(*this, seconds);
}

double Spring::settlingDuration() const
{
    const double omega = 2 * std::numbers::pi / std::max(response, 1e-6);
    // The floor of 0.01 keeps the divisor zeta * omega above zero: with response 0.3, a damping
    // fraction of 0 settles after about 33 seconds.
    const double zeta = std::clamp(dampingFraction, 0.01, 1.0);
    if (zeta < 1.0) {
        // The oscillation stays inside the envelope e^(-ζωt) / √(1 − ζ²).
        return std::log(1 / (settledWithin * std::sqrt(1 - zeta * zeta))) / (zeta * omega);
    }
    // Critically damped: e^(-ωt)(1 + ωt) falls monotonically; step along it.
    double t = 0;
    const double step = response / 500;
    while (std::exp(-omega * t) * (1 + omega * t) > settledWithin)
        t += step;
    return t;
}
