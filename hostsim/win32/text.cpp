/*
 * Converts text between UTF-16 and a byte code page, sizing the result with a first call and
 * filling it with a second. toFullWidth rewrites printable ASCII and half-width katakana as their
 * full-width forms. A half-width voicing mark that follows a kana able to take it is merged into
 * that kana.
 */
#include "text.h"

#include <windows.h>

namespace hostsim::win32 {

namespace {

// Full-width forms of U+FF61..U+FF9F in order.
constexpr wchar_t kKana[] =
    L"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    L"マミムメモヤユヨラリルレロワン゛゜";
// One entry per code point from U+FF61 to U+FF9F, so indexing by c - 0xFF61 stays in range.
static_assert(sizeof kKana / sizeof kKana[0] - 1 == 0xFF9F - 0xFF61 + 1);

wchar_t asciiWide(wchar_t c) {
  switch (c) {
    case L' ':
      return L'\u3000';
    case L'"':
      return L'\u201D';  // Shift-JIS has no full-width straight quote in its base set
    case L'\'':
      return L'\u2019';
    case L'\\':
      return L'\uFFE5';  // 0x5C is the yen sign in Japanese Shift-JIS
    case L'~':
      return L'\uFFE3';  // 0x7E is the overline
    default:
      // For example, '!' U+0021 plus 0xFEE0 gives U+FF01.
      return static_cast<wchar_t>(c + 0xFEE0);
  }
}

// In the full-width block a voiced kana follows its base by one, e.g. カ U+30AB becomes ガ U+30AC.
// ウ's voiced form is elsewhere and is special-cased below.
bool takesVoicedMark(wchar_t k) {
  return std::wstring_view(L"カキクケコサシスセソタチツテトハヒフヘホ").find(k) !=
         std::wstring_view::npos;
}

// The semi-voiced form is two past the base: ハ U+30CF becomes パ U+30D1.
bool takesSemiVoicedMark(wchar_t k) {
  return std::wstring_view(L"ハヒフヘホ").find(k) != std::wstring_view::npos;
}

}  // namespace

std::string toUtf8(std::wstring_view text) { return narrow(text, CP_UTF8); }

std::wstring widen(std::string_view bytes, unsigned codePage) {
  if (bytes.empty()) return {};
  // A null buffer asks only for the length; zero, as on failure, yields an empty string.
  const int n =
      MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0)
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

std::string narrow(std::wstring_view text, unsigned codePage) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
  return out;
}

std::wstring toFullWidth(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    // Only printable ASCII from 0x20 to 0x7E is widened; control characters pass through
    // unchanged.
    if (c >= 0x20 && c <= 0x7E) {
      out += asciiWide(c);
    } else if (c >= 0xFF61 && c <= 0xFF9F) {
      wchar_t k = kKana[c - 0xFF61];
      const wchar_t next = i + 1 < text.size() ? text[i + 1] : 0;
      // A mark after a kana that cannot take it is not merged and is converted on its own through
      // the table.
      if (next == 0xFF9E && (takesVoicedMark(k) || k == L'ウ')) {
        k = k == L'ウ' ? L'ヴ' : static_cast<wchar_t>(k + 1);
        // Skips the mark that has just been merged.
        ++i;
      } else if (next == 0xFF9F && takesSemiVoicedMark(k)) {
        k = static_cast<wchar_t>(k + 2);
        ++i;
      }
      out += k;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace hostsim::win32
