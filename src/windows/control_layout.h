#pragma once

#include "windows/twips.h"

#include <QString>

class QWidget;

namespace korobo {

enum class ControlKind { Label, ListBox, Button, TextBox, MemoBox, Image, CheckBox };

// One row of a window's layout table: name, kind, caption and position in twips.
struct ControlSpec {
  const char* name;
  ControlKind kind;
  const char16_t* caption;
  TwipsRect rect;
};

// Creates the control as a child of window, named and captioned, at its twips position.
QWidget* createControl(QWidget* window, const ControlSpec& spec);

}  // namespace korobo
