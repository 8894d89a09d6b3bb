#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <optional>

namespace korobo {

// ibus on the user's desktop, through the bus of its own that ibus-daemon runs: IBUS_ADDRESS,
// else the address ibus-daemon writes for this display under ~/.config/ibus/bus. Its engine is
// global: one for every window.
class IBusBus {
 public:
  // Nothing when ibus does not run on this display.
  static std::optional<IBusBus> connect();

  // The global engine's name ("anthy", "mozc-jp", "xkb:jp::jpn"); nothing when none is set.
  std::optional<QString> globalEngine();
  bool setGlobalEngine(const QString& name);
  // The user's engines (their list in ibus's settings), in their order.
  QStringList activeEngines();
  // The keyboard engine ibus has for an X layout and variant ("xkb:de::deu"), which types what
  // that layout types; nothing when ibus has none.
  std::optional<QString> keyboardEngineFor(const QString& layout, const QString& variant);

  // A keyboard engine types the X layout's characters as they are: ibus's "off".
  static bool isKeyboardEngine(const QString& name) { return name.startsWith(u"xkb:"); }

 private:
  explicit IBusBus(QDBusConnection bus) : bus_(std::move(bus)) {}
  std::optional<QVariant> property(const char* name);

  QDBusConnection bus_;
};

// Where ibus-daemon writes its address for a display ($DISPLAY's host, "unix" for a local one,
// and its number), given the config folder and the machine id.
QString ibusAddressFile(const QString& configHome, const QString& machineId,
                        const QString& display);

}  // namespace korobo
