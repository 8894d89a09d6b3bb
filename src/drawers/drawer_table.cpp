#include "drawers/drawer_table.h"

namespace korobo {

using namespace Qt::StringLiterals;

const std::array<Drawer, 12>& drawerTable() {
  // Drawer 4 is irregular on purpose: the host keeps six characters in its primary slot and five
  // in its secondary one, and its caption has a half-width "5".
  // clang-format off
  // number, field, caption, limit, primary offset and width, secondary offset and width,
  // centring thresholds, characters written to the primary and the secondary slot
  static const std::array<Drawer, 12> table{{
      { 1, u"Text2"_s, u"黄色（６文字）"_s, 6, 0x460BF5, 12, 0x43D119, 12, {4}, 6, 6},
      { 2, u"Text3"_s, u"紫（５文字）"_s, 5, 0x460E1E, 10, 0x43D016, 10, {4}, 5, 5},
      { 3, u"Text4"_s, u"ピンク（７文字）"_s, 7, 0x460F1D, 14, 0x43CF0F, 14, {4, 5}, 7, 7},
      { 4, u"Text5"_s, u"緑色（5文字）"_s, 5, 0x460C09, 12, 0x45FE95, 10, {5}, 6, 5},
      { 5, u"Text6"_s, u"黒（５文字）"_s, 5, 0x460E30, 10, 0x460066, 10, {4}, 5, 5},
      { 6, u"Text7"_s, u"赤（５文字）"_s, 5, 0x460F33, 10, 0x460156, 10, {4}, 5, 5},
      { 7, u"Text8"_s, u"橙色（６文字）"_s, 6, 0x460C1D, 12, 0x45FF2F, 12, {4}, 6, 6},
      { 8, u"Text9"_s, u"水色（６文字）"_s, 6, 0x460E42, 12, 0x45FFCB, 12, {4}, 6, 6},
      { 9, u"Text10"_s, u"茶色（６文字）"_s, 6, 0x460F45, 12, 0x4600B9, 12, {4}, 6, 6},
      {10, u"Text11"_s, u"黄色（６文字）"_s, 6, 0x48F9F6, 12, -1, 0, {3, 4, 5, 6}, 6, 0},
      {11, u"Text12"_s, u"紫（５文字）"_s, 5, 0x48FAB5, 10, -1, 0, {3, 4, 5}, 5, 0},
      {12, u"Text13"_s, u"ピンク（７文字）"_s, 7, 0x48FB72, 14, -1, 0, {3, 4, 5, 6}, 7, 0},
  }};
  // clang-format on
  return table;
}

std::vector<SlotRange> labelSlots() {
  std::vector<SlotRange> ranges;
  for (const Drawer& d : drawerTable()) {
    ranges.push_back({d.primary, d.primaryWidth});
    if (d.secondary >= 0) ranges.push_back({d.secondary, d.secondaryWidth});
  }
  return ranges;
}

}  // namespace korobo
