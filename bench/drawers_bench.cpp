// The drawer-label write on the 4.7 MB host executable (read, encode, write of the slots) against
// a plain copy of the same file.
#include "drawers/drawer_labels.h"
#include "drawers/drawer_table.h"
#include "drawers/host_image.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A folder holding one executable of the accepted length.
class HostFolder {
 public:
  HostFolder() {
    std::string tmpl = (fs::temp_directory_path() / "korobo-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
    QByteArray image(korobo::kHostImageSize, '\0');
    for (qsizetype i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 29 + 3) & 0xFF);
    std::ofstream(exe(), std::ios::binary).write(image.constData(), image.size());
  }
  ~HostFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path exe() const { return path_ / "Mimitto20.exe"; }
  fs::path copy() const { return path_ / "Mimitto20.copy"; }

 private:
  fs::path path_;
};

std::array<QString, 12> fields(int round) {
  std::array<QString, 12> f;
  for (size_t i = 0; i < f.size(); ++i)
    f[i] = QStringLiteral("あいうえおかき").left(static_cast<qsizetype>((i + round) % 8));
  return f;
}

// What the window does from "実行ファイルを選ぶ" to "名前を変える！": the whole image is read,
// decoded, the twelve labels are encoded, and the 21 slots are written in place and synced.
void BM_ReadEncodeWriteLabels(benchmark::State& state) {
  HostFolder folder;
  int round = 0;
  for (auto _ : state) {
    auto image = korobo::readHostImage(folder.exe());
    if (!image) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(korobo::decodeLabels(*image));
    korobo::encodeLabels(*image, fields(++round));
    if (!korobo::writeLabelSlots(folder.exe(), *image)) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * korobo::kHostImageSize);
}
BENCHMARK(BM_ReadEncodeWriteLabels)->Unit(benchmark::kMillisecond);

void BM_EncodeLabelsOnly(benchmark::State& state) {
  QByteArray image(korobo::kHostImageSize, '\0');
  int round = 0;
  for (auto _ : state) {
    korobo::encodeLabels(image, fields(++round));
    benchmark::DoNotOptimize(image.constData());
  }
}
BENCHMARK(BM_EncodeLabelsOnly)->Unit(benchmark::kMicrosecond);

// The reference: the same file copied whole, without and with a sync of the copy.
void BM_PlainCopy(benchmark::State& state) {
  HostFolder folder;
  const bool sync = state.range(0) != 0;
  for (auto _ : state) {
    fs::copy_file(folder.exe(), folder.copy(), fs::copy_options::overwrite_existing);
    if (sync) {
      std::FILE* f = std::fopen(folder.copy().c_str(), "r+b");
      if (f == nullptr) state.SkipWithError("open failed");
      ::fsync(fileno(f));
      std::fclose(f);
    }
  }
  state.SetBytesProcessed(state.iterations() * korobo::kHostImageSize);
}
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
