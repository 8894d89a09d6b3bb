#pragma once

#include <cstdint>
#include <vector>

namespace hostsim {

// The key Windows names a pressed key by, as a Qt key: a key that carries a digit or a letter at
// any level is that digit's or letter's virtual key (on fr, the key with ç and 9 is VK_9), so
// that a shortcut is recognised whatever the layout; any other key keeps the key Qt gave.
int windowsKey(int qtKey, const std::vector<std::uint32_t>& keysymsOfTheKey);

// The keysyms the X server has for a keycode, at every level and group.
std::vector<std::uint32_t> keysymsOf(std::uint32_t keycode);

}  // namespace hostsim
