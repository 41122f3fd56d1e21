#pragma once

// A critically or under-damped spring from 0 to 1, described the way the board's animations
// are tuned: its response (the period of the undamped oscillation, in seconds) and its damping
// fraction (1 settles without overshoot, less bounces). Pure, so tests and any driver (a
// QVariantAnimation, a timer) get the same curve.
struct Spring {
    double response = 0.3;
    double dampingFraction = 1.0;

    // Where the spring stands `seconds` after it was released from 0 towards 1; 0 at or before
    // the start, and exactly 1 once it has settled.
    double progress(double seconds) const;
    // The time after which the spring stays within a thousandth of its target.
    double settlingDuration() const;

    bool operator==(const Spring&) const = default;
};
