#pragma once

#include <array>
#include <cstdint>

namespace hostsim::win32 {

// The primary label slot of each of the twelve drawers, in table order: where the host of
// version 2.06 keeps the names it shows. The same table as src/drawers/drawer_table.cpp, which
// this program cannot link (a unit test holds the two together).
struct LabelSlot {
  std::int64_t offset;
  int width;  // bytes, two per character
};

inline constexpr std::array<LabelSlot, 12> kLabelSlots{{
    {0x460BF5, 12},
    {0x460E1E, 10},
    {0x460F1D, 14},
    {0x460C09, 12},
    {0x460E30, 10},
    {0x460F33, 10},
    {0x460C1D, 12},
    {0x460E42, 12},
    {0x460F45, 12},
    {0x48F9F6, 12},
    {0x48FAB5, 10},
    {0x48FB72, 14},
}};

}  // namespace hostsim::win32
