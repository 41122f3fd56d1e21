/*
 * Computes the position of a damped spring at a given time in closed form, without stepping
 * through a simulation. settlingTime() estimates the end from the decay envelope and then checks
 * the estimate with progress().
 */
#include "SpringCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double SpringCurve::progress(double seconds, double response, double damping)
{
    if (seconds <= 0)
        return 0;
    if (response <= 0)
        return 1;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::clamp(damping, 0.0, 1.0);
    // The general formula divides by omegaD, which is 0 at critical damping, so that case uses its
    // own form.
    if (zeta >= 1.0)
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    const double decay = zeta * omega;
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return 1
        - std::exp(-decay * seconds)
        * (std::cos(omegaD * seconds) + decay / omegaD * std::sin(omegaD * seconds));
}

double SpringCurve::settlingTime(double response, double damping, double tolerance)
{
    if (response <= 0)
        return 0;
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::max(0.05, std::clamp(damping, 0.0, 1.0));
    const double decay = zeta * omega;
    // Below critical damping the swing's envelope starts at 1 / sqrt(1 - zeta²).
    const double amplitude = zeta < 1.0 ? 1.0 / std::sqrt(1.0 - zeta * zeta) : 1.0;
    // Solves amplitude * exp(-decay * t) = tolerance for t. Response 0.5, damping 1 and tolerance
    // 0.001 give about 0.55 s here, which the loop below moves on to about 0.74 s.
    double t = std::log(amplitude / tolerance) / decay;
    // The critically damped curve lags its envelope; step on until it is within reach.
    while (std::abs(1.0 - progress(t, response, damping)) > tolerance)
        t += 0.005;
    return t;
}
