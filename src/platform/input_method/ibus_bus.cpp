/*
 * Reaches ibus-daemon over its own D-Bus, at the address in IBUS_ADDRESS or in the file the daemon
 * writes for this display. connect() opens a named connection to that address. Every query then
 * goes through property(), a blocking Properties.Get bounded by kTimeoutMs. Its reply is unwrapped
 * and parsed as one engine description (globalEngine) or an array of them (activeEngines,
 * keyboardEngineFor). Error replies, late replies and values not shaped like an IBusEngineDesc end
 * as nothing or are skipped.
 */
#include "platform/input_method/ibus_bus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace korobo {

namespace {

constexpr auto kService = "org.freedesktop.IBus";
constexpr auto kPath = "/org/freedesktop/IBus";
// ibus answers at once when it runs; one that does not is left alone rather than waited on.
constexpr int kTimeoutMs = 500;

// The first of the two files that opens wins, with its trailing newline trimmed; the result is
// empty when neither can be read.
QString machineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    QFile file(QString::fromLatin1(path));
    if (file.open(QIODevice::ReadOnly)) return QString::fromLatin1(file.readAll().trimmed());
  }
  return {};
}

// The environment variable takes precedence over the file. In the file, the first line starting
// with IBUS_ADDRESS= supplies everything after the '='. Having no such line counts the same as
// having no file.
std::optional<QString> addressOfRunningIBus() {
  if (const QByteArray env = qgetenv("IBUS_ADDRESS"); !env.isEmpty())
    return QString::fromLocal8Bit(env);
  QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  QFile file(ibusAddressFile(config, machineId(), QString::fromLocal8Bit(qgetenv("DISPLAY"))));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("IBUS_ADDRESS="))
      return QString::fromLocal8Bit(line.mid(static_cast<int>(qstrlen("IBUS_ADDRESS="))));
  return std::nullopt;
}

// The value Get returns may be a variant wrapping another; peeling every QDBusVariant layer leaves
// the QDBusArgument itself.
QVariant unwrapped(QVariant value) {
  while (value.metaType() == QMetaType::fromType<QDBusVariant>())
    value = qvariant_cast<QDBusVariant>(value).variant();
  return value;
}

// An IBusEngineDesc as ibus serializes it: its type name, attachments, then name, long name,
// description, language, licence, author, icon, layout, rank, hotkeys, symbol, setup, layout
// variant...
struct EngineDesc {
  QString name;
  QString layout;
  QString variant;
};

// Fields are read in the order listed above. After the name, six strings (long name through icon)
// are skipped to reach layout. Then rank and three strings (hotkeys, symbol, setup) precede the
// variant. A non-structure, a wrong type name or an empty name gives nothing.
std::optional<EngineDesc> engineDesc(const QVariant& value) {
  const QVariant inner = unwrapped(value);
  if (inner.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  const QDBusArgument arg = qvariant_cast<QDBusArgument>(inner);
  if (arg.currentType() != QDBusArgument::StructureType) return std::nullopt;
  EngineDesc desc;
  QString type, ignored;
  QVariantMap attachments;
  uint rank = 0;
  arg.beginStructure();
  arg >> type >> attachments >> desc.name;
  for (int i = 0; i < 6; ++i) arg >> ignored;
  arg >> desc.layout >> rank >> ignored >> ignored >> ignored >> desc.variant;
  arg.endStructure();
  if (type != u"IBusEngineDesc" || desc.name.isEmpty()) return std::nullopt;
  return desc;
}

// Each array item is a variant holding one description; items that do not parse are dropped, and a
// non-array gives an empty list.
std::vector<EngineDesc> engineList(const QVariant& value) {
  std::vector<EngineDesc> engines;
  const QVariant inner = unwrapped(value);
  if (inner.metaType() != QMetaType::fromType<QDBusArgument>()) return engines;
  const QDBusArgument arg = qvariant_cast<QDBusArgument>(inner);
  if (arg.currentType() != QDBusArgument::ArrayType) return engines;
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant item;
    arg >> item;
    if (auto desc = engineDesc(item.variant())) engines.push_back(std::move(*desc));
  }
  arg.endArray();
  return engines;
}

}  // namespace

// A DISPLAY that does not match falls back to host unix and number 0, and any screen suffix is
// ignored: ":1.0" with machine id m gives <configHome>/ibus/bus/m-unix-1.
QString ibusAddressFile(const QString& configHome, const QString& machineId,
                        const QString& display) {
  // ":1.0" is host "unix", number 1; "box:2" is host "box", number 2.
  static const QRegularExpression form(QStringLiteral("^([^:]*):(\\d+)"));
  const auto m = form.match(display);
  const QString host =
      m.hasMatch() && !m.captured(1).isEmpty() ? m.captured(1) : QStringLiteral("unix");
  const QString number = m.hasMatch() ? m.captured(2) : QStringLiteral("0");
  return configHome + QStringLiteral("/ibus/bus/") + machineId + QLatin1Char('-') + host +
         QLatin1Char('-') + number;
}

std::optional<IBusBus> IBusBus::connect() {
  const auto address = addressOfRunningIBus();
  if (!address) return std::nullopt;
  // One connection per address, kept by Qt for the rest of the run.
  const QString name = QStringLiteral("korobo-ibus-") + *address;
  QDBusConnection bus = QDBusConnection::connectToBus(*address, name);
  if (!bus.isConnected()) {
    // Drops the failed connection's name so that a later connect() tries afresh instead of getting
    // this dead one back.
    QDBusConnection::disconnectFromBus(name);
    return std::nullopt;
  }
  return IBusBus(bus);
}

// Asks for a property of the IBus interface itself. An error reply, a timeout or an empty reply
// gives nothing; otherwise the result is the still-wrapped first argument.
std::optional<QVariant> IBusBus::property(const char* name) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      QString::fromLatin1(kService), QString::fromLatin1(kPath),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QString::fromLatin1(kService) << QString::fromLatin1(name);
  const QDBusMessage reply = bus_.call(get, QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  return reply.arguments().constFirst();
}

std::optional<QString> IBusBus::globalEngine() {
  const auto value = property("GlobalEngine");
  if (!value) return std::nullopt;  // also when none is set: ibus answers with an error
  const auto desc = engineDesc(*value);
  if (!desc) return std::nullopt;
  return desc->name;
}

bool IBusBus::setGlobalEngine(const QString& name) {
  QDBusMessage set = QDBusMessage::createMethodCall(
      QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
      QStringLiteral("SetGlobalEngine"));
  set << name;
  return bus_.call(set, QDBus::Block, kTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QStringList IBusBus::activeEngines() {
  QStringList names;
  if (const auto value = property("ActiveEngines"))
    for (const EngineDesc& desc : engineList(*value)) names << desc.name;
  return names;
}

// An engine with the same layout and variant is returned at once; otherwise the first engine of
// that layout with an empty variant is used. For de/nodeadkeys, an xkb engine for de/nodeadkeys
// wins if listed; failing that, the first de engine without a variant; failing that, nothing.
std::optional<QString> IBusBus::keyboardEngineFor(const QString& layout, const QString& variant) {
  const auto value = property("Engines");
  if (!value) return std::nullopt;
  std::optional<QString> layoutOnly;
  for (const EngineDesc& desc : engineList(*value)) {
    if (!isKeyboardEngine(desc.name) || desc.layout != layout) continue;
    if (desc.variant == variant) return desc.name;
    if (desc.variant.isEmpty() && !layoutOnly) layoutOnly = desc.name;
  }
  return layoutOnly;
}

}  // namespace korobo
