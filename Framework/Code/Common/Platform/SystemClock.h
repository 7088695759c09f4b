#pragma once

namespace zov {

// Seconds between the Unix epoch and 2001-01-01 00:00:00 UTC, the reference
// date the clocks below count from.
inline constexpr double kReferenceDateOffset = 978307200.0;

// Wall-clock seconds since 2001-01-01 00:00:00 UTC. Stateless; any thread.
double GetAbsoluteTime();

// Seconds elapsed from stamp, an earlier GetAbsoluteTime reading, to now. The
// wall clock can be set back, so the result may be negative.
double TimeSince(double stamp);

// The same clock and epoch; the engine start-up seeds the program-wide
// random generator from it.
double GetTimeSinceReferenceDate();

} // namespace zov
