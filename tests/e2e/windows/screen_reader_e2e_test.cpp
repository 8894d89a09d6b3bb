// The full window as a screen reader on the user's desktop reads it, through AT-SPI.

#include "korobo_fixture.h"
#include "screen_reader_session.h"

#include <algorithm>

namespace korobo::e2e {
namespace {

// Each box, the list and each option box is read by the caption a sighted user reads beside it;
// a box also names its caption as its label, so that the reader can tell the two belong together.
TEST_F(KoroboTest, AScreenReaderReadsTheFullWindowsFieldsByTheirCaptions) {
  ScreenReaderSession reader;
  ASSERT_TRUE(reader.ok()) << reader.error();
  ASSERT_TRUE(startKorobo());

  std::vector<AccessibleObject> window;
  const auto fieldsOf = [](const std::vector<AccessibleObject>& objects) {
    std::vector<AccessibleObject> fields;
    for (const AccessibleObject& o : objects)
      if (o.window == kMainTitle && (o.role == "text" || o.role == "list" || o.role == "check box"))
        fields.push_back(o);
    return fields;
  };
  // Published once Korobo's window is up and the bridge has registered it.
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto read = reader.read("Korobo");
        if (!read) return false;
        window = fieldsOf(*read);
        return window.size() >= 10;
      },
      30s))
      << window.size() << " fields read";

  const struct {
    const char* role;
    const char* caption;
    bool labelled;  // by a label of its own, the caption
  } fields[] = {
      {"list", "おともだちリスト", false},
      {"text", "おともだちの名前", true},
      {"text", "回数", true},
      {"text", "メールアドレス", true},
      {"text", "ペットの名前", true},
      {"text", "ペットの種類", true},
      {"text", "メモ", true},
      {"check box", "手前に表示", false},
      {"check box", "Mimittoも終了", false},
      {"check box", "接続チェックなし", false},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.caption);
    const auto found = std::find_if(window.begin(), window.end(), [&](const AccessibleObject& o) {
      return o.role == f.role && o.name == f.caption;
    });
    ASSERT_NE(found, window.end());
    if (f.labelled) {
      EXPECT_EQ(found->labelledBy, std::vector<std::string>{f.caption});
    }
  }
  // Nothing the user fills in or ticks is left without a name.
  for (const AccessibleObject& o : window) EXPECT_FALSE(o.name.empty()) << o.role;
  EXPECT_EQ(window.size(), std::size(fields));
}

}  // namespace
}  // namespace korobo::e2e
