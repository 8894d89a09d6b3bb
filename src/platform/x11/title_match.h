#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korobo {

// The texts a wanted title may show as: itself, and, for a title beyond ASCII, its CP932 bytes
// read as code page 1252, as a host started in a Western locale (or C) shows it: Wine gives an
// ANSI program the code page of its locale ("メールを書く" shows as "ƒ\u0081\u0081[ƒ‹‚ð\u008f‘‚­").
class TitleForms {
 public:
  explicit TitleForms(std::string_view wanted);

  bool empty() const { return forms_.empty(); }
  // Equal to one of the forms.
  bool is(std::string_view title) const;
  // Beginning with one of the forms.
  bool beginsWithOne(std::string_view title) const;

 private:
  std::vector<std::string> forms_;
};

// The wanted text's CP932 bytes read as code page 1252 (its bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D
// as the control characters of the same number, as Windows reads them), in UTF-8; nothing when
// it has no CP932 form or reads the same (ASCII).
std::optional<std::string> cp932ReadAsCp1252(std::string_view utf8);

// The first title equal to wanted (in one of its forms), else the first that begins with it;
// case-sensitive, as the host's titles are matched. Nothing for an empty wanted text.
std::optional<std::size_t> pickTitle(const std::vector<std::string>& titles,
                                     std::string_view wanted);

}  // namespace korobo
