#include "platform/x11/xlib_keymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

namespace korobo::xlib {

namespace {

// The keys a level modifier is typed with: the ones a real keyboard sets it with.
bool isLevelModifier(KeySym sym) {
  return sym == XK_Shift_L || sym == XK_Shift_R || sym == XK_ISO_Level3_Shift ||
         sym == XK_ISO_Level5_Shift;
}

// The group a key takes for the effective group, by the key's own rule for groups it lacks.
int groupOf(XkbDescPtr xkb, int code, int group) {
  const int groups = XkbKeyNumGroups(xkb, code);
  if (groups <= 0) return -1;
  if (group < groups) return group;
  const unsigned char info = XkbKeyGroupInfo(xkb, code);
  switch (XkbOutOfRangeGroupAction(info)) {
    case XkbClampIntoRange:
      return groups - 1;
    case XkbRedirectIntoRange: {
      const int redirected = XkbOutOfRangeGroupNumber(info);
      return redirected < groups ? redirected : 0;
    }
    default:
      return group % groups;
  }
}

}  // namespace

Keymap::Keymap(int minCode, std::vector<std::vector<KeyLevel>> keys,
               std::vector<ModifierKey> modifierKeys)
    : min_(minCode), keys_(std::move(keys)), modifierKeys_(std::move(modifierKeys)) {}

std::optional<Keymap> Keymap::read(Display* display) {
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  XkbDescPtr xkb =
      XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  if (!xkb || !xkb->map) {
    if (xkb) XkbFreeKeyboard(xkb, 0, True);
    return std::nullopt;
  }
  const int min = xkb->min_key_code;
  const int max = xkb->max_key_code;

  // Key names tell a real key (RALT) from the keymap's extra ones that set the same modifier
  // (LVL3, MDSW), which Wine gives no Windows key.
  const bool named =
      XkbGetNames(display, XkbKeyNamesMask, xkb) == Success && xkb->names && xkb->names->keys;
  const auto extraKey = [&](int code) {
    if (!named) return false;
    const std::string_view name(xkb->names->keys[code].name,
                                strnlen(xkb->names->keys[code].name, XkbKeyNameLength));
    return name.starts_with("LVL") || name == "MDSW" || name.empty();
  };
  // The right Shift before the left one: an input method takes the left Shift pressed alone as
  // its own switch (fcitx5's default), and may hold it back from the program.
  const auto rank = [&](int code) {
    return (extraKey(code) ? 2 : 0) + (XkbKeySymEntry(xkb, code, 0, 0) == XK_Shift_L ? 1 : 0);
  };
  std::vector<ModifierKey> modifierKeys;
  for (int pass = 0; pass <= 3; ++pass) {
    for (int code = min; code <= max; ++code) {
      const unsigned char bits = xkb->map->modmap ? xkb->map->modmap[code] : 0;
      if (bits == 0 || std::popcount(bits) != 1 || XkbKeyNumGroups(xkb, code) == 0) continue;
      if (!isLevelModifier(XkbKeySymEntry(xkb, code, 0, 0)) || rank(code) != pass) continue;
      bool known = false;
      for (const ModifierKey& m : modifierKeys) known = known || m.bit == bits;
      if (!known) modifierKeys.push_back({bits, static_cast<unsigned char>(code)});
    }
  }

  ModMask reachable = 0;
  for (const ModifierKey& m : modifierKeys) reachable |= m.bit;

  std::vector<std::vector<KeyLevel>> keys(static_cast<std::size_t>(max - min + 1));
  for (int code = min; code <= max; ++code) {
    const int group = groupOf(xkb, code, state.group);
    if (group < 0) continue;
    const XkbKeyTypePtr type = XkbKeyKeyType(xkb, code, group);
    auto& levels = keys[static_cast<std::size_t>(code - min)];
    for (int level = 0; level < type->num_levels; ++level) {
      // The fewest modifiers that select the level and that have a key (Shift rather than
      // Lock for a capital); none for the first level. A level that no such entry selects
      // cannot be typed.
      ModMask mods = level == 0 ? 0 : ~0u;
      for (int e = 0; e < type->map_count; ++e) {
        const XkbKTMapEntryRec& entry = type->map[e];
        if (entry.active && entry.level == level && (entry.mods.mask & ~reachable) == 0 &&
            (mods == ~0u || std::popcount(entry.mods.mask) < std::popcount(mods)))
          mods = entry.mods.mask;
      }
      levels.push_back({XkbKeySymEntry(xkb, code, level, group), mods});
    }
  }
  XkbFreeKeyboard(xkb, 0, True);
  return Keymap(min, std::move(keys), std::move(modifierKeys));
}

const std::vector<KeyLevel>& Keymap::levelsOf(int code) const {
  static const std::vector<KeyLevel> none;
  const int i = code - min_;
  if (i < 0 || i >= static_cast<int>(keys_.size())) return none;
  return keys_[static_cast<std::size_t>(i)];
}

bool Keymap::pressable(ModMask mods) const {
  ModMask reachable = 0;
  for (const ModifierKey& m : modifierKeys_) reachable |= m.bit;
  return (mods & ~reachable) == 0;
}

std::optional<unsigned char> Keymap::modifierKey(ModMask bit) const {
  for (const ModifierKey& m : modifierKeys_)
    if (m.bit == bit) return m.code;
  return std::nullopt;
}

std::optional<KeyPlace> Keymap::find(KeySymbol wanted) const {
  if (wanted == NoSymbol) return std::nullopt;
  // Plain and Shift levels first, then those that need AltGr or level 5: a character that a key
  // gives with Shift (| on jp106) is typed there, not on an extra key's AltGr level.
  for (const bool levelShifts : {false, true}) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      std::optional<KeyPlace> best;
      for (const KeyLevel& level : keys_[i]) {
        if (level.sym != wanted || !pressable(level.mods)) continue;
        if (((level.mods & ~ShiftMask) != 0) != levelShifts) continue;
        if (!best || std::popcount(level.mods) < std::popcount(best->mods))
          best = KeyPlace{static_cast<unsigned char>(min_ + static_cast<int>(i)), level.mods};
      }
      if (best) return best;
    }
  }
  KeySym lower = 0, upper = 0;
  XConvertCase(wanted, &lower, &upper);
  if (wanted == upper && lower != upper && pressable(ShiftMask))
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      const auto& levels = keys_[i];
      if (!levels.empty() && levels[0].sym == lower)
        return KeyPlace{static_cast<unsigned char>(min_ + static_cast<int>(i)), ShiftMask};
    }
  return std::nullopt;
}

std::optional<unsigned char> Keymap::keyCarrying(KeySymbol wanted) const {
  if (wanted == NoSymbol) return std::nullopt;
  KeySym lower = 0, upper = 0;
  XConvertCase(wanted, &lower, &upper);
  for (std::size_t i = 0; i < keys_.size(); ++i)
    for (const KeyLevel& level : keys_[i])
      if (level.sym == wanted || level.sym == lower || level.sym == upper)
        return static_cast<unsigned char>(min_ + static_cast<int>(i));
  return std::nullopt;
}

unsigned char Keymap::spare() const {
  const auto empty = spares();
  return empty.empty() ? static_cast<unsigned char>(min_ + static_cast<int>(keys_.size()) - 1)
                       : empty.front();
}

std::vector<unsigned char> Keymap::spares() const {
  std::vector<unsigned char> found;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    bool empty = true;
    for (const KeyLevel& level : keys_[i]) empty = empty && level.sym == NoSymbol;
    bool modifier = false;
    for (const ModifierKey& m : modifierKeys_)
      modifier = modifier || m.code == min_ + static_cast<int>(i);
    if (empty && !modifier) found.push_back(static_cast<unsigned char>(min_ + static_cast<int>(i)));
  }
  return found;
}

}  // namespace korobo::xlib
