#pragma once

#include "windows/twips.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <span>
#include <string_view>

namespace korobo {

enum class RemoteCommand;  // remote/remote_command.h

// ListBox: a list of items, each an object of its own. TextList: a list of plain texts held in one
// string model, for a list as long as a thousand friends' names.
// PictureBox: a picture shown unscaled from its top left, scrolled when larger than the box.
// Frame: a box around other controls (see ControlSpec::container).
enum class ControlKind {
  Label,
  ListBox,
  TextList,
  Button,
  TextBox,
  MemoBox,
  Image,
  CheckBox,
  PictureBox,
  DropDownList,
  Frame
};

// Stores a made control in one of the window's members (see bindTo).
using ControlBinder = void (*)(QWidget* window, QWidget* control);

// What a screen reader says for a control: the label of the table that a sighted user reads as
// its caption (its object name, "Label9"), or, where no label captions it, words of its own
// (u"フォルダ").
struct SpokenName {
  const char* label = nullptr;
  const char16_t* words = nullptr;

  constexpr SpokenName() = default;
  constexpr SpokenName(const char* byLabel) : label(byLabel) {}
  constexpr SpokenName(const char16_t* ownWords) : words(ownWords) {}
};

// One row of a window's layout table: name, kind, caption, position in twips and, for a control
// the window's code uses, the member that holds it. A control inside a frame names the frame's
// row, which comes before it, and is positioned from the frame's top left. A box, list, option
// box or picture names what a screen reader says for it (namedBy): a captioning label becomes
// its buddy, so that the label's mnemonic, if any, also moves the focus to it. A remote-control
// button names the host command it runs (see remoteButton).
struct ControlSpec {
  const char* name;
  ControlKind kind;
  const char16_t* caption;
  TwipsRect rect;
  ControlBinder bind = nullptr;
  const char* container = nullptr;
  SpokenName namedBy = {};
  std::optional<RemoteCommand> remote = {};
};

// The row of a remote-control button: a button that runs one host command.
constexpr ControlSpec remoteButton(const char* name, const char16_t* caption, TwipsRect rect,
                                   RemoteCommand command) {
  ControlSpec spec{name, ControlKind::Button, caption, rect};
  spec.remote = command;
  return spec;
}

// The table's row of that name; nullptr when there is none.
constexpr const ControlSpec* findControl(std::span<const ControlSpec> table,
                                         std::string_view name) {
  for (const ControlSpec& spec : table)
    if (name == spec.name) return &spec;
  return nullptr;
}

namespace detail {
template <class>
struct ControlMember;
template <class Window, class Control>
struct ControlMember<Control * Window::*> {
  using WindowType = Window;
  using ControlType = Control;
};
}  // namespace detail

// The binder for a member such as &Main::list_: the row's kind must make that member's type.
// Taken inside the window's own member functions, so the member may be private.
template <auto Member>
void bindTo(QWidget* window, QWidget* control) {
  using M = detail::ControlMember<decltype(Member)>;
  auto* typed = qobject_cast<typename M::ControlType*>(control);
  Q_ASSERT_X(typed, "bindTo", "the control's kind does not match its member");
  static_cast<typename M::WindowType*>(window)->*Member = typed;
}

// Creates the control as a child of window, named and captioned, at its twips position.
QWidget* createControl(QWidget* window, const ControlSpec& spec);

// Creates every control of the table in order (which is the tab order) and binds the members.
void createControls(QWidget* window, std::span<const ControlSpec> table);

}  // namespace korobo
