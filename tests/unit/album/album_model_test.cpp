/*
 * Runs AlbumModel through scripted sequences of open, older, newer and confirmed or cancelled
 * deletion over a temporary PICTURE folder. After each step it checks the current index, the
 * caption and the picture, and at the end the files left in the folder. Every case builds a fresh
 * TempFolder of 3x2 one-colour bitmaps or text notes, then a FakePlatform and a model on the same
 * host path. A Delete step queues the answer in the fake's dialogs before calling deleteCurrent.
 * The remaining tests cover a lower-case folder, the 1000-name table, the folder being read only
 * at opening or deletion, and deletions that fail or find the file already gone.
 */
#include "album/album_model.h"

#include "bmp_fixture.h"
#include "platform/files.h"
#include "support/as_ordinary_user.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <optional>
#include <vector>

namespace korobo {
namespace {

namespace fs = std::filesystem;
using test::asOrdinaryUser;
using test::bmpBytes;
using test::FakePlatform;
using test::TempFolder;

// Names are yyMMddHHmmss.BMP, so name order is time order: kOldest < kMiddle < kNewest. kNote
// carries kMiddle's stamp but a .txt extension.
const QString kOldest = QStringLiteral("021208103015.BMP");
const QString kMiddle = QStringLiteral("021208120000.BMP");
const QString kNewest = QStringLiteral("021209090000.BMP");
const QString kNote = QStringLiteral("021208120000.txt");
// Each picture gets its own colour, so pixel(0, 0) tells which file is on show.
constexpr QRgb kRed = qRgb(0xFF, 0, 0);
constexpr QRgb kGreen = qRgb(0, 0xFF, 0);
constexpr QRgb kBlue = qRgb(0, 0, 0xFF);

// A file of the picture folder: a one-colour bitmap, or text when no colour is given.
struct FileSpec {
  QString name;
  // nullopt writes text bytes. Under a picture-like name, that makes a file the album lists but
  // cannot decode.
  std::optional<QRgb> colour;
};

// DeleteOk and DeleteCancel differ only in the dialog answer queued before deleteCurrent.
enum class Action { Open, Older, Newer, DeleteOk, DeleteCancel };

// What the viewer shows after an action; no colour means an empty picture area.
struct Step {
  Action action;
  // Expected currentIndex() after the action. The cases expect -1 after opening an album with no
  // pictures.
  int index;
  QString caption;
  std::optional<QRgb> colour;
};

struct AlbumCase {
  const char* what;
  bool folderExists;
  std::vector<FileSpec> files;
  std::vector<Step> steps;
  // Listed in the order filesIn gives, which is a case-insensitive sort.
  QStringList remaining;  // the folder's files at the end
};

// Captions hold non-ASCII text, so they are written as UTF-16 literals and converted here.
QString caption(const char16_t* text) { return QString::fromUtf16(text); }

// The caption expected whenever there is nothing to show; the picture is then null in every case
// below.
const QString kNone = QStringLiteral("写真がありません");

// Steps within a case run in order against one model, so each expected index follows from the
// previous one. Example, in "deleting the middle": open gives 2, older gives 1, and delete OK
// removes kMiddle and gives 0, which shows red kOldest.
std::vector<AlbumCase> albumCases() {
  return {
      {"two pictures: opens on the newest, older stops at the oldest",
       true,
       {{kOldest, kRed}, {kNewest, kBlue}},
       {{Action::Open, 1, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::Older, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed},
        {Action::Older, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed},
        {Action::Newer, 1, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::Newer, 1, caption(u"2002年12月09日09時00分00秒撮影"), kBlue}},
       {kOldest, kNewest}},
      {"deleting the newest of three shows the middle one",
       true,
       {{kOldest, kRed}, {kMiddle, kGreen}, {kNewest, kBlue}},
       {{Action::Open, 2, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::DeleteOk, 1, caption(u"2002年12月08日12時00分00秒撮影"), kGreen}},
       {kOldest, kMiddle}},
      {"deleting the middle of three shows the older one",
       true,
       {{kOldest, kRed}, {kMiddle, kGreen}, {kNewest, kBlue}},
       {{Action::Open, 2, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::Older, 1, caption(u"2002年12月08日12時00分00秒撮影"), kGreen},
        {Action::DeleteOk, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed}},
       {kOldest, kNewest}},
      {"deleting the oldest of three shows the new oldest",
       true,
       {{kOldest, kRed}, {kMiddle, kGreen}, {kNewest, kBlue}},
       {{Action::Open, 2, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::Older, 1, caption(u"2002年12月08日12時00分00秒撮影"), kGreen},
        {Action::Older, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed},
        {Action::DeleteOk, 0, caption(u"2002年12月08日12時00分00秒撮影"), kGreen}},
       {kMiddle, kNewest}},
      {"deleting the only picture leaves no pictures",
       true,
       {{kOldest, kRed}},
       {{Action::Open, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed},
        {Action::DeleteOk, 0, kNone, std::nullopt},
        {Action::Older, 0, kNone, std::nullopt},
        {Action::Newer, 0, kNone, std::nullopt}},
       {}},
      {"cancel deletes nothing",
       true,
       {{kOldest, kRed}, {kNewest, kBlue}},
       {{Action::Open, 1, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::DeleteCancel, 1, caption(u"2002年12月09日09時00分00秒撮影"), kBlue}},
       {kOldest, kNewest}},
      {"a missing folder gives no pictures, and nothing changes that",
       false,
       {},
       {{Action::Open, -1, kNone, std::nullopt},
        {Action::Older, -1, kNone, std::nullopt},
        {Action::Newer, -1, kNone, std::nullopt},
        {Action::DeleteOk, 0, kNone, std::nullopt},
        {Action::Newer, 0, kNone, std::nullopt}},
       {}},
      {"an empty folder gives no pictures",
       true,
       {},
       {{Action::Open, -1, kNone, std::nullopt}, {Action::DeleteOk, 0, kNone, std::nullopt}},
       {}},
      {"a text file is no picture: left out of the album and never deleted",
       true,
       {{kOldest, kRed}, {kNote, std::nullopt}, {kNewest, kBlue}},
       {{Action::Open, 1, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::Older, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed},
        {Action::Newer, 1, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::DeleteOk, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed}},
       {kOldest, kNote}},
      {"only other files: no pictures, and delete removes none of them",
       true,
       {{QStringLiteral("readme.txt"), std::nullopt},
        {QStringLiteral("A.BMP"), kRed},
        {QStringLiteral("021208103015.BMP.bak"), kRed},
        {QStringLiteral("021308103015.BMP"), kRed}},
       {{Action::Open, -1, kNone, std::nullopt},
        {Action::DeleteOk, 0, kNone, std::nullopt},
        {Action::Older, 0, kNone, std::nullopt}},
       {QStringLiteral("021208103015.BMP.bak"), QStringLiteral("021308103015.BMP"),
        QStringLiteral("A.BMP"), QStringLiteral("readme.txt")}},
      {"a damaged picture shows an empty area under its own caption; delete removes that file",
       true,
       {{kOldest, kRed}, {kMiddle, std::nullopt}, {kNewest, kBlue}},
       {{Action::Open, 2, caption(u"2002年12月09日09時00分00秒撮影"), kBlue},
        {Action::Older, 1, caption(u"2002年12月08日12時00分00秒撮影"), std::nullopt},
        {Action::Older, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed},
        {Action::Newer, 1, caption(u"2002年12月08日12時00分00秒撮影"), std::nullopt},
        {Action::DeleteOk, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed}},
       {kOldest, kNewest}},
      {"a damaged newest picture: empty area on opening, delete removes it",
       true,
       {{kOldest, kRed}, {kNewest, std::nullopt}},
       {{Action::Open, 1, caption(u"2002年12月09日09時00分00秒撮影"), std::nullopt},
        {Action::DeleteOk, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed}},
       {kOldest}},
      {"the extension may be in any letter case",
       true,
       {{QStringLiteral("021209090000.bmp"), kGreen}, {QStringLiteral("021208103015.Bmp"), kRed}},
       {{Action::Open, 1, caption(u"2002年12月09日09時00分00秒撮影"), kGreen},
        {Action::Older, 0, caption(u"2002年12月08日10時30分15秒撮影"), kRed}},
       {QStringLiteral("021208103015.Bmp"), QStringLiteral("021209090000.bmp")}},
  };
}

// Used only to label SCOPED_TRACE output with the failing step.
QString actionName(Action a) {
  switch (a) {
    case Action::Open:
      return QStringLiteral("open");
    case Action::Older:
      return QStringLiteral("older");
    case Action::Newer:
      return QStringLiteral("newer");
    case Action::DeleteOk:
      return QStringLiteral("delete OK");
    case Action::DeleteCancel:
      return QStringLiteral("delete Cancel");
  }
  // Reached only for a value outside the enumerators; it gives an empty label.
  return {};
}

QStringList filesIn(const fs::path& folder) {
  QStringList names;
  // The error_code overload makes a missing folder yield an empty list instead of throwing. The
  // missing-folder case expects that empty list.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    names.append(toQString(e.path().filename()));
  // Case-insensitive, so "021208103015.Bmp" sorts before "021209090000.bmp" and "A.BMP" before
  // "readme.txt", as the tables list them.
  names.sort(Qt::CaseInsensitive);
  return names;
}

// All cases run in one test; SCOPED_TRACE tags each failure with the case's description.
TEST(AlbumModel, FollowsTheViewerRules) {
  for (const AlbumCase& c : albumCases()) {
    SCOPED_TRACE(c.what);
    TempFolder host;
    const fs::path folder = host.file(QStringLiteral("PICTURE"));
    // Without the folder, the later writes of c.files would have nowhere to go; the missing-folder
    // case has no files.
    if (c.folderExists) fs::create_directory(folder);
    for (const FileSpec& f : c.files)
      host.write(QStringLiteral("PICTURE/") + f.name,
                 f.colour ? bmpBytes(3, 2, *f.colour) : QByteArray("a note, not a picture\r\n"));
    // The fake is built before the model. Its dialogs answer deletions, and its log records the
    // confirmation message.
    FakePlatform fp(host.path());
    AlbumModel album(host.path());

    for (const Step& s : c.steps) {
      SCOPED_TRACE(actionName(s.action).toStdString());
      switch (s.action) {
        case Action::Open:
          album.open();
          break;
        case Action::Older:
          album.older();
          break;
        case Action::Newer:
          album.newer();
          break;
        case Action::DeleteOk:
        case Action::DeleteCancel: {
          // Queued before deleteCurrent, which is expected to take this answer; deleteAnswer()
          // must report it afterwards.
          fp.dialogs.answers.push_back(s.action == Action::DeleteOk ? MsgAnswer::Ok
                                                                    : MsgAnswer::Cancel);
          // Expected to succeed even on Cancel and on an empty album, so success does not mean a
          // file was removed.
          EXPECT_TRUE(album.deleteCurrent(fp.dialogs).has_value());
          EXPECT_EQ(fp.log.last(), QStringLiteral("msg 257 写真削除の確認"));
          EXPECT_EQ(fp.dialogs.prompts.last(),
                    QStringLiteral("この写真を削除します。よろしいですか？"));
          EXPECT_EQ(album.deleteAnswer(),
                    s.action == Action::DeleteOk ? MsgAnswer::Ok : MsgAnswer::Cancel);
          break;
        }
      }
      EXPECT_EQ(album.currentIndex(), s.index);
      EXPECT_EQ(album.caption(), s.caption);
      // ASSERT stops the case before pixel() is read from a null image.
      if (s.colour) {
        ASSERT_FALSE(album.picture().isNull());
        EXPECT_EQ(album.picture().size(), QSize(3, 2));
        EXPECT_EQ(album.picture().pixel(0, 0), *s.colour);
      } else {
        EXPECT_TRUE(album.picture().isNull());
      }
    }
    // Checks that only the files the case deleted are gone and everything else is untouched.
    EXPECT_EQ(filesIn(folder), c.remaining);
  }
}

TEST(AlbumModel, UsesAnExistingLowerCaseFolderAndListsFilesOnly) {
  TempFolder host;
  // Creates the lower-case folder and, inside it, a directory named sub.BMP that must not be
  // listed.
  fs::create_directories(host.file(QStringLiteral("picture/sub.BMP")));
  host.write(QStringLiteral("picture/") + kOldest, bmpBytes(1, 1, kRed));
  // A hidden name with a suffix after .BMP, like a half-written file; it must be left out of the
  // table.
  host.write(QStringLiteral("picture/.021212000000.BMP.tmp-abc123"), "half written");
  AlbumModel album(host.path());

  album.open();

  EXPECT_EQ(album.pictureFolder(), host.file(QStringLiteral("picture")));
  // Only the one timestamp-named file is listed, with its name as written.
  EXPECT_EQ(album.nameTable(), QStringList{kOldest});
  EXPECT_EQ(album.count(), 1);
  EXPECT_EQ(album.caption(), caption(u"2002年12月08日10時30分15秒撮影"));
}

// count() covers all 1003 pictures, while nameTable() holds only the first 1000 names in time
// order.
TEST(AlbumModel, KeepsTheOldestThousandNamesOfALargerFolder) {
  TempFolder host;
  fs::create_directory(host.file(QStringLiteral("PICTURE")));
  const QByteArray picture = bmpBytes(1, 1, kGreen);
  // 1003 pictures one second apart: 030101000000.BMP to 030101001642.BMP.
  const QDateTime first(QDate(2003, 1, 1), QTime(0, 0, 0));
  // nameOf(i) is the name of the moment i seconds after the first. Example: i = 999 is 16 min 39
  // s, so 030101001639.BMP, which matches the caption checked below.
  auto nameOf = [&first](int i) {
    return first.addSecs(i).toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".BMP");
  };
  for (int i = 0; i < 1003; ++i) host.write(QStringLiteral("PICTURE/") + nameOf(i), picture);
  AlbumModel album(host.path());

  album.open();

  EXPECT_EQ(album.count(), 1003);
  ASSERT_EQ(album.nameTable().size(), 1000);
  EXPECT_EQ(album.nameTable().last(), nameOf(999));
  // The newest lies beyond the table: nothing to show until older brings the index to 999.
  EXPECT_EQ(album.currentIndex(), 1002);
  EXPECT_EQ(album.caption(), kNone);
  EXPECT_TRUE(album.picture().isNull());
  // Two steps from 1002 give 1001 and then 1000, still past the table's last index 999.
  album.older();
  album.older();
  EXPECT_EQ(album.currentIndex(), 1000);
  EXPECT_EQ(album.caption(), kNone);
  EXPECT_TRUE(album.picture().isNull());
  album.older();
  // Index 999 is the last name in the table, so a caption and picture appear again.
  EXPECT_EQ(album.currentIndex(), 999);
  EXPECT_EQ(album.caption(), caption(u"2003年01月01日00時16分39秒撮影"));
  EXPECT_FALSE(album.picture().isNull());
  // Newer may move back past the table because the index runs up to count() - 1, which is 1002.
  album.newer();
  EXPECT_EQ(album.currentIndex(), 1000);
  EXPECT_EQ(album.caption(), kNone);
  EXPECT_TRUE(album.picture().isNull());  // no picture under "写真がありません"
}

// open() reads the folder once. A picture written later stays unseen by newer() until
// deleteCurrent re-reads the folder.
TEST(AlbumModel, SeesNewPicturesOnlyWhenADeletionReReadsTheFolder) {
  TempFolder host;
  fs::create_directory(host.file(QStringLiteral("PICTURE")));
  host.write(QStringLiteral("PICTURE/") + kOldest, bmpBytes(1, 1, kRed));
  host.write(QStringLiteral("PICTURE/") + kMiddle, bmpBytes(1, 1, kGreen));
  FakePlatform fp(host.path());
  AlbumModel album(host.path());
  album.open();

  host.write(QStringLiteral("PICTURE/") + kNewest, bmpBytes(1, 1, kBlue));
  // The index stays at 1, the green kMiddle, because the table still holds two names.
  album.newer();
  EXPECT_EQ(album.currentIndex(), 1);
  EXPECT_EQ(album.picture().pixel(0, 0), kGreen);

  // kMiddle is deleted. The re-read then lists kOldest and the newly written kNewest, and the view
  // moves to index 0.
  ASSERT_TRUE(album.deleteCurrent(fp.dialogs).has_value());
  EXPECT_EQ(album.nameTable(), QStringList({kOldest, kNewest}));
  EXPECT_EQ(album.currentIndex(), 0);
  EXPECT_EQ(album.picture().pixel(0, 0), kRed);
  // The re-read table now reaches kNewest.
  album.newer();
  EXPECT_EQ(album.picture().pixel(0, 0), kBlue);
}

// Deletion fails when the entry is a non-empty directory. The error names the file, the directory
// stays, and the re-read list leaves it out.
TEST(AlbumModel, AnEntryThatCannotBeDeletedIsReported) {
  TempFolder host;
  fs::create_directory(host.file(QStringLiteral("PICTURE")));
  host.write(QStringLiteral("PICTURE/") + kOldest, bmpBytes(1, 1, kRed));
  host.write(QStringLiteral("PICTURE/") + kNewest, bmpBytes(1, 1, kBlue));
  FakePlatform fp(host.path());
  AlbumModel album(host.path());
  album.open();
  // The newest is replaced behind the viewer's back by a folder that is not empty.
  fs::remove(host.file(QStringLiteral("PICTURE/") + kNewest));
  // The child entry x makes the directory non-empty, so removing it fails.
  fs::create_directories(host.file(QStringLiteral("PICTURE/") + kNewest + QStringLiteral("/x")));

  const auto result = album.deleteCurrent(fp.dialogs);

  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().message.contains(kNewest));
  EXPECT_TRUE(fs::exists(host.file(QStringLiteral("PICTURE/") + kNewest)));
  // The re-read no longer lists the folder: the index is kept within the listing.
  EXPECT_EQ(album.count(), 1);
  // Only one entry remains listed, so the index is brought back to 0.
  EXPECT_EQ(album.currentIndex(), 0);
  EXPECT_EQ(album.caption(), caption(u"2002年12月08日10時30分15秒撮影"));
}

// Run as an ordinary user: a read-only folder does not stop root.
TEST(AlbumModel, APictureThatCannotBeDeletedStaysOnShow) {
  // asOrdinaryUser runs the body under a non-root identity so the permission change below takes
  // effect.
  asOrdinaryUser([] {
    TempFolder host;
    fs::create_directory(host.file(QStringLiteral("PICTURE")));
    host.write(QStringLiteral("PICTURE/") + kOldest, bmpBytes(1, 1, kRed));
    host.write(QStringLiteral("PICTURE/") + kNewest, bmpBytes(1, 1, kBlue));
    // Read and search only, with no write permission: the file can be listed and read but not
    // unlinked.
    fs::permissions(host.file(QStringLiteral("PICTURE")),
                    fs::perms::owner_read | fs::perms::owner_exec);
    FakePlatform fp(host.path());
    AlbumModel album(host.path());
    album.open();

    const auto result = album.deleteCurrent(fp.dialogs);

    ASSERT_FALSE(result.has_value());
    // On failure the view stays on the picture it showed, index 1, blue.
    EXPECT_EQ(album.currentIndex(), 1);
    EXPECT_EQ(album.caption(), caption(u"2002年12月09日09時00分00秒撮影"));
    EXPECT_EQ(album.picture().pixel(0, 0), kBlue);
  });
}

// The file vanishes between open() and deleteCurrent; the deletion still succeeds and the view
// moves to the remaining picture.
TEST(AlbumModel, AFileRemovedMeanwhileCountsAsDeleted) {
  TempFolder host;
  fs::create_directory(host.file(QStringLiteral("PICTURE")));
  host.write(QStringLiteral("PICTURE/") + kOldest, bmpBytes(1, 1, kRed));
  host.write(QStringLiteral("PICTURE/") + kNewest, bmpBytes(1, 1, kBlue));
  FakePlatform fp(host.path());
  AlbumModel album(host.path());
  album.open();
  fs::remove(host.file(QStringLiteral("PICTURE/") + kNewest));

  EXPECT_TRUE(album.deleteCurrent(fp.dialogs).has_value());
  EXPECT_EQ(album.currentIndex(), 0);
  EXPECT_EQ(album.picture().pixel(0, 0), kRed);
}

}  // namespace
}  // namespace korobo
