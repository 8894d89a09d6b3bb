// Whole-process start-up: from the start of the process to its window shown on a display of our
// own, for korobo on a host folder with a 1000-friend book and memo file, against a bare Qt
// window. Prints the median of each and their ratio.
//   startup_bench [RUNS]   (default 15)

#include "host_folder.h"
#include "process_control.h"
#include "x_input.h"
#include "x_session.h"

#include "friends/friends_book.h"
#include "text/cp932.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace korobo;
using namespace korobo::e2e;
using Clock = std::chrono::steady_clock;

namespace {

QByteArray thousandFriends() {
  std::vector<BookRecord> records;
  for (int i = 0; i < 1000; ++i) {
    BookRecord r;
    r.kindCode = static_cast<std::uint8_t>(1 + i % 4);
    r.petName = *toCp932(QStringLiteral("ペット%1").arg(i));
    r.name = *toCp932(QStringLiteral("おともだち%1").arg(i));
    r.address = QStringLiteral("friend%1@example.jp").arg(i).toLatin1();
    r.count = static_cast<std::uint16_t>(i);
    records.push_back(r);
  }
  return writeBook(records);
}

QByteArray thousandMemos() {
  QByteArray out;
  for (int i = 0; i < 1000; ++i)
    out +=
        *toCp932(QStringLiteral("\"おともだち%1\",\"friend%1@example.jp\",\"メモ%1\"\r\n").arg(i));
  return out;
}

// Milliseconds from the start of the process to its window on the screen.
double timeToWindow(XInput& input, const std::filesystem::path& program, const char* title) {
  const auto start = Clock::now();
  ChildProcess child(program, {}, true);
  if (!child.started() || !input.waitForWindow(title, std::chrono::seconds(20))) {
    std::fprintf(stderr, "%s did not show its window\n", program.c_str());
    std::exit(1);
  }
  // The child is ended when it goes out of scope.
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  XSession session;
  if (!session.ok()) {
    std::fprintf(stderr, "no display: %s\n", session.error().c_str());
    return 1;
  }
  XInput input;
  HostFolder folder;
  if (!folder.addHost() || !folder.addKorobo()) {
    std::fprintf(stderr, "korobo or the stand-in host is not built\n");
    return 1;
  }
  folder.write(kFriendsBookName, thousandFriends());
  folder.write(QStringLiteral("おともだち帳.memo"), thousandMemos());

  const auto bare = std::filesystem::path(argv[0]).parent_path() / "bare_window";
  std::vector<double> korobo, yardstick;
  for (int i = 0; i < runs; ++i) {
    korobo.push_back(timeToWindow(input, folder.file(QStringLiteral("korobo")), "Korobo Ver1.1"));
    input.waitForWindowGone("Korobo Ver1.1");
    yardstick.push_back(timeToWindow(input, bare, "bare window"));
    input.waitForWindowGone("bare window");
  }
  const double k = median(korobo), b = median(yardstick);
  std::printf("start-up to the first shown window, median of %d runs\n", runs);
  std::printf("  korobo, 1000 friends and memos: %.1f ms\n", k);
  std::printf("  bare Qt window:                 %.1f ms\n", b);
  std::printf("  ratio: %.2f\n", k / b);
  return 0;
}
