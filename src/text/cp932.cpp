#include "text/cp932.h"

#include <cerrno>
#include <iconv.h>

namespace korobo {

namespace {

// One conversion; stops at the first byte or character that has no counterpart.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as possible; returns the number of input bytes consumed.
  size_t run(const char* in, size_t inLen, QByteArray& out) {
    char* inPtr = const_cast<char*>(in);
    size_t inLeft = inLen;
    char buf[1024];
    while (inLeft > 0) {
      char* outPtr = buf;
      size_t outLeft = sizeof buf;
      const size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buf, static_cast<qsizetype>(sizeof buf - outLeft));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) break;
    }
    return inLen - inLeft;
  }

 private:
  iconv_t cd_;
};

}  // namespace

Result<QByteArray> toCp932(const QString& text) {
  Converter conv("CP932", "UTF-8");
  if (!conv.ok()) return fail(QStringLiteral("文字コード CP932 が使えません"));
  const QByteArray utf8 = text.toUtf8();
  QByteArray out;
  if (conv.run(utf8.constData(), static_cast<size_t>(utf8.size()), out) !=
      static_cast<size_t>(utf8.size()))
    return fail(QStringLiteral("Shift-JIS にできない文字があります: %1").arg(text));
  return out;
}

Result<QString> fromCp932(QByteArrayView bytes) {
  Converter conv("UTF-8", "CP932");
  if (!conv.ok()) return fail(QStringLiteral("文字コード CP932 が使えません"));
  QByteArray out;
  if (conv.run(bytes.data(), static_cast<size_t>(bytes.size()), out) !=
      static_cast<size_t>(bytes.size()))
    return fail(QStringLiteral("Shift-JIS として読めないバイトがあります"));
  return QString::fromUtf8(out);
}

QString fromCp932Lossy(QByteArrayView bytes) {
  QString result;
  qsizetype start = 0;
  while (start < bytes.size()) {
    Converter conv("UTF-8", "CP932");
    if (!conv.ok()) return QString(bytes.size(), QChar::ReplacementCharacter);
    QByteArray out;
    const auto rest = bytes.sliced(start);
    const size_t used = conv.run(rest.data(), static_cast<size_t>(rest.size()), out);
    result += QString::fromUtf8(out);
    start += static_cast<qsizetype>(used);
    if (start < bytes.size()) {
      result += QChar::ReplacementCharacter;
      ++start;
    }
  }
  return result;
}

}  // namespace korobo
