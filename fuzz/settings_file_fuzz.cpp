// The settings reader on any bytes; values that the format can hold read back unchanged.
#include "shell/settings_file.h"

#include <cstdint>
#include <cstdlib>

using namespace korobo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Settings s =
      parseSettings(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  // A double quote ends a quoted field; U+FFFD stands for bytes that were not CP932.
  for (const QString* v : {&s.left, &s.top})
    if (v->contains(u'"') || v->contains(QChar::ReplacementCharacter)) return 0;
  for (const OptionValue* o : {&s.keepInFront, &s.closeHostToo, &s.noConnectionCheck})
    if (o->text().contains(QChar::ReplacementCharacter)) return 0;
  if (parseSettings(formatSettings(s)) != s) std::abort();
  return 0;
}
