// Memos over many starts: a seeded history of what the host does to its book between two of
// Korobo's starts (adds, deletes, renames, new addresses, reorders, a book cut short or emptied
// and put back), with the user writing memos and saving at each start. After every start, each
// memo the user wrote shows under its own friend or is kept aside, never under another friend;
// and a friend whose name and address are those its memo was saved with finds it again once a
// whole book is read.

#include "friends/friend_list_editor.h"
#include "friends/kept_memos.h"
#include "friends/memo_file.h"

#include "fake_friend_list_view.h"
#include "support/book_fixture.h"
#include "support/fake_platform.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <utility>

using namespace korobo;
using namespace korobo::test;

namespace {

// Names repeat on purpose (namesakes); an address is never given twice, so that a name and an
// address together name one friend for ever and the history never asks for the impossible.
const QStringList kNames = {QStringLiteral("ママ"), QStringLiteral("パパ"),
                            QStringLiteral("たろう"), QStringLiteral("はなこ")};

struct HostFriend {
  int id;
  QString name;
  QByteArray address;
  QString wholeName;  // its name at the last start that read a whole book
  std::pair<QString, QByteArray> texts() const { return {name, address}; }
};

QString memoText(int id, int version) {
  return QStringLiteral("メモ%1の%2。").arg(id).arg(version);
}
bool isMemoOf(const QString& memo, int id) {
  return memo.startsWith(QStringLiteral("メモ%1の").arg(id));
}

class History {
 public:
  explicit History(unsigned seed) : rng_(seed) {
    for (int i = 0; i < 4; ++i) add();
    sinceWhole_ = {};
  }

  // Between two starts: a few of the host's edits, then the book as the next start finds it.
  void hostEdits(std::string& log) {
    const int edits = pick(4);
    for (int e = 0; e < edits; ++e) {
      switch (pick(5)) {
        case 0:
          if (book_.size() < 8 && add()) log += "add ";
          break;
        case 1:
          if (remove()) log += "delete ";
          break;
        case 2:
          if (rename()) log += "rename ";
          break;
        case 3:
          if (readdress()) log += "address ";
          break;
        case 4:
          if (book_.size() > 1) {
            std::shuffle(book_.begin(), book_.end(), rng_);
            log += "reorder ";
          }
          break;
      }
    }
    const int form = pick(10);
    cut_ = std::nullopt;
    const QByteArray bytes = bookBytes();
    if (form == 0) {
      cut_ = 0;
      log += "| empty";
    } else if (form == 1 && !bytes.isEmpty()) {
      // Inside a record, never at its end: a book that ends between records is a shorter book.
      std::vector<qsizetype> inside;
      QByteArray head;
      for (const auto& f : book_) {
        const qsizetype start = head.size();
        appendBookRecord(head, record(f));
        for (qsizetype at = start + 1; at < head.size(); at += 3) inside.push_back(at);
      }
      cut_ = inside[static_cast<std::size_t>(pick(static_cast<int>(inside.size())))];
      log += "| cut at " + std::to_string(*cut_);
    } else {
      log += "| whole";
    }
    if (whole()) {
      sinceWhole_ = {};
      for (auto& f : book_) f.wholeName = f.name;
    }
  }

  QByteArray bookOnDisk() const {
    const QByteArray whole = bookBytes();
    return cut_ ? whole.left(*cut_) : whole;
  }
  bool whole() const { return !cut_ && !book_.empty(); }
  const std::vector<HostFriend>& book() const { return book_; }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  BookRecord record(const HostFriend& f) const {
    return bookRecord(1, QStringLiteral("ペット"), f.name, f.address, 0);
  }
  QByteArray bookBytes() const {
    QByteArray bytes;
    for (const auto& f : book_) appendBookRecord(bytes, record(f));
    return bytes;
  }

  // What the memo match cannot tell apart is not asked of it: since the last whole start, a
  // friend changes one of its two texts at most, and a new friend never takes a name that a
  // deleted friend's record holds (the two read as one friend with a new address).
  bool add() {
    const QString name = kNames[pick(static_cast<int>(kNames.size()))];
    if (sinceWhole_.deletedNames.contains(name)) return false;
    const int id = nextId_++;
    book_.insert(book_.begin() + pick(static_cast<int>(book_.size()) + 1),
                 {id, name, freshAddress(), name});
    sinceWhole_.newNames.insert(name);
    sinceWhole_.added.insert(id);
    sinceWhole_.changed.insert(id);
    return true;
  }
  bool remove() {
    if (book_.empty()) return false;
    const auto at = book_.begin() + pick(static_cast<int>(book_.size()));
    if (!sinceWhole_.added.contains(at->id)) {
      // Its records hold the name it had at the last whole start, or its name since.
      if (sinceWhole_.newNames.contains(at->name) || sinceWhole_.newNames.contains(at->wholeName))
        return false;
      sinceWhole_.deletedNames.insert(at->name);
      sinceWhole_.deletedNames.insert(at->wholeName);
    }
    book_.erase(at);
    return true;
  }
  HostFriend* unchanged() {
    if (book_.empty()) return nullptr;
    HostFriend& f = book_[static_cast<std::size_t>(pick(static_cast<int>(book_.size())))];
    if (sinceWhole_.changed.contains(f.id)) return nullptr;
    return &f;
  }
  bool rename() {
    HostFriend* f = unchanged();
    if (!f) return false;
    const QString name = kNames[pick(static_cast<int>(kNames.size()))];
    if (name == f->name) return false;
    f->name = name;
    sinceWhole_.changed.insert(f->id);
    return true;
  }
  bool readdress() {
    HostFriend* f = unchanged();
    if (!f) return false;
    f->address = freshAddress();
    sinceWhole_.changed.insert(f->id);
    return true;
  }
  QByteArray freshAddress() { return "f" + QByteArray::number(nextAddress_++) + "@a"; }

  std::mt19937 rng_;
  std::vector<HostFriend> book_;
  std::optional<qsizetype> cut_;
  int nextId_ = 1, nextAddress_ = 1;
  struct {
    std::set<QString> deletedNames, newNames;
    std::set<int> added, changed;
  } sinceWhole_;
};

// What the user wrote: each friend's newest memo, and the texts its record was saved with.
struct Written {
  QString memo;
  std::optional<std::pair<QString, QByteArray>> savedAs;
};

// One history; an empty string when every start kept every memo with its friend.
std::string runHistory(unsigned seed, int starts) {
  TempFolder folder;
  History host(seed);
  std::map<int, Written> written;
  std::string log;
  for (int start = 0; start < starts; ++start) {
    if (start > 0) host.hostEdits(log);
    log += " / ";
    folder.write(kFriendsBookName, host.bookOnDisk());
    FakePlatform fp{folder.path()};
    FakeFriendListView view;
    FriendListEditor editor(view, fp.platform);
    if (!editor.load(FriendListEditor::LoadMode::Full)) return "load failed";
    const FriendTable& table = editor.table();
    const std::vector<HostFriend>& book = host.book();
    if (table.count() > static_cast<int>(book.size())) return "more friends than the book";

    const QString keptFile = QString::fromUtf8(folder.read(kKeptMemosFileName));
    const auto fail = [&](const QString& what) {
      return "seed " + std::to_string(seed) + ", start " + std::to_string(start) + ": " +
             what.toStdString() + "\n  history: " + log;
    };
    for (int i = 0; i < table.count(); ++i) {
      const HostFriend& f = book[static_cast<std::size_t>(i)];
      const QString& memo = table.at(i).memo;
      if (!memo.isEmpty() && !isMemoOf(memo, f.id))
        return fail(QStringLiteral("%1 (#%2) shows %3").arg(f.name).arg(f.id).arg(memo));
      const auto it = written.find(f.id);
      if (host.whole() && it != written.end() && it->second.savedAs == f.texts() &&
          memo != it->second.memo)
        return fail(QStringLiteral("%1 (#%2) lost %3 with its texts unchanged")
                        .arg(f.name)
                        .arg(f.id)
                        .arg(it->second.memo));
    }
    for (const auto& [id, w] : written) {
      bool found = keptFile.contains(w.memo);
      for (int i = 0; i < table.count() && !found; ++i) found = table.at(i).memo == w.memo;
      for (const auto& r : table.keptMemos()) found = found || r.memo == w.memo;
      if (!found) return fail(QStringLiteral("%1 is nowhere").arg(w.memo));
    }

    // The user writes a new memo for some friends and saves. Not for a friend of a book read in
    // part whose memo may be set aside under its old texts: with two records, the old one could
    // later go to a new namesake.
    for (int i = 0; i < table.count(); ++i) {
      if (host.pick(3) != 0 || table.memoUnsureAt(i)) continue;
      const int id = book[static_cast<std::size_t>(i)].id;
      editor.select(i);
      editor.setMemo(memoText(id, start));
      log += "memo #" + std::to_string(id) + " ";
    }
    if (!editor.save()) return fail(QStringLiteral("save failed"));
    for (int i = 0; i < table.count(); ++i) {
      const HostFriend& f = book[static_cast<std::size_t>(i)];
      if (isMemoOf(table.at(i).memo, f.id)) written[f.id] = {table.at(i).memo, f.texts()};
    }
  }
  return {};
}

}  // namespace

TEST(MemoHistory, EveryMemoStaysWithItsFriendOrIsKeptAsideOverManyStarts) {
  // Every start syncs its files, so this takes seconds; the two faults it was written for (memos
  // moved away from a book not read whole, a memo guessed for one of two namesakes) each showed
  // within the first ten histories.
  for (unsigned seed = 1; seed <= 200; ++seed) {
    const std::string failure = runHistory(seed, 12);
    ASSERT_TRUE(failure.empty()) << failure;
  }
}
