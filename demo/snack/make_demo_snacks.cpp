// Writes the sample snack files of the demo host folder into the folder given as argument.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Sample {
  const char* name;
  const char* tag;  // readable marker at the start of the opaque part
  std::uint8_t kind, count, bestBefore;
  std::uint16_t calories;
  std::uint8_t sound;
  std::size_t length;
};

// Kind 7 has no text; 255 is unlimited; 0x7FFF calories are shown as 9999; 904 bytes is the
// shortest snack file, 600 bytes is refused.
const Sample kSamples[] = {
    {"せんべい.pac", "senbei", 1, 5, 10, 120, 1, 2049},
    {"ショートケーキ.PAC", "cake", 3, 255, 7, 450, 0, 4096},
    {"万能フード.pac", "allround", 4, 0, 255, 32000, 0, 2049},
    {"なぞの実.pac", "mystery", 7, 12, 45, 0x7FFF, 1, 1500},
    {"グミ.pac", "gummy", 0, 3, 3, 80, 0, 904},
    {"こわれたおやつ.pac", "broken", 2, 1, 1, 10, 0, 600},
};

std::vector<unsigned char> bytesOf(const Sample& s) {
  std::vector<unsigned char> b(s.length);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = static_cast<unsigned char>((i * 37 + 11) & 0xFF);
  const std::string tag = std::string("MIMITTO SNACK ") + s.tag;
  for (std::size_t i = 0; i < tag.size() && i < b.size(); ++i)
    b[i] = static_cast<unsigned char>(tag[i]);
  auto put = [&](std::size_t offset, unsigned v) {
    if (offset < b.size()) b[offset] = static_cast<unsigned char>(v);
  };
  const bool unlimitedCount = s.count == 255, unlimitedBestBefore = s.bestBefore == 255;
  put(880, s.kind);                                       // snack kind
  put(881, s.count);                                      // remaining count
  put(882, unlimitedCount ? 255 : 0);                     // count companion
  put(883, s.bestBefore);                                 // best-before days
  put(884, unlimitedBestBefore ? 255 : 0);                // best-before companion
  put(885, s.calories & 0xFF);                            // calories, low byte
  put(886, s.calories >> 8);                              // calories, high byte
  for (std::size_t i = 889; i <= 902; ++i) put(i, 0x11);  // cleared by every write
  put(903, s.sound);                                      // eating sound
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_snacks <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const Sample& s : kSamples) {
    const auto bytes = bytesOf(s);
    std::ofstream out(folder / s.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_demo_snacks: cannot write %s\n", (folder / s.name).c_str());
      return 1;
    }
  }
  return 0;
}
