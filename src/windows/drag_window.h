#pragma once

#include <initializer_list>

class QWidget;

namespace korobo {

// Lets a window without a title bar be moved by pressing any mouse button on the window itself
// or on one of the handles; it follows the mouse until the button is released.
void DragWindow(QWidget* window, std::initializer_list<QWidget*> handles = {});

}  // namespace korobo
