// The memo reader on any bytes; memos read back unchanged after a write.
#include "friends/memo_file.h"

#include "text/cp932.h"

#include <cstdint>
#include <cstdlib>

using namespace korobo;

namespace {

// CP932 itself maps a few characters one way only (U+00AC is written as 81 CA, which reads as
// U+FFE2): such memos cannot come back unchanged in any form of the file.
bool cp932RoundTrips(const QString& text) {
  const auto bytes = toCp932(text);
  if (!bytes) return false;
  const auto back = fromCp932(*bytes);
  return back && *back == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QStringList memos = parseMemoFile(bytes);

  std::vector<MemoRecord> records;
  for (const auto& memo : memos) {
    if (!cp932RoundTrips(memo)) return 0;
    records.push_back({memo, memo, memo});
  }
  const auto written = formatMemoFile(records);
  if (written && parseMemoFile(*written) != memos) std::abort();
  return 0;
}
