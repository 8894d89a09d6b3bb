#include "text/cp932.h"

#include <iconv.h>
#include <cerrno>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cwchar>
#include <vector>

namespace korobo {

namespace {

// glibc's wchar_t holds UCS-4, the form iconv converts through: naming it on the Unicode side
// spares every conversion a step through UTF-8.
static_assert(sizeof(wchar_t) == 4);
#ifndef __STDC_ISO_10646__
#error "wchar_t must hold Unicode code points"
#endif
constexpr const char* kUcs4 = "WCHAR_T";

// One iconv descriptor, opened once per thread and direction: opening one costs far more than
// converting a name with it.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts from the start of in as far as it can; stops at the first byte or character that
  // has no counterpart (or an incomplete one at the end). Returns the input bytes consumed; out
  // holds what they became.
  size_t run(const char* in, size_t inLen, std::vector<char>& out, size_t outGuess) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a fresh start for every text
    out.resize(outGuess + 16);
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inLen;
    size_t used = 0;
    while (inLeft > 0) {
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      const size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      used = out.size() - outLeft;
      if (r != static_cast<size_t>(-1)) break;
      if (errno != E2BIG) break;
      out.resize(out.size() * 2);
    }
    out.resize(used);
    return inLen - inLeft;
  }

 private:
  iconv_t cd_;
};

Converter& encoder() {
  thread_local Converter converter("CP932", kUcs4);
  return converter;
}

// The code points of a text. An unpaired surrogate becomes '?', as QString::toUtf8 makes it:
// the bytes stay those of the conversion through UTF-8 this replaces.
std::vector<char32_t> codePoints(const QString& text) {
  std::vector<char32_t> out;
  out.reserve(static_cast<size_t>(text.size()));
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = text[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
      out.push_back(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
      ++i;
    } else if (QChar::isSurrogate(u)) {
      out.push_back(U'?');
    } else {
      out.push_back(u);
    }
  }
  return out;
}

#include "cp932_table.inc"

// The decoder takes bytes below 0x80 as themselves, without the table: the table must agree.
constexpr bool asciiIsItself() {
  for (unsigned b = 0; b < 0x80; ++b)
    if (kCp932Single[b] != b) return false;
  return true;
}
static_assert(asciiIsItself());

// Decodes in[i..size) into out[n..] as far as CP932 goes, through a table the C library's
// converter made at build time (a call into iconv for every name and memo was most of the work of
// reading a book at the start). Returns where it stopped: size, or a byte that is not CP932 (or a
// lead byte without its trail).
size_t decodeRun(const unsigned char* in, size_t size, size_t i, char16_t* out, size_t& count) {
  size_t n = count;
  while (i < size) {
    const unsigned char b = in[i];
    if (b < 0x80) {
#ifdef __SSE2__
      // A run of ASCII is taken up to sixteen bytes a step: all sixteen are widened, and as many
      // as were ASCII are kept. out has room, as it never holds more characters than the bytes
      // read.
      if (i + 16 <= size) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 8), _mm_unpackhi_epi8(bytes, zero));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        const size_t ascii = high ? static_cast<size_t>(__builtin_ctz(high)) : 16;
        n += ascii;
        i += ascii;
        continue;
      }
#endif
      out[n++] = b;
      ++i;
      continue;
    }
    if (const char16_t c = kCp932Single[b]; c != kCp932None) {
      out[n++] = c;
      ++i;
      continue;
    }
    const short row = kCp932LeadRow[b];
    if (row < 0 || i + 1 == size) break;
    const char16_t c = kCp932Pairs[row][in[i + 1]];
    if (c == kCp932None) break;
    out[n++] = c;
    i += 2;
  }
  count = n;
  return i;
}

}  // namespace

Result<QByteArray> toCp932(const QString& text) {
  if (!encoder().ok()) return fail(QStringLiteral("文字コード CP932 が使えません"));
  const std::vector<char32_t> ucs4 = codePoints(text);
  const size_t inBytes = ucs4.size() * sizeof(char32_t);
  std::vector<char> out;
  if (encoder().run(reinterpret_cast<const char*>(ucs4.data()), inBytes, out, 2 * ucs4.size()) !=
      inBytes)
    return fail(QStringLiteral("Shift-JIS にできない文字があります: %1").arg(text));
  return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

Result<QString> fromCp932(QByteArrayView bytes) {
  const auto size = static_cast<size_t>(bytes.size());
  QString text(bytes.size(), Qt::Uninitialized);
  size_t n = 0;
  if (decodeRun(reinterpret_cast<const unsigned char*>(bytes.data()), size, 0,
                reinterpret_cast<char16_t*>(text.data()), n) != size)
    return fail(QStringLiteral("Shift-JIS として読めないバイトがあります"));
  text.truncate(static_cast<qsizetype>(n));
  return text;
}

qsizetype fromCp932LossyInto(QByteArrayView bytes, char16_t* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto size = static_cast<size_t>(bytes.size());
  size_t n = 0;
  // One U+FFFD for each byte that does not begin a CP932 character; no more characters than bytes.
  for (size_t i = decodeRun(in, size, 0, out, n); i < size; i = decodeRun(in, size, i + 1, out, n))
    out[n++] = QChar::ReplacementCharacter;
  return static_cast<qsizetype>(n);
}

QString fromCp932Lossy(QByteArrayView bytes) {
  if (bytes.isEmpty()) return {};
  QString text(bytes.size(), Qt::Uninitialized);
  text.truncate(fromCp932LossyInto(bytes, reinterpret_cast<char16_t*>(text.data())));
  return text;
}

}  // namespace korobo
