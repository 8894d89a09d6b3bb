#include "platform/x11/x11_input_method.h"

namespace korobo {

void X11InputMethod::openFor(std::optional<WindowId> /*window*/) {}

}  // namespace korobo
