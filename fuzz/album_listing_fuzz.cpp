// Picture names, the picture folder's listing and the album viewer on any folder contents.
// Input: up to eight file names (UTF-8, one a line; the name also picks its
// contents: a small bitmap, damaged bitmap bytes or text), a zero byte, then viewer actions, one
// byte each (older, newer, delete).
//
// Checked: the album lists exactly the files named as the capture names them, sorted; the caption
// always belongs to the file at the current index; a picture on show is that file's; a delete
// removes exactly the file whose caption was shown and nothing else.
#include "album/album_model.h"
#include "album/picture_folder.h"
#include "album/picture_name.h"
#include "fuzz_support.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QSet>
#include <QTime>

#include <cstdint>
#include <cstdlib>

using namespace korobo;
namespace fs = std::filesystem;

namespace {

class AnswerOk : public Dialogs {
 public:
  MsgAnswer messageBox(const QString&, MsgBoxStyle, const QString&) override {
    return MsgAnswer::Ok;
  }
  void showError(const QString&, const QString&) override {}
  void notify(const QString&) override {}
  void beep() override {}
  void beginWait(const QString&) override {}
  void endWait() override {}
  QString openFile(const QString&, const QString&, const QString&) override { return {}; }
};

// What a capture name is, written out again from its definition: twelve ASCII digits of a real
// date of 2000 to 2099 and time of day, then ".bmp" in any case.
bool capturedName(const QString& name) {
  if (name.size() != 16 || name.right(4).toLower() != QStringLiteral(".bmp")) return false;
  for (int i = 0; i < 12; ++i)
    if (name[i] < u'0' || name[i] > u'9') return false;
  const auto part = [&name](int i) { return name.mid(2 * i, 2).toInt(); };
  return QDate(2000 + part(0), part(1), part(2)).isValid() &&
         QTime(part(3), part(4), part(5)).isValid();
}

QByteArray contentsFor(const QString& name) {
  switch (qHash(name, 0) % 3) {
    case 0: {
      QImage image(2, 1, QImage::Format_RGB32);
      image.fill(qRgb((name.size() * 7) & 0xFF, 0, 0));
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      if (!image.save(&buffer, "BMP")) std::abort();
      return bytes;
    }
    case 1:
      return QByteArray(
          "BM\x10\x00\x00\x00"
          "damaged",
          13);
    default:
      return QByteArray("a note, not a picture\r\n");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [namePart, actions] = fuzz::splitAtZero(data, size);
  const fs::path host = fuzz::scratchFolder() / "host";
  std::error_code ec;
  fs::remove_all(host, ec);
  fs::create_directories(host / "PICTURE");

  QSet<QString> made;
  for (const QString& name : QString::fromUtf8(namePart).split(u'\n')) {
    if (made.size() >= 8) break;
    // A name the file system can hold, in UTF-8 as the program writes them.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') ||
        name.contains(QChar(u'\0')) || name.toUtf8().size() > 255 ||
        QString::fromUtf8(name.toUtf8()) != name)
      continue;
    fuzz::putFile(host / "PICTURE" / toPath(name), contentsFor(name));
    made.insert(name);
  }

  for (const QString& name : made) KOROBO_FUZZ_CHECK(isPictureFileName(name) == capturedName(name));
  const auto listed = listPictureFolder(host / "PICTURE");
  KOROBO_FUZZ_CHECK(listed.has_value());
  QStringList expected;
  for (const QString& name : made)
    if (capturedName(name)) expected.append(name);
  KOROBO_FUZZ_CHECK(QSet<QString>(listed->begin(), listed->end()) ==
                    QSet<QString>(expected.begin(), expected.end()));
  for (qsizetype i = 1; i < listed->size(); ++i)
    KOROBO_FUZZ_CHECK(QString::compare(listed->at(i - 1), listed->at(i), Qt::CaseInsensitive) <= 0);

  AlbumModel album(host);
  AnswerOk dialogs;
  album.open();
  QSet<QString> present(made);
  for (qsizetype step = 0; step <= actions.size(); ++step) {
    const int index = album.currentIndex();
    const QStringList& names = album.nameTable();
    if (index >= 0 && index < names.size()) {
      const QString name = names.at(index);
      KOROBO_FUZZ_CHECK(album.caption() == pictureCaption(name));
      if (!album.picture().isNull()) {
        QImage file;
        KOROBO_FUZZ_CHECK(
            file.load(QString::fromStdString((host / "PICTURE" / toPath(name)).string())));
        KOROBO_FUZZ_CHECK(file == album.picture());
      }
    } else {
      KOROBO_FUZZ_CHECK(album.caption() == kNoPicturesText && album.picture().isNull());
    }
    if (step == actions.size()) break;
    switch (static_cast<std::uint8_t>(actions[step]) % 3) {
      case 0:
        album.older();
        break;
      case 1:
        album.newer();
        break;
      default: {
        const QString shown = index >= 0 && index < names.size() ? names.at(index) : QString();
        KOROBO_FUZZ_CHECK(album.deleteCurrent(dialogs).has_value());
        if (!shown.isEmpty()) present.remove(shown);
        for (const QString& name : made)
          KOROBO_FUZZ_CHECK(fs::exists(host / "PICTURE" / toPath(name)) == present.contains(name));
        break;
      }
    }
  }
  return 0;
}
