// Opening the album viewer on a full picture folder: listing, sorting and the first picture.
#include "album/album_model.h"
#include "album/picture_folder.h"
#include "album/picture_name.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDateTime>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using korobo::AlbumModel;

QByteArray bmp(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(0x30, 0x90, 0xD0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

// A host folder whose PICTURE holds `count` captures one minute apart; every picture is
// 160x120 but the newest, which is a window-sized 640x480 (the one opening loads).
class HostFolder {
 public:
  explicit HostFolder(int count) {
    std::string tmpl = (fs::temp_directory_path() / "korobo-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
    const fs::path pictures = path_ / "PICTURE";
    fs::create_directory(pictures);
    const QByteArray small = bmp(160, 120);
    const QByteArray large = bmp(640, 480);
    const QDateTime first(QDate(2002, 12, 8), QTime(10, 30, 15));
    for (int i = 0; i < count; ++i) {
      const QByteArray& bytes = i == count - 1 ? large : small;
      std::ofstream out(pictures / korobo::toPath(korobo::pictureFileName(first.addSecs(60 * i))),
                        std::ios::binary);
      out.write(bytes.constData(), bytes.size());
    }
  }
  ~HostFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_AlbumOpen(benchmark::State& state) {
  const HostFolder host(static_cast<int>(state.range(0)));
  AlbumModel album(host.path());
  for (auto _ : state) {
    album.open();
    benchmark::DoNotOptimize(album.picture().constBits());
  }
  if (album.count() != state.range(0)) state.SkipWithError("listing incomplete");
}
BENCHMARK(BM_AlbumOpen)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The folder re-read that every deletion makes.
void BM_PictureFolderListing(benchmark::State& state) {
  const HostFolder host(static_cast<int>(state.range(0)));
  const fs::path folder = host.path() / "PICTURE";
  for (auto _ : state) {
    auto names = korobo::listPictureFolder(folder);
    benchmark::DoNotOptimize(names);
  }
}
BENCHMARK(BM_PictureFolderListing)->Arg(1000)->Unit(benchmark::kMillisecond);

// One step older: one 160x120 picture loaded.
void BM_AlbumOlder(benchmark::State& state) {
  const HostFolder host(1000);
  AlbumModel album(host.path());
  album.open();
  for (auto _ : state) {
    album.older();
    if (album.currentIndex() == 0) {
      state.PauseTiming();
      album.open();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AlbumOlder)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
