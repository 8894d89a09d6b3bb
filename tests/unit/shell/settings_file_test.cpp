/*
 * Checks the one-record text format of the settings file and its reading and writing on disk: six
 * comma-separated fields, quoted or bare, ending in CR LF, where the last record read is the one
 * used. Formatting and parsing round-trip the worked examples, option texts other than "1" and "0"
 * are kept as they were, and the file is found whatever the case of its name. Writes replace the
 * file without leaving a second one, and a failed write keeps the old bytes. A missing file is
 * created empty, unless the folder refuses it, in which case defaults are returned.
 */
#include "shell/settings_file.h"

#include "../friends/file_size_limit.h"
#include "support/file_fault_plan.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace korobo;
using namespace korobo::test;

const auto Full = WindowMode::Full;
const auto Compact = WindowMode::Compact;

TEST(SettingsFile, FormatsTheWorkedExamples) {
  struct Case {
    Settings settings;
    QByteArray bytes;
  };
  const Case cases[] = {
      {{u" 1500"_qs, u" 1200"_qs, true, false, Full, false},
       QByteArray("\" 1500\",\" 1200\",\"1\",\"0\",\"1\",\"0\"\r\n")},
      // First run, no option ever clicked: 3 and 4 bare, 6 as an empty pair of quotes.
      {{u" 0"_qs, u" 0"_qs, {}, {}, Full, {}}, QByteArray("\" 0\",\" 0\",,,\"1\",\"\"\r\n")},
      {{u" 0"_qs, u" 32767"_qs, {}, true, Compact, {}},
       QByteArray("\" 0\",\" 32767\",,\"1\",\"0\",\"\"\r\n")},
  };
  // Each case is checked both ways, so the bytes are the form the formatter gives for those
  // settings and parsing them gives the settings back.
  for (const auto& c : cases) {
    EXPECT_EQ(formatSettings(c.settings), c.bytes);
    EXPECT_EQ(parseSettings(c.bytes), c.settings);
  }
}

TEST(SettingsFile, ReadsTheLastRecord) {
  struct Case {
    const char* bytes;
    Settings expected;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {}},
      {"\"1\",\"2\",\"1\",\"1\",\"0\",\"1\"\r\n\" 10\",\" 20\",,,\"1\",\"\"\r\n",
       {u" 10"_qs, u" 20"_qs, {}, {}, Full, {}}},
      // A short last record: its missing fields are empty.
      {"\"1\",\"2\",\"1\",\"1\",\"0\",\"1\"\r\n\" 7\",\" 8\"\r\n",
       {u" 7"_qs, u" 8"_qs, {}, {}, Full, {}}},
      // Blanks inside quotes stay: " 1" is not "1", so that option is off, its text kept.
      {"\" 0\",\" 0\",\" 1\",\"1 \",\"0\",\"1\"\r\n",
       {u" 0"_qs, u" 0"_qs, OptionValue::fromText(u" 1"_qs), OptionValue::fromText(u"1 "_qs),
        Compact, true}},
      // Bare fields, no final line end.
      {"15, 30 ,1,0,0,1", {u"15"_qs, u"30"_qs, true, false, Compact, true}},
      // Only "0" is the compact window.
      {"1,2,,,\"2\",\"0\"", {u"1"_qs, u"2"_qs, {}, {}, Full, false}},
  };
  // Only the last record counts, empty input and a bare line end give default settings, bare
  // fields lose their surrounding blanks while quoted ones keep them, and only "0" in field 5
  // selects the compact window.
  for (const auto& c : cases) EXPECT_EQ(parseSettings(QByteArray(c.bytes)), c.expected) << c.bytes;
}

TEST(SettingsFile, AnOptionTextOtherThanOneOrZeroReadsAsOffAndIsWrittenBackAsItWas) {
  const QByteArray bytes = "\" 0\",\" 0\",\" 1\",\"yes\",\"1\",\"1 \"\r\n";
  const Settings s = parseSettings(bytes);
  EXPECT_FALSE(isOn(s.keepInFront));
  EXPECT_FALSE(isOn(s.closeHostToo));
  EXPECT_FALSE(isOn(s.noConnectionCheck));
  // Writing the parsed settings gives back the same bytes, so texts like " 1", "yes" and "1 "
  // survive a read and a write.
  EXPECT_EQ(formatSettings(s), bytes);
}

TEST(SettingsFile, MissingFileIsCreatedEmpty) {
  TempFolder folder;
  const auto s = readSettingsFile(folder.path());
  ASSERT_TRUE(s);
  // A missing file reads as default settings and is created holding no bytes.
  EXPECT_EQ(*s, Settings{});
  EXPECT_TRUE(folder.exists(QStringLiteral("TOMOMEMO.INI")));
  EXPECT_TRUE(folder.read(QStringLiteral("TOMOMEMO.INI")).isEmpty());
}

TEST(SettingsFile, WriteReplacesAndReadsBack) {
  TempFolder folder;
  folder.write(QStringLiteral("TOMOMEMO.INI"), QByteArray("\"old\"\r\n\"older\"\r\n"));
  const Settings s{u" 1500"_qs, u" 1200"_qs, true, false, Compact, {}};
  ASSERT_TRUE(writeSettingsFile(folder.path(), s));
  EXPECT_EQ(folder.read(QStringLiteral("TOMOMEMO.INI")), formatSettings(s));
  const auto back = readSettingsFile(folder.path());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, s);
}

TEST(SettingsFile, FoundWhateverTheCaseOfItsName) {
  TempFolder folder;
  folder.write(QStringLiteral("tomomemo.ini"), QByteArray("\" 5\",\" 6\",,,\"0\",\"\"\r\n"));
  const auto s = readSettingsFile(folder.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->windowMode, Compact);
  const Settings next{u" 9"_qs, u" 9"_qs, {}, {}, Full, {}};
  // The write goes to the lower-case name found on reading rather than creating TOMOMEMO.INI
  // beside it.
  ASSERT_TRUE(writeSettingsFile(folder.path(), next));
  // The existing file is replaced; no second file appears beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"tomomemo.ini"});
  EXPECT_EQ(folder.read(QStringLiteral("tomomemo.ini")), formatSettings(next));
}

TEST(SettingsFile, FailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const QByteArray old("\" 1\",\" 2\",,,\"1\",\"\"\r\n");
  folder.write(QStringLiteral("TOMOMEMO.INI"), old);
  const Settings s{u" 1500"_qs, u" 1200"_qs, true, true, Full, true};
  Result<> written;
  {
    // The 8-byte size limit holds only while limit is in scope, so the write of the longer record
    // fails inside the block.
    korobo::test::FileSizeLimit limit(8);  // the new record is longer
    written = writeSettingsFile(folder.path(), s);
  }
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().message.contains(QStringLiteral("TOMOMEMO.INI")));
  EXPECT_EQ(folder.read(QStringLiteral("TOMOMEMO.INI")), old);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++files;
  // Only the old file is in the folder, so the failed write left no temporary file behind.
  EXPECT_EQ(files, 1);
}

TEST(SettingsFile, ExistingFileIsOnlyReadEvenWhereNothingMayBeWritten) {
  TempFolder folder;
  folder.write(QStringLiteral("TOMOMEMO.INI"), QByteArray("\" 5\",\" 6\",,,\"0\",\"\"\r\n"));
  FileFaultPlan readOnly(FileFaultOptions().failAlways(FileStep::Open).withError(EROFS));
  const auto s = readSettingsFile(folder.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->windowMode, Compact);
  // fired() staying false shows that reading an existing file took no step the plan makes fail.
  EXPECT_FALSE(readOnly.fired());
}

TEST(SettingsFile, MissingFileInAReadOnlyFolderReadsAsAFirstStart) {
  TempFolder folder;
  FileFaultPlan readOnly(FileFaultOptions().failAlways(FileStep::Open).withError(EROFS));
  const auto s = readSettingsFile(folder.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, Settings{});
  // Creating the missing file would fail with EROFS, yet the read still succeeds with defaults and
  // no file is made.
  EXPECT_FALSE(folder.exists(QStringLiteral("TOMOMEMO.INI")));
}

TEST(SettingsFile, UnreadableFileSaysRead) {
  TempFolder folder;
  folder.write(QStringLiteral("TOMOMEMO.INI"), QByteArray("\" 5\",\" 6\",,,\"0\",\"\"\r\n"));
  FileFaultPlan unreadable(
      FileFaultOptions().failAlways(FileStep::Read, QStringLiteral("TOMOMEMO.INI")).withError(EIO));
  const auto s = readSettingsFile(folder.path());
  ASSERT_FALSE(s);
  // A failed read is an error whose message starts with the read wording and the file name.
  EXPECT_TRUE(
      s.error().message.startsWith(QStringLiteral("読み込みできませんでした: TOMOMEMO.INI")))
      << s.error().message.toStdString();
}
