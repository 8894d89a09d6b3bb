#pragma once

#include "platform/key_sequence.h"

namespace korobo {

// Posts the keys as Qt key events to this program's focused widget, to be read once the running
// handler returns, as typed keys would be. Unlike keys typed on the display they can never reach
// another program, whichever window takes the focus meanwhile. False when no widget of ours has
// the focus (nothing is posted).
bool postToFocusedWidget(const KeySequence& keys);

}  // namespace korobo
