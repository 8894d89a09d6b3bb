#include "platform/x11/typing_plan.h"

#include <X11/X.h>

#include <algorithm>
#include <map>
#include <optional>

namespace korobo::xlib {

namespace {

using Kind = TypingStep::Kind;

// The modifier bits Wine keeps from the last key event it read and applies to the next
// character it makes (AltGr, level 5, Alt...); Shift, Lock and Control it takes from the
// key's own message.
constexpr ModMask kCarriedBits = Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

// X's default repeat delay is 660 ms; a round trip held for this long is far from it.
constexpr std::chrono::milliseconds kLongestHold{150};

struct DownCharacter {
  KeySymbol keysym = 0;
  unsigned char code = 0;
  std::vector<ModifierKey> addedModifiers;
};

class Planner {
 public:
  Planner(const std::vector<Stroke>& strokes, const KeyboardState& keyboard,
          const TypingRules& rules)
      : strokes_(strokes), keymap_(keyboard.keymap), keyboard_(keyboard), rules_(rules) {}

  std::expected<std::vector<TypingStep>, std::string> plan() {
    // Lock keys are toggles: releasing one is harmless, and its lock is undone apart.
    for (const unsigned char code : keyboard_.heldModifiers)
      steps_.push_back({Kind::Release, code});
    if (keyboard_.capsLocked) steps_.push_back({Kind::CapsLockOff});
    const bool hasCharacters = std::ranges::any_of(
        strokes_, [](const Stroke& s) { return s.kind == Stroke::Kind::Character; });
    if (hasCharacters && keymap_) {
      const std::vector<KeySymbol> text = textCharacters(strokes_);
      levelsWait_ = needsLevelsBeyondShift(text, *keymap_);
      mapSpareKeysForText(withoutAKey(text, *keymap_));
    }
    for (std::size_t i = 0; i < strokes_.size(); ++i) {
      const Stroke& stroke = strokes_[i];
      std::expected<void, std::string> done;
      if (stroke.kind != Stroke::Kind::Character)
        done = namedKey(stroke);
      else if (stroke.press)
        done = pressCharacter(stroke.keysym);
      else
        releaseCharacter(stroke.keysym, i + 1 < strokes_.size() ? &strokes_[i + 1] : nullptr);
      if (!done) return std::unexpected(done.error());
    }
    finish();
    return std::move(steps_);
  }

 private:
  void mapSpareKeysForText(const std::vector<KeySymbol>& missing) {
    spareKeys_ = keymap_->spares();
    // One spare key is always left for the characters mapped one at a time.
    for (std::size_t i = 0;
         i < missing.size() && i / 2 < rules_.spareKeysForText && i / 2 + 1 < spareKeys_.size();
         i += 2) {
      const unsigned char code = spareKeys_[i / 2];
      const KeySymbol shifted = i + 1 < missing.size() ? missing[i + 1] : missing[i];
      steps_.push_back({Kind::Map, code, missing[i], shifted});
      textSpares_.push_back(code);
      onSpareKeys_[missing[i]] = KeyPlace{code, 0};
      if (shifted != missing[i]) onSpareKeys_[shifted] = KeyPlace{code, ShiftMask};
    }
  }

  std::expected<void, std::string> namedKey(const Stroke& stroke) {
    const unsigned char code = keyboard_.namedKey ? keyboard_.namedKey(stroke.keysym) : 0;
    if (code == 0) return std::unexpected<std::string>("このキーはキーボードにありません");
    const bool modifier = stroke.kind == Stroke::Kind::Modifier;
    if (stroke.press)
      press(code, !modifier);
    else
      release(code);
    // A notation's modifier may be Alt, whose state Wine carries too.
    pace(modifier, !stroke.press);
    if (modifier) notationModifiersHeld_ += stroke.press ? 1 : -1;
    return {};
  }

  std::expected<void, std::string> pressCharacter(KeySymbol sym) {
    if (!keymap_) return std::unexpected<std::string>("キーボードの配列を読めません");
    // A shortcut names a Windows key, not a character: "^9" is Ctrl and the key that carries 9
    // at any level, "%(FM)" Alt+F, never with a Shift of our own.
    std::optional<KeyPlace> place;
    if (notationModifiersHeld_ > 0) {
      if (const auto code = keymap_->keyCarrying(sym)) place = KeyPlace{*code, 0};
    } else {
      place = textPlace(sym);
    }
    if (!place) place = mapForTheMoment(sym);

    DownCharacter down{sym, place->code, {}};
    for (const ModifierKey& held : heldForNext_) {
      if (place->mods & held.bit) {
        down.addedModifiers.push_back(held);
      } else {
        release(held.code);
        pace(held.bit & kCarriedBits, false);
      }
    }
    heldForNext_.clear();
    for (ModMask bit = 1; bit != 0 && bit <= place->mods; bit <<= 1) {
      if (!(place->mods & bit)) continue;
      if (std::ranges::any_of(down.addedModifiers,
                              [&](const ModifierKey& m) { return m.bit == bit; }))
        continue;
      const auto modifier = keymap_->modifierKey(bit);
      if (!modifier) return std::unexpected<std::string>("このキーはキーボードにありません");
      press(*modifier);
      down.addedModifiers.push_back({bit, *modifier});
      pace(bit & kCarriedBits, false);
    }
    press(place->code, true);
    downCharacters_.push_back(std::move(down));
    pace(false, false);
    return {};
  }

  void releaseCharacter(KeySymbol sym, const Stroke* next) {
    const auto it = std::find_if(downCharacters_.rbegin(), downCharacters_.rend(),
                                 [&](const DownCharacter& d) { return d.keysym == sym; });
    if (it == downCharacters_.rend()) return;
    const ModMask keep = levelKeptForNext(*it, next);
    release(it->code);
    bool levelChanged = false;
    for (auto m = it->addedModifiers.rbegin(); m != it->addedModifiers.rend(); ++m) {
      if (m->bit & keep) {
        heldForNext_.push_back(*m);
        continue;
      }
      pace(levelChanged, false);
      release(m->code);
      levelChanged = m->bit & kCarriedBits;
    }
    downCharacters_.erase(std::next(it).base());
    if (oneShot_ && downCharacters_.empty()) putBackOneShot();
    pace(levelChanged, true);
  }

  // AltGr (level 5) stays down from one character of the text to the next that needs the same:
  // the state Wine carries does not change between them, so they need no wait.
  ModMask levelKeptForNext(const DownCharacter& released, const Stroke* next) {
    if (!next || notationModifiersHeld_ != 0 || next->kind != Stroke::Kind::Character ||
        !next->press || downCharacters_.size() != 1)
      return 0;
    const auto place = textPlace(next->keysym);
    if (!place) return 0;
    ModMask carried = 0;
    for (const ModifierKey& m : released.addedModifiers) carried |= m.bit & kCarriedBits;
    return carried != 0 && carried == (place->mods & kCarriedBits) ? carried : 0;
  }

  // Where a character of the text is typed: its own key, or the spare key it was put on.
  std::optional<KeyPlace> textPlace(KeySymbol sym) const {
    if (auto place = keymap_->find(sym)) return place;
    if (const auto it = onSpareKeys_.find(sym); it != onSpareKeys_.end()) return it->second;
    return std::nullopt;
  }

  // A shortcut's character that no key carries, or one past what the text's spare keys hold,
  // goes on the next spare key for the moment; one at a time, the target reading the previous
  // one first.
  KeyPlace mapForTheMoment(KeySymbol sym) {
    if (oneShot_) putBackOneShot();
    const unsigned char spare =
        spareKeys_.size() > textSpares_.size() ? spareKeys_[textSpares_.size()] : keymap_->spare();
    steps_.push_back({Kind::Map, spare, sym, sym});
    oneShot_ = spare;
    return KeyPlace{spare, 0};
  }

  // A spare key is put back only once the target has made its character: Wine makes it when the
  // program takes the key from its queue, with the keymap of that moment.
  void putBackOneShot() {
    steps_.push_back({Kind::WaitProcessed});
    steps_.push_back({Kind::PutBack, *oneShot_});
    oneShot_.reset();
  }

  // After every key event: `levelChanged` when it pressed or released a carried modifier,
  // `endsCharacter` after the last release of a character or a named key.
  //
  // Wine makes a character from the AltGr (or level 5) state of the last key event it has
  // read, not of the key's own, so a key read ahead of the program lends its state to the ones
  // before it. When the text needs such a level, each change of that state waits until the
  // program has made every character before it, and so does every few characters (the rules'
  // charactersPerWait). In between, the keys go together.
  void pace(bool levelChanged, bool endsCharacter) {
    const bool wait =
        levelsWait_ &&
        (levelChanged || (endsCharacter && ++charactersSinceWait_ >= rules_.charactersPerWait));
    if (wait) charactersSinceWait_ = 0;
    // A key that makes a character or a command repeats while it is down: its round trip is
    // cut short. Modifiers do not repeat (XKB's keymaps mark them so) and wait in full.
    if (rules_.roundTripEveryKey)
      steps_.push_back(
          {repeatingDown_.empty() ? Kind::InputMethodRoundTrip : Kind::HeldKeyRoundTrip});
    if (wait) steps_.push_back({Kind::WaitProcessed});
  }

  void press(unsigned char code, bool repeats = false) {
    steps_.push_back({Kind::Press, code});
    down_.push_back(code);
    if (repeats) repeatingDown_.push_back(code);
  }
  void release(unsigned char code) {
    steps_.push_back({Kind::Release, code});
    for (auto* keys : {&down_, &repeatingDown_}) {
      const auto it = std::find(keys->rbegin(), keys->rend(), code);
      if (it != keys->rend()) keys->erase(std::next(it).base());
    }
  }

  // Keys still down are released, then the spare keys are put back once the target has read
  // every key.
  void finish() {
    while (!down_.empty()) release(down_.back());
    if (oneShot_ || !textSpares_.empty()) {
      steps_.push_back({Kind::WaitProcessed});
      if (oneShot_) steps_.push_back({Kind::PutBack, *oneShot_});
      for (const unsigned char code : textSpares_) steps_.push_back({Kind::PutBack, code});
    }
    if (keyboard_.capsLocked) steps_.push_back({Kind::CapsLockOn});
  }

  const std::vector<Stroke>& strokes_;
  const Keymap* keymap_;
  const KeyboardState& keyboard_;
  const TypingRules& rules_;

  std::vector<TypingStep> steps_;
  bool levelsWait_ = false;
  int charactersSinceWait_ = 0;
  int notationModifiersHeld_ = 0;
  std::vector<unsigned char> down_;
  std::vector<unsigned char> repeatingDown_;
  std::vector<DownCharacter> downCharacters_;
  std::vector<ModifierKey> heldForNext_;
  std::vector<unsigned char> spareKeys_;
  std::vector<unsigned char> textSpares_;
  std::map<KeySymbol, KeyPlace> onSpareKeys_;
  std::optional<unsigned char> oneShot_;
};

}  // namespace

std::chrono::milliseconds keyHoldBound(std::optional<std::chrono::milliseconds> repeatDelay) {
  if (!repeatDelay) return kLongestHold;
  return std::clamp(*repeatDelay / 4, std::chrono::milliseconds(0), kLongestHold);
}

std::vector<KeySymbol> textCharacters(const std::vector<Stroke>& strokes) {
  std::vector<KeySymbol> text;
  int notationModifiersHeld = 0;
  for (const Stroke& stroke : strokes) {
    if (stroke.kind == Stroke::Kind::Modifier) notationModifiersHeld += stroke.press ? 1 : -1;
    if (stroke.kind == Stroke::Kind::Character && stroke.press && notationModifiersHeld == 0)
      text.push_back(stroke.keysym);
  }
  return text;
}

bool needsLevelsBeyondShift(const std::vector<KeySymbol>& text, const Keymap& keymap) {
  return std::ranges::any_of(text, [&](KeySymbol sym) {
    const auto place = keymap.find(sym);
    return place && (place->mods & ~ShiftMask);
  });
}

std::vector<KeySymbol> withoutAKey(const std::vector<KeySymbol>& text, const Keymap& keymap) {
  std::vector<KeySymbol> found;
  for (const KeySymbol sym : text)
    if (!keymap.find(sym) && std::ranges::find(found, sym) == found.end()) found.push_back(sym);
  return found;
}

std::expected<std::vector<TypingStep>, std::string> planTyping(const std::vector<Stroke>& strokes,
                                                               const KeyboardState& keyboard,
                                                               const TypingRules& rules) {
  return Planner(strokes, keyboard, rules).plan();
}

}  // namespace korobo::xlib
