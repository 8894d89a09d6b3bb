#pragma once

// Every named key, one row each, for whoever needs a key's other names: the NamedKey enum, the
// key notation's names, the X keysym, Qt's key, and for the stand-in hosts the Windows virtual
// key and the name their logs write. A key added here is parsed, typed into the host and into our
// own windows, named by the stand-ins and walked by their tests.
//
// Plain preprocessor lists, with no header of X11, Qt or Windows: each user pastes the column it
// needs onto its own prefix (XK_, Qt::Key_, VK_) where those are included.

// The modifiers, written in the notation as +, ^ and % rather than by a name:
// X(enum name, X keysym, Qt key, Windows virtual key, stand-ins' log name)
#define KOROBO_MODIFIER_KEYS(X)                   \
  X(Alt, Alt_L, Alt, MENU, "Alt")                 \
  X(Control, Control_L, Control, CONTROL, "Ctrl") \
  X(Shift, Shift_L, Shift, SHIFT, "Shift")

// The keys the notation names in braces ({DOWN}); the names after the log name are the
// notation's, in capitals (the notation takes any case):
// X(enum name, X keysym, Qt key, Windows virtual key, stand-ins' log name, notation names...)
#define KOROBO_BRACED_KEYS(X)                                                      \
  X(Enter, Return, Return, RETURN, "Return", "ENTER")                              \
  X(Tab, Tab, Tab, TAB, "Tab", "TAB")                                              \
  X(Escape, Escape, Escape, ESCAPE, "Escape", "ESC", "ESCAPE")                     \
  X(Backspace, BackSpace, Backspace, BACK, "Backspace", "BACKSPACE", "BS", "BKSP") \
  X(Delete, Delete, Delete, DELETE, "Delete", "DELETE", "DEL")                     \
  X(Insert, Insert, Insert, INSERT, "Insert", "INSERT", "INS")                     \
  X(Home, Home, Home, HOME, "Home", "HOME")                                        \
  X(End, End, End, END, "End", "END")                                              \
  X(PageUp, Prior, PageUp, PRIOR, "PageUp", "PGUP")                                \
  X(PageDown, Next, PageDown, NEXT, "PageDown", "PGDN")                            \
  X(Up, Up, Up, UP, "Up", "UP")                                                    \
  X(Down, Down, Down, DOWN, "Down", "DOWN")                                        \
  X(Left, Left, Left, LEFT, "Left", "LEFT")                                        \
  X(Right, Right, Right, RIGHT, "Right", "RIGHT")                                  \
  X(F1, F1, F1, F1, "F1", "F1")                                                    \
  X(F2, F2, F2, F2, "F2", "F2")                                                    \
  X(F3, F3, F3, F3, "F3", "F3")                                                    \
  X(F4, F4, F4, F4, "F4", "F4")                                                    \
  X(F5, F5, F5, F5, "F5", "F5")                                                    \
  X(F6, F6, F6, F6, "F6", "F6")                                                    \
  X(F7, F7, F7, F7, "F7", "F7")                                                    \
  X(F8, F8, F8, F8, "F8", "F8")                                                    \
  X(F9, F9, F9, F9, "F9", "F9")                                                    \
  X(F10, F10, F10, F10, "F10", "F10")                                              \
  X(F11, F11, F11, F11, "F11", "F11")                                              \
  X(F12, F12, F12, F12, "F12", "F12")

#define KOROBO_NAMED_KEYS(X) KOROBO_MODIFIER_KEYS(X) KOROBO_BRACED_KEYS(X)
