#pragma once

namespace korobo::bench {

// Gives up, for this process and every program it starts, the right to set the system clock
// (CAP_SYS_TIME out of the bounding, inheritable, permitted and effective sets). Once done, the
// programs the bench times start directly, not through setpriv, whose own start would be timed
// with theirs. False when it could not be given up.
bool dropSystemTimeRight();

}  // namespace korobo::bench
