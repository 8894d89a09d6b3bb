#include "platform/x11/title_match.h"

#include "text/cp932.h"

#include <QString>

#include <algorithm>

namespace korobo {

namespace {

// Code page 1252's 0x80..0x9F; the rest of its upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<std::string> cp932ReadAsCp1252(std::string_view utf8) {
  const auto bytes = toCp932(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
  if (!bytes) return std::nullopt;
  QString read;
  read.reserve(bytes->size());
  for (const char c : *bytes) {
    const auto b = static_cast<unsigned char>(c);
    read += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  std::string out = read.toStdString();
  if (out == utf8) return std::nullopt;
  return out;
}

TitleForms::TitleForms(std::string_view wanted) {
  if (wanted.empty()) return;
  forms_.emplace_back(wanted);
  if (auto garbled = cp932ReadAsCp1252(wanted)) forms_.push_back(std::move(*garbled));
}

bool TitleForms::is(std::string_view title) const {
  return std::find(forms_.begin(), forms_.end(), title) != forms_.end();
}

bool TitleForms::beginsWithOne(std::string_view title) const {
  return std::any_of(forms_.begin(), forms_.end(),
                     [&](const std::string& form) { return title.starts_with(form); });
}

std::optional<std::size_t> pickTitle(const std::vector<std::string>& titles,
                                     std::string_view wanted) {
  const TitleForms forms(wanted);
  if (forms.empty()) return std::nullopt;
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (forms.is(titles[i])) return i;
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (forms.beginsWithOne(titles[i])) return i;
  return std::nullopt;
}

}  // namespace korobo
