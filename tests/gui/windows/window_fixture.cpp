#include "window_fixture.h"

#include "text/cp932.h"

namespace korobo::test {

namespace {

BookRecord record(std::uint8_t kind, const char16_t* pet, const char16_t* name, const char* address,
                  std::uint16_t count) {
  BookRecord r;
  r.kindCode = kind;
  r.petName = *toCp932(QString::fromUtf16(pet));
  r.name = *toCp932(QString::fromUtf16(name));
  r.address = QByteArray(address);
  r.count = count;
  return r;
}

}  // namespace

WindowFixture::WindowFixture() {
  folder.write(QStringLiteral("Mimitto20.EXE"), QByteArray("stand-in"));
  folder.write(kFriendsBookName, writeBook({
                                     record(9, u"ポチ", u"たろう", "taro@example.jp", 300),
                                     record(4, u"ミケ", u"はなこ", "hanako@example.jp", 12),
                                     record(0, u"", u"じろう", "jiro@example.jp", 0),
                                 }));
}

void WindowFixture::writeSettings(const QByteArray& line) {
  folder.write(QStringLiteral("TOMOMEMO.INI"), line);
}

std::vector<BookRecord> WindowFixture::bookOnDisk() const {
  return parseBook(folder.read(kFriendsBookName)).records;
}

}  // namespace korobo::test
