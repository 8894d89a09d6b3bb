// Build step: makes the stand-in host look like host version 2.06 to the drawer-label patcher.
// Pads the (stripped) executable with zeros to the exact length of that version and writes
// default labels into the label slots, which all lie in the padding.
//   pad_host <input executable> <output executable>

#include "drawers/drawer_labels.h"
#include "drawers/drawer_table.h"
#include "platform/files.h"

#include <QString>

#include <cstdio>
#include <filesystem>

namespace {

const std::array<QString, 12> kDefaultLabels = {
    QStringLiteral("黄色"), QStringLiteral("紫"),   QStringLiteral("ピンク"),
    QStringLiteral("緑色"), QStringLiteral("黒"),   QStringLiteral("赤"),
    QStringLiteral("橙色"), QStringLiteral("水色"), QStringLiteral("茶色"),
    QStringLiteral("黄色"), QStringLiteral("紫"),   QStringLiteral("ピンク"),
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pad_host <input> <output>\n");
    return 2;
  }
  auto image = korobo::readWholeFile(argv[1]);
  if (!image) {
    std::fprintf(stderr, "%s\n", qPrintable(image.error().message));
    return 1;
  }
  qint64 firstSlot = korobo::kHostImageSize;
  for (const auto& slot : korobo::labelSlots()) firstSlot = std::min(firstSlot, slot.offset);
  if (image->size() > firstSlot) {
    std::fprintf(stderr, "pad_host: %s is %lld bytes; the label slots begin at %lld\n", argv[1],
                 static_cast<long long>(image->size()), static_cast<long long>(firstSlot));
    return 1;
  }
  image->append(QByteArray(korobo::kHostImageSize - image->size(), '\0'));
  korobo::encodeLabels(*image, kDefaultLabels);
  if (auto written = korobo::writeFileAtomically(argv[2], *image); !written) {
    std::fprintf(stderr, "%s\n", qPrintable(written.error().message));
    return 1;
  }
  std::filesystem::permissions(argv[2], std::filesystem::perms(0755));
  return 0;
}
