// Lays out the demo host folder: the program and the stand-in host are refreshed on every build;
// the friends book and pictures are written only when missing, so that what the user
// changed in the demo survives a rebuild.
#include "friends/friends_book.h"
#include "text/cp932.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace korobo;

namespace {

// Pet and friend names are stored as CP932 bytes, while the address bytes are copied as given.
BookRecord demoFriend(std::uint8_t kind, const QString& pet, const QString& name,
                      const char* address, std::uint16_t count) {
  BookRecord r;
  r.kindCode = kind;
  r.petName = *toCp932(pet);
  r.name = *toCp932(name);
  r.address = QByteArray(address);
  r.count = count;
  return r;
}

// Any error from the remove is overwritten by copy_file, which clears ec on success, so a target
// that does not exist yet is not a failure. Only a failed copy is reported and returns false.
bool copyFresh(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove(to, ec);
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
  return !ec;
}

// A missing source folder is silently skipped. Only regular files whose name is absent in the
// target are copied, so files already there are kept, and copy errors are ignored.
void copyMissing(const fs::path& fromFolder, const fs::path& toFolder) {
  std::error_code ec;
  if (!fs::is_directory(fromFolder, ec)) return;
  fs::create_directories(toFolder, ec);
  for (const auto& entry : fs::directory_iterator(fromFolder, ec)) {
    if (!entry.is_regular_file()) continue;
    const fs::path target = toFolder / entry.path().filename();
    if (!fs::exists(target)) fs::copy_file(entry.path(), target, ec);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Exactly four arguments are needed. A usage error exits with 2, apart from the 1 used for a
  // failed copy or write.
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s HOST_FOLDER KOROBO HOST_EXE PICTURE_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The second copy is not attempted when the first fails, and the friends book is then left
  // untouched.
  if (!copyFresh(argv[2], folder / "korobo") || !copyFresh(argv[3], folder / "Mimitto20.EXE"))
    return 1;

  const fs::path book = folder / fs::path(kFriendsBookName.toStdString());
  // An existing book is kept as it is; only a missing one gets these six friends.
  if (!fs::exists(book)) {
    const std::vector<BookRecord> friends = {
        demoFriend(9, QStringLiteral("ポチ"), QStringLiteral("たろう"), "taro@example.jp", 300),
        demoFriend(4, QStringLiteral("ミケ"), QStringLiteral("はなこ"), "hanako@example.jp", 12),
        demoFriend(7, QStringLiteral("ハム太"), QStringLiteral("じろう"), "jiro@example.jp", 5),
        demoFriend(8, QStringLiteral("ペンタ"), QStringLiteral("さくら"), "sakura@example.jp", 42),
        demoFriend(1, QStringLiteral("くまきち"), QStringLiteral("けんた"), "kenta@example.jp", 0),
        demoFriend(6, QStringLiteral("ロボ"), QStringLiteral("ゆうき"), "yuki@example.jp", 7),
    };
    QFile out(QString::fromStdString(book.string()));
    if (!out.open(QIODevice::WriteOnly) || out.write(writeBook(friends)) < 0) {
      std::fprintf(stderr, "cannot write the demo friends book\n");
      return 1;
    }
  }
  // The picture copy's outcome is not checked, so the exit code stays 0 even if it fails.
  copyMissing(argv[4], folder / "PICTURE");
  return 0;
}
