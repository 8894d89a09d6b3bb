#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

namespace korobo {

// One drawer of the host's mail books and where its label lives inside the host executable.
// Offsets are file offsets of a slot's first byte; widths are in bytes, two per character.
struct Drawer {
  int number;                   // 1..12, the order of reading and writing
  QString field;                // the drawer's text field in HIKIMAIN
  QString caption;              // shown above the field
  int limit;                    // most characters the user may type
  qint64 primary;               // slot that is read and written
  int primaryWidth;             //
  qint64 secondary;             // copy that is written but never read; -1 when there is none
  int secondaryWidth;           // 0 when there is no secondary slot
  std::vector<int> thresholds;  // a name shorter than each, in turn, gets one centring space
  int primaryChars;             // characters written to the primary slot
  int secondaryChars;           // characters written to the secondary slot; 0 when none
};

// The executable length of host version 2.06, the only one whose slots are known.
inline constexpr qint64 kHostImageSize = 4941824;

// The twelve drawers in table order: nine of the received-mail book, then three of the sent-mail
// book.
const std::array<Drawer, 12>& drawerTable();

// A byte range of the executable that holds a label.
struct SlotRange {
  qint64 offset;
  int width;
};

// The 21 label slots (twelve primary, nine secondary): the only bytes the patcher writes.
std::vector<SlotRange> labelSlots();

}  // namespace korobo
