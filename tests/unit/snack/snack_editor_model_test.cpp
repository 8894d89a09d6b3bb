/*
 * Drives the snack editor model over real files in a temporary folder, with a generator that draws
 * a fixed sequence. A load shows count, best-before and calories as bounded texts and puts the
 * file's kind and sound in the lists, while the buffer gets a drawn kind and sound unless the
 * count is unlimited. Each box's rule rewrites the buffer only when its shown text changes. A
 * write refills the file in place from the buffer and reloads it, and refused loads, failed writes
 * and reset are checked to leave file, boxes and buffer as described.
 */
#include "snack/snack_editor_model.h"

#include "platform/files.h"
#include "support/temp_folder.h"
#include "unit/snack/sequence_random.h"
#include "unit/snack/snack_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace korobo::test {
namespace {

using Box = SnackEditorModel::Box;

// Text a box shows for an unlimited count or best-before, which the file marks with 255 in the
// value byte.
const QString kUnlimited = QStringLiteral("無限");

// A model whose loads draw r1 (kind) and r2 (sound) from a fixed sequence.
struct Editor {
  // A load that draws takes r1 for the kind and r2 for the sound; the counts are kept here because
  // the model takes ownership of the generator.
  explicit Editor(std::vector<double> draws = {0.1, 0.2}) {
    auto random = std::make_unique<SequenceRandom>(std::move(draws));
    counts = random->counts();
    model.setRandom(std::move(random));
  }

  // Writes the bytes under name in the temporary folder and returns the full path as the model
  // takes it.
  QString put(const QString& name, const QByteArray& bytes) {
    dir.write(name, bytes);
    return toQString(dir.file(name));
  }

  TempFolder dir;
  SnackEditorModel model;
  std::shared_ptr<const SequenceRandom::Counts> counts;
};

struct LoadCase {
  const char* name;
  SnackFields file;
  QString count, bestBefore, calories;
  int kindIndex, soundIndex;        // what the lists show; -1 nothing
  std::map<qsizetype, int> buffer;  // bytes the buffer holds after the load
  // Draws the load took: 2 when a kind and sound are drawn, 0 when the count is unlimited.
  int draws;
};

class SnackEditorLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SnackEditorLoad, ShowsTheFileAndBoundsTheBuffer) {
  const auto& c = GetParam();
  Editor e({0.1, 0.2});  // kind 0, sound 0
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("a.pac"), snackFile(c.file))));
  EXPECT_EQ(e.model.text(Box::Count), c.count);
  EXPECT_EQ(e.model.text(Box::BestBefore), c.bestBefore);
  EXPECT_EQ(e.model.text(Box::Calories), c.calories);
  EXPECT_EQ(e.model.kindIndex(), c.kindIndex);
  EXPECT_EQ(e.model.soundIndex(), c.soundIndex);
  for (const auto& [offset, value] : c.buffer) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(e.model.buffer().at(offset), value);
  }
  EXPECT_EQ(e.counts->draws, c.draws);
  // The clock seed is taken once for a load that draws, and not at all when nothing is drawn.
  EXPECT_EQ(e.counts->seeds, c.draws == 0 ? 0 : 1);
}

// Unless a field is named, snackFile gives kind 2, count 5, best-before 10, calories 120 and sound
// 1; with draws 0.1 and 0.2 the buffer holds kind 0 and sound 0 while the lists show the file's
// codes. Count 25 becomes 20, best-before 45 becomes 30 with its companion cleared, calories 32767
// become 9999, and 32000 is kept.
INSTANTIATE_TEST_SUITE_P(
    Files, SnackEditorLoad,
    ::testing::Values(
        LoadCase{
            "Plain",
            {.kind = 2, .count = 5, .sound = 1},
            QStringLiteral(" 5"),
            QStringLiteral(" 10"),
            QStringLiteral(" 120"),
            2,
            1,
            // the lists show the file's kind and sound, the buffer the drawn ones
            {{880, 0}, {881, 5}, {882, 0}, {883, 10}, {884, 0}, {885, 120}, {886, 0}, {903, 0}},
            2},
        LoadCase{"UnlimitedCountDrawsNothing",
                 {.kind = 2, .count = 255, .countCompanion = 0, .sound = 1},
                 kUnlimited,
                 QStringLiteral(" 10"),
                 QStringLiteral(" 120"),
                 2,
                 1,
                 {{880, 2}, {881, 255}, {882, 255}, {903, 1}},
                 0},
        LoadCase{"UnlimitedBestBefore",
                 {.bestBefore = 255, .bestBeforeCompanion = 0},
                 QStringLiteral(" 5"),
                 kUnlimited,
                 QStringLiteral(" 120"),
                 2,
                 1,
                 {{883, 255}, {884, 255}},
                 2},
        LoadCase{"KindWithoutTextIsKept",
                 {.kind = 7},
                 QStringLiteral(" 5"),
                 QStringLiteral(" 10"),
                 QStringLiteral(" 120"),
                 -1,
                 1,
                 {{880, 7}, {903, 0}},
                 2},
        LoadCase{"SoundWithoutItem",
                 {.count = 255, .sound = 5},
                 kUnlimited,
                 QStringLiteral(" 10"),
                 QStringLiteral(" 120"),
                 2,
                 -1,
                 {{903, 5}},
                 0},
        LoadCase{"CountAboveBound",
                 {.count = 25},
                 QStringLiteral(" 20"),
                 QStringLiteral(" 10"),
                 QStringLiteral(" 120"),
                 2,
                 1,
                 {{881, 20}, {882, 0}},
                 2},
        LoadCase{"BestBeforeAboveBound",
                 {.bestBefore = 45, .bestBeforeCompanion = 9},
                 QStringLiteral(" 5"),
                 QStringLiteral(" 30"),
                 QStringLiteral(" 120"),
                 2,
                 1,
                 {{883, 30}, {884, 0}},
                 2},
        LoadCase{"CountZero",
                 {.count = 0, .countCompanion = 3},
                 QStringLiteral(" 0"),
                 QStringLiteral(" 10"),
                 QStringLiteral(" 120"),
                 2,
                 1,
                 {{881, 0}, {882, 0}},
                 2},
        LoadCase{"CaloriesAtTheBound",
                 {.caloriesLow = 0x00, .caloriesHigh = 0x7D},
                 QStringLiteral(" 5"),
                 QStringLiteral(" 10"),
                 QStringLiteral(" 32000"),
                 2,
                 1,
                 {{885, 0x00}, {886, 0x7D}},
                 2},
        LoadCase{"CaloriesAboveTheBound",
                 {.caloriesLow = 0xFF, .caloriesHigh = 0x7F},
                 QStringLiteral(" 5"),
                 QStringLiteral(" 10"),
                 QStringLiteral(" 9999"),
                 2,
                 1,
                 {{885, 0x0F}, {886, 0x27}},
                 2},
        // A high byte of 128 or more: shown unsigned, the bytes stay as the file has them.
        LoadCase{"CaloriesHighByteFFKeptAsRead",
                 {.caloriesLow = 0x9C, .caloriesHigh = 0xFF},
                 QStringLiteral(" 5"),
                 QStringLiteral(" 10"),
                 QStringLiteral(" 65436"),
                 2,
                 1,
                 {{885, 0x9C}, {886, 0xFF}},
                 2},
        LoadCase{"CaloriesHighByte80KeptAsRead",
                 {.caloriesLow = 0x00, .caloriesHigh = 0x80},
                 QStringLiteral(" 5"),
                 QStringLiteral(" 10"),
                 QStringLiteral(" 32768"),
                 2,
                 1,
                 {{885, 0x00}, {886, 0x80}},
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Rules compare the new text with the one shown, so reloading a file whose texts match leaves the
// companion bytes 882 and 884 as the file has them.
TEST(SnackEditorModel, RulesRunDuringALoadOnlyWhereTheShownTextChanges) {
  Editor e({0.1, 0.2});
  // First load: every box changes from empty, so every rule runs and rewrites the companion.
  ASSERT_TRUE(e.model.OpenFile(
      e.put(QStringLiteral("a.pac"), snackFile({.countCompanion = 9, .bestBeforeCompanion = 9}))));
  EXPECT_EQ(e.model.buffer().at(882), 0);
  EXPECT_EQ(e.model.buffer().at(884), 0);
  // Same texts again: no rule runs, so the file's odd companions stay in the buffer.
  ASSERT_TRUE(e.model.OpenFile(
      e.put(QStringLiteral("b.pac"), snackFile({.countCompanion = 9, .bestBeforeCompanion = 9}))));
  EXPECT_EQ(e.model.buffer().at(882), 9);
  EXPECT_EQ(e.model.buffer().at(884), 9);
  // A different count: only the count rule runs.
  ASSERT_TRUE(e.model.OpenFile(
      e.put(QStringLiteral("c.pac"),
            snackFile({.count = 6, .countCompanion = 9, .bestBeforeCompanion = 9}))));
  EXPECT_EQ(e.model.buffer().at(882), 0);
  EXPECT_EQ(e.model.buffer().at(884), 9);
}

TEST(SnackEditorModel, ListsKeepTheirPickForACodeWithoutText) {
  Editor e;
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("a.pac"), snackFile({.kind = 3}))));
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("b.pac"), snackFile({.kind = 7}))));
  // A kind code without list text is kept in the buffer instead of a drawn kind, and the list
  // stays on the previous pick, 3.
  EXPECT_EQ(e.model.kindIndex(), 3);
  EXPECT_EQ(e.model.buffer().at(880), 7);
}

TEST(SnackEditorModel, BoundedBeforeUnlimitedThenBoundedAgain) {
  Editor e;
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("a.pac"), snackFile({.count = 255}))));
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("b.pac"), snackFile({.count = 5}))));
  EXPECT_EQ(e.model.text(Box::Count), QStringLiteral(" 5"));
  EXPECT_EQ(e.model.buffer().at(881), 5);
  // Going from an unlimited file to count 5 changes the shown text, so the count rule runs again
  // and clears the companion the unlimited load set to 255.
  EXPECT_EQ(e.model.buffer().at(882), 0);
}

struct DrawCase {
  double r1, r2;
  int kind, sound;
};

class SnackEditorDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(SnackEditorDraw, KindIsFloorOfFiveTimesR1AndSoundOfTwoTimesR2) {
  const auto& c = GetParam();
  Editor e({c.r1, c.r2});
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("a.pac"), snackFile({}))));
  EXPECT_EQ(e.model.buffer().at(880), c.kind);
  EXPECT_EQ(e.model.buffer().at(903), c.sound);
}

// Kind is floor(5 × r1) and sound floor(2 × r2), held to 4 and 1: 0.79 gives 3.95, so kind 3, and
// a draw of exactly 1.0 would give 5 and 2 without that hold.
INSTANTIATE_TEST_SUITE_P(Draws, SnackEditorDraw,
                         ::testing::Values(DrawCase{0.0, 0.0, 0, 0}, DrawCase{0.19, 0.49, 0, 0},
                                           DrawCase{0.2, 0.5, 1, 1}, DrawCase{0.79, 0.99, 3, 1},
                                           DrawCase{0.8, 0.3, 4, 0}, DrawCase{0.9999, 0.9999, 4, 1},
                                           DrawCase{1.0, 1.0, 4, 1}));  // a faulty generator

struct TypeCase {
  Box box;
  QString typed, shown;
  std::map<qsizetype, int> buffer;
};

class SnackEditorTyping : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SnackEditorTyping, TheBoxRuleShowsAndStoresTheBoundedValue) {
  const auto& c = GetParam();
  Editor e;
  ASSERT_TRUE(e.model.OpenFile(e.put(
      QStringLiteral("a.pac"), snackFile({.count = 5, .countCompanion = 9, .bestBefore = 10}))));
  e.model.setText(c.box, c.typed);
  EXPECT_EQ(e.model.text(c.box), c.shown);
  for (const auto& [offset, value] : c.buffer) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(e.model.buffer().at(offset), value);
  }
}

// Typed text loses its blanks, becomes 0 when it is not a number or is negative, rounds halves to
// the even neighbour (2.5 gives 2, 3.5 gives 4) and is capped at 20, 30 or 9999; calories 300 are
// 0x012C, stored as 44 and 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, SnackEditorTyping,
    ::testing::Values(
        TypeCase{Box::Count, QStringLiteral("7"), QStringLiteral(" 7"), {{881, 7}, {882, 0}}},
        TypeCase{Box::Count, QString(), QStringLiteral(" 0"), {{881, 0}, {882, 0}}},
        TypeCase{Box::Count, QStringLiteral("25"), QStringLiteral(" 20"), {{881, 20}}},
        TypeCase{Box::Count, QStringLiteral("abc"), QStringLiteral(" 0"), {{881, 0}}},
        TypeCase{Box::Count, QStringLiteral("-3"), QStringLiteral(" 0"), {{881, 0}}},
        TypeCase{Box::Count, QStringLiteral(" 1 2"), QStringLiteral(" 12"), {{881, 12}}},
        TypeCase{Box::Count, QStringLiteral("2.5"), QStringLiteral(" 2"), {{881, 2}}},
        TypeCase{
            Box::BestBefore, QStringLiteral("35"), QStringLiteral(" 30"), {{883, 30}, {884, 0}}},
        TypeCase{Box::BestBefore, QStringLiteral("3.5"), QStringLiteral(" 4"), {{883, 4}}},
        TypeCase{Box::Calories,
                 QStringLiteral("40000"),
                 QStringLiteral(" 9999"),
                 {{885, 0x0F}, {886, 0x27}}},
        TypeCase{Box::Calories, QStringLiteral("2.5"), QStringLiteral(" 2"), {{885, 2}, {886, 0}}},
        TypeCase{Box::Calories, QStringLiteral("3.5"), QStringLiteral(" 4"), {{885, 4}, {886, 0}}},
        TypeCase{
            Box::Calories, QStringLiteral("300"), QStringLiteral(" 300"), {{885, 44}, {886, 1}}},
        TypeCase{
            Box::Calories, QStringLiteral("-50"), QStringLiteral(" 0"), {{885, 0}, {886, 0}}}));

TEST(SnackEditorModel, AnUnlimitedCountRevertsWhateverIsTyped) {
  Editor e;
  ASSERT_TRUE(e.model.OpenFile(
      e.put(QStringLiteral("a.pac"), snackFile({.count = 255, .countCompanion = 0}))));
  // With the count unlimited, any typed text, even empty, is put back to the unlimited text, and
  // 881 and 882 stay 255.
  for (const QString& typed : {QStringLiteral("無限5"), QStringLiteral("7"), QString()}) {
    e.model.setText(Box::Count, typed);
    EXPECT_EQ(e.model.text(Box::Count), kUnlimited);
    EXPECT_EQ(e.model.buffer().at(881), 255);
    EXPECT_EQ(e.model.buffer().at(882), 255);
  }
}

TEST(SnackEditorModel, SettingTheShownTextRunsNoRule) {
  Editor e;
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("a.pac"), snackFile({.count = 5}))));
  const SnackBuffer before = e.model.buffer();
  // Setting exactly the text already shown is not a change, so no rule runs and the buffer keeps
  // its bytes.
  e.model.setText(Box::Count, QStringLiteral(" 5"));
  EXPECT_EQ(e.model.buffer(), before);
}

// What a write must leave on disk: the file with count 20, the cleared span, and the given
// kind, sound, best-before and calories bytes; nothing past offset 2048 changes.
QByteArray expectedAfterWrite(QByteArray file, std::map<qsizetype, int> fields) {
  // Offsets at or past the file's length are skipped, because the write keeps the file's length
  // unchanged.
  fields[881] = 20;
  fields[882] = 0;
  for (qsizetype i = 889; i <= 902; ++i) fields[i] = 0;
  for (const auto& [offset, value] : fields)
    if (offset < file.size()) file[offset] = static_cast<char>(value);
  return file;
}

// Loading such calories changes nothing; the write keeps them until the user types a value.
TEST(SnackEditorModel, CaloriesWithAHighByteOf128OrMoreAreWrittenOnlyWhenTyped) {
  for (const std::uint8_t high : {0x80, 0xC3, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(high));
    // Three loads take place, the open and the reload after each of the two writes, each drawing
    // one pair.
    Editor e({0.1, 0.2, 0.1, 0.2, 0.1, 0.2});
    const QByteArray file = snackFile({.caloriesLow = 0x21, .caloriesHigh = high});
    const QString path = e.put(QStringLiteral("a.pac"), file);
    ASSERT_TRUE(e.model.OpenFile(path));
    // A high byte of 0x80 or more is left as read, so the first write gives back 0x21 and the same
    // high byte.
    ASSERT_TRUE(e.model.write());
    QByteArray after = e.dir.read(QStringLiteral("a.pac"));
    EXPECT_EQ(static_cast<std::uint8_t>(after[885]), 0x21);
    EXPECT_EQ(static_cast<std::uint8_t>(after[886]), high);
    EXPECT_EQ(e.model.buffer().at(886), high);  // the reload kept them too

    // Typing runs the calories rule, after which 300 is written as 44 and 1.
    e.model.setText(Box::Calories, QStringLiteral("300"));
    ASSERT_TRUE(e.model.write());
    after = e.dir.read(QStringLiteral("a.pac"));
    EXPECT_EQ(static_cast<std::uint8_t>(after[885]), 44);
    EXPECT_EQ(static_cast<std::uint8_t>(after[886]), 1);
    EXPECT_EQ(e.model.text(Box::Calories), QStringLiteral(" 300"));
  }
}

class SnackEditorWrite : public ::testing::TestWithParam<qsizetype> {};

TEST_P(SnackEditorWrite, RefillsTheFileInPlaceAndKeepsItsLength) {
  const qsizetype length = GetParam();
  // 0.7 gives kind floor(3.5) = 3 and 0.9 gives sound floor(1.8) = 1.
  Editor e({0.7, 0.9});  // kind 3, sound 1
  const QByteArray file =
      snackFile({.kind = 1, .count = 5, .bestBefore = 45, .sound = 0, .length = length});
  const QString path = e.put(QStringLiteral("a.pac"), file);
  ASSERT_TRUE(e.model.OpenFile(path));
  e.model.setText(Box::Calories, QStringLiteral("40000"));

  // The write stores kind 3 and sound 1, best-before 45 bounded to 30, calories 40000 bounded to
  // 9999 (0x0F, 0x27), and the refill's count 20 and cleared span, at every length.
  ASSERT_TRUE(e.model.write());

  EXPECT_EQ(e.dir.read(QStringLiteral("a.pac")),
            expectedAfterWrite(
                file, {{880, 3}, {883, 30}, {884, 0}, {885, 0x0F}, {886, 0x27}, {903, 1}}));
  // The write reloaded the file: the boxes show what was written, with fresh draws.
  EXPECT_EQ(e.model.text(Box::Count), QStringLiteral(" 20"));
  // Two seeds: one for the open and one for the reload the write performs.
  EXPECT_EQ(e.counts->seeds, 2);
}

// 904 is the shortest length accepted here, 2049 the buffer size, and 3000 longer than the buffer,
// whose bytes past 2048 must stay.
INSTANTIATE_TEST_SUITE_P(Lengths, SnackEditorWrite, ::testing::Values(904, 1500, 2049, 3000));

TEST(SnackEditorModel, UnlimitedCountIsRefilledAndUnlimitedBestBeforeKept) {
  Editor e;
  const QByteArray file = snackFile(
      {.count = 255, .countCompanion = 255, .bestBefore = 255, .bestBeforeCompanion = 255});
  const QString path = e.put(QStringLiteral("a.pac"), file);
  ASSERT_TRUE(e.model.OpenFile(path));
  ASSERT_TRUE(e.model.write());
  // Best-before 255 stays unlimited through both writes, while the count is refilled to 20 with
  // its companion cleared.
  ASSERT_TRUE(e.model.write());
  const QByteArray after = e.dir.read(QStringLiteral("a.pac"));
  EXPECT_EQ(static_cast<std::uint8_t>(after[881]), 20);
  EXPECT_EQ(static_cast<std::uint8_t>(after[882]), 0);
  EXPECT_EQ(static_cast<std::uint8_t>(after[883]), 255);
  EXPECT_EQ(static_cast<std::uint8_t>(after[884]), 255);
  EXPECT_EQ(e.model.text(Box::BestBefore), kUnlimited);
}

TEST(SnackEditorModel, KindWithoutTextSurvivesWritesUntilPicked) {
  Editor e;
  const QString path = e.put(QStringLiteral("a.pac"), snackFile({.kind = 7}));
  ASSERT_TRUE(e.model.OpenFile(path));
  ASSERT_TRUE(e.model.write());
  EXPECT_EQ(e.dir.read(QStringLiteral("a.pac"))[880], 7);
  // Kind 7 was written back untouched; only a pick from the list replaces it.
  e.model.pickKind(3);
  ASSERT_TRUE(e.model.write());
  EXPECT_EQ(e.dir.read(QStringLiteral("a.pac"))[880], 3);
}

TEST(SnackEditorModel, PicksOverrideTheLoadsRandomChoice) {
  Editor e({0.1, 0.9});  // kind 0, sound 1
  const QString path = e.put(QStringLiteral("a.pac"), snackFile({}));
  ASSERT_TRUE(e.model.OpenFile(path));
  // Picks replace the drawn kind 0 and sound 1, both in the lists and in what the write stores.
  e.model.pickKind(3);
  e.model.pickSound(0);
  EXPECT_EQ(e.model.kindIndex(), 3);
  EXPECT_EQ(e.model.soundIndex(), 0);
  ASSERT_TRUE(e.model.write());
  const QByteArray after = e.dir.read(QStringLiteral("a.pac"));
  EXPECT_EQ(after[880], 3);
  EXPECT_EQ(after[903], 0);
}

TEST(SnackEditorModel, AWriteBeforeAnyFileDoesNothing) {
  Editor e;
  const SnackBuffer before = e.model.buffer();
  // With no file chosen, write reports success without touching the buffer, seeding, drawing or
  // creating a file.
  EXPECT_TRUE(e.model.write());
  EXPECT_FALSE(e.model.hasFile());
  EXPECT_EQ(e.model.buffer(), before);
  EXPECT_EQ(e.counts->seeds, 0);
  EXPECT_TRUE(std::filesystem::is_empty(e.dir.path()));
}

TEST(SnackEditorModel, ARefusedFileLeavesNothingToWrite) {
  Editor e;
  const QByteArray good = snackFile({});
  // A 903-byte file is refused, unlike the 904-byte and longer files accepted elsewhere.
  const QByteArray bad = snackFile({.length = 903});
  const QString goodPath = e.put(QStringLiteral("good.pac"), good);
  const QString badPath = e.put(QStringLiteral("bad.pac"), bad);
  ASSERT_TRUE(e.model.OpenFile(goodPath));
  const SnackBuffer loaded = e.model.buffer();

  auto r = e.model.OpenFile(badPath);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("bad.pac")));
  EXPECT_FALSE(e.model.hasFile());
  EXPECT_EQ(e.model.text(Box::Count), QString());
  EXPECT_EQ(e.model.kindIndex(), -1);
  // The refusal clears the chosen file, boxes and lists but leaves the buffer as the good load
  // made it, and the following write touches neither file.
  EXPECT_EQ(e.model.buffer(), loaded);

  EXPECT_TRUE(e.model.write());
  EXPECT_EQ(e.dir.read(QStringLiteral("good.pac")), good);
  EXPECT_EQ(e.dir.read(QStringLiteral("bad.pac")), bad);
}

TEST(SnackEditorModel, AFailedWriteChangesNeitherFileNorBuffer) {
  Editor e;
  const QString path = e.put(QStringLiteral("a.pac"), snackFile({}));
  ASSERT_TRUE(e.model.OpenFile(path));
  const SnackBuffer loaded = e.model.buffer();
  // Removing the file makes the write fail; the file must not be recreated, and the buffer and
  // chosen path stay as they were.
  std::filesystem::remove(toPath(path));

  auto r = e.model.write();
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message.contains(QStringLiteral("a.pac")));
  EXPECT_FALSE(std::filesystem::exists(toPath(path)));
  EXPECT_EQ(e.model.buffer(), loaded);
  EXPECT_EQ(e.model.chosenPath(), path);
}

TEST(SnackEditorModel, ResetForgetsFileBoxesAndBuffer) {
  Editor e;
  ASSERT_TRUE(e.model.OpenFile(e.put(QStringLiteral("a.pac"), snackFile({}))));
  // reset() returns the model to its first state: no file, empty texts, lists on -1 and an empty
  // buffer.
  e.model.reset();
  EXPECT_FALSE(e.model.hasFile());
  EXPECT_EQ(e.model.text(Box::Calories), QString());
  EXPECT_EQ(e.model.soundIndex(), -1);
  EXPECT_EQ(e.model.buffer(), SnackBuffer());
}

TEST(ClockSeededRandom, DrawsInTheUnitInterval) {
  ClockSeededRandom random;
  random.seedFromClock();
  double lowest = 1.0, highest = 0.0;
  for (int i = 0; i < 1000; ++i) {
    const double r = random.next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  // Spread over the interval, so that every kind can come up.
  EXPECT_LT(lowest, 0.2);
  // floor(5 × r) gives kind 0 below 0.2 and kind 4 from 0.8, so both ends of the interval must
  // come up.
  EXPECT_GE(highest, 0.8);
}

}  // namespace
}  // namespace korobo::test
