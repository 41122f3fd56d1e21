#pragma once

// The progress of a damped spring released from 0 towards 1, for animations that should feel
// like the platform's springs. `response` is the period of the undamped spring in seconds,
// `damping` the damping fraction (1 = critically damped, below 1 overshoots slightly).
namespace SpringCurve {

double progress(double seconds, double response, double damping);
// The time after which the spring stays within `tolerance` of its target.
double settlingTime(double response, double damping, double tolerance = 0.001);

} // namespace SpringCurve
