#include "remote/call_back.h"

#include "support/fake_platform.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace korobo;
using korobo::test::FakePlatform;

namespace {

const QString kAsk = u"msg 49 ペットを呼び戻そうとしています"_qs;
const QString kAskRestart = u"msg 49 ころぼからMimittoを起動しなおします"_qs;
const QString kAhead = u"hostClock +2 2002-12-10"_qs;
const QString kBack = u"hostClock +0 2002-12-08"_qs;

// The host's mail check as runHostCommand types it.
const QStringList kMailCheck = {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs,
                                u"activate Mimi"_qs, u"keys %(FM)"_qs};

// A press with the fake clock moving 5 s at every reading, so the 20-second loop runs twice; every
// label text goes into the shared log in brackets, where blanks stay visible.
struct Press {
  FakePlatform fp;
  HostCommands host{fp.platform};
  CallBack callBack{host};
  std::function<void(const QString&)> onLabel;

  Press() { fp.clock.autoStep = 5.0; }

  void run(bool skipConnectionCheck) {
    callBack.run(skipConnectionCheck, [this](const QString& text) {
      fp.log.append(u"label ["_qs + text + u']');
      if (onLabel) onLabel(text);
    });
  }
};

}  // namespace

TEST(CallBack, PromptIsFiveLinesJoinedByCrLf) {
  EXPECT_EQ(callBackPrompt(),
            u"  POPサーバに接続できるようにして下さい(ダイアルアップ接続等)。\r\n"
            u"接続できない状態で呼び戻すと20秒ほどキー入力が効かなくなりますが、\r\n"
            u"その後は元に戻ります。 20秒以内にPOPサーバが応答しないと呼び戻せません。\r\n"
            u"残り時間は、「ペットを呼び戻す」ボタンの上部に表示されます。\r\n"
            u"  ペットを呼び戻しますか？"_qs);
}

TEST(CallBack, WholePressInOrder) {
  Press p;
  p.run(false);
  // The clock: 1000 at the shift, deadline 1005 + 20; readings 1010 and 1020 go on, 1030 ends.
  const QStringList loop = {u"activate Mimi"_qs, u"keys {DOWN}"_qs, u"label [ 10]"_qs,
                            u"activate Mimi"_qs, u"keys {DOWN}"_qs, u"label [ 0]"_qs};
  EXPECT_EQ(p.fp.log,
            QStringList({kAsk, kAhead}) + kMailCheck + loop + QStringList({u"label []"_qs, kBack}));
  EXPECT_EQ(p.fp.dialogs.prompts, QStringList{callBackPrompt()});
  // Back in step, two seconds later: the settle wait ran.
  EXPECT_EQ(p.fp.hostClock.days(), 0);
  EXPECT_EQ(p.fp.clock.now(), QDateTime(QDate(2002, 12, 8), QTime(10, 30, 17)));
  EXPECT_FALSE(p.callBack.running());
}

TEST(CallBack, CancelChangesNothing) {
  Press p;
  p.fp.dialogs.answers.push_back(MsgAnswer::Cancel);
  p.run(false);
  EXPECT_EQ(p.fp.log, QStringList{kAsk});
  EXPECT_EQ(p.fp.hostClock.days(), 0);
  EXPECT_EQ(p.fp.clock.now(), QDateTime(QDate(2002, 12, 8), QTime(10, 30, 15)));
}

TEST(CallBack, NoConnectionCheckSkipsTheQuestion) {
  Press p;
  p.fp.dialogs.answers.push_back(MsgAnswer::Cancel);  // would stop it, were it asked
  p.run(true);
  ASSERT_GE(p.fp.log.size(), 2);
  EXPECT_EQ(p.fp.log[0], kAhead);
  EXPECT_EQ(p.fp.log.back(), kBack);
  EXPECT_TRUE(p.fp.dialogs.prompts.isEmpty());
}

TEST(CallBack, LongLoopCountsDownWithinFiveCharacters) {
  Press p;
  p.fp.clock.autoStep = 0.37;
  QStringList labels;
  p.onLabel = [&](const QString& t) { labels.append(t); };
  p.run(true);
  ASSERT_GE(labels.size(), 20);
  EXPECT_EQ(labels.back(), QString());
  EXPECT_EQ(p.fp.log.count(u"keys {DOWN}"_qs), labels.size() - 1);
  double previous = 21.0;
  for (qsizetype i = 0; i + 1 < labels.size(); ++i) {
    EXPECT_LE(labels[i].size(), 5) << labels[i].toStdString();
    const double shown = labels[i].trimmed().toDouble();
    EXPECT_LT(shown, previous) << labels[i].toStdString();
    previous = shown;
  }
}

TEST(CallBack, FailureJumpsToTheFinishingSteps) {
  const QStringList finish = {u"label []"_qs, kBack};
  const QStringList afterFirstKey = {u"activate Mimi"_qs, u"keys {DOWN}"_qs, u"label [ 10]"_qs};
  const struct {
    const char* what;
    std::function<void(Press&)> arrange;
    QStringList log;
  } cases[] = {
      {"start fails", [](Press& p) { p.fp.host.startFails = true; },
       QStringList({kAhead, u"start Mimitto20.EXE"_qs,
                    u"notify Mimittoを起動できませんでした。\nstart failed"_qs}) +
           finish},
      {"no host window", [](Press& p) { p.fp.host.hostRunning = false; },
       QStringList({kAhead}) + kMailCheck.first(4) +
           QStringList({u"notify Mimittoのウィンドウが見つかりません"_qs}) + finish},
      {"window gone during the loop",
       [](Press& p) { p.onLabel = [&p](const QString&) { p.fp.host.hostRunning = false; }; },
       QStringList({kAhead}) + kMailCheck + afterFirstKey +
           QStringList({u"activate Mimi"_qs, u"notify Mimittoのウィンドウが見つかりません"_qs}) +
           finish},
      {"keys refused during the loop",
       [](Press& p) { p.onLabel = [&p](const QString&) { p.fp.host.sendFails = true; }; },
       QStringList({kAhead}) + kMailCheck + afterFirstKey +
           QStringList({u"activate Mimi"_qs, u"keys {DOWN}"_qs,
                        u"notify Mimittoにキーを送れませんでした"_qs}) +
           finish},
  };
  for (const auto& c : cases) {
    Press p;
    c.arrange(p);
    p.run(true);
    EXPECT_EQ(p.fp.log, c.log) << c.what;
    EXPECT_EQ(p.fp.hostClock.days(), 0) << c.what;
    EXPECT_EQ(p.fp.clock.now().time(), QTime(10, 30, 17)) << c.what << ": settle wait";
  }
}

TEST(CallBack, RefusedShiftIsNotUndone) {
  Press p;
  p.fp.hostClock.refuseShift = true;
  p.run(true);
  // The clock never moved, so nothing is put back, and the host was never started.
  EXPECT_EQ(p.fp.log, QStringList({u"hostClock +2 refused"_qs,
                                   u"notify Mimittoの日付を進められませんでした\ncannot write"_qs,
                                   u"label []"_qs}));
  EXPECT_EQ(p.fp.clock.now(), QDateTime(QDate(2002, 12, 8), QTime(10, 30, 17)));
}

TEST(CallBack, RefusedSetBackIsTold) {
  Press p;
  p.onLabel = [&p](const QString&) { p.fp.hostClock.refuseShift = true; };
  p.run(true);
  ASSERT_GE(p.fp.log.size(), 2);
  EXPECT_EQ(p.fp.log.mid(p.fp.log.size() - 2),
            QStringList({u"hostClock +0 refused"_qs,
                         u"notify Mimittoの日付を元に戻せませんでした\ncannot write"_qs}));
}

TEST(CallBack, HostReadsTwoDaysAheadThenTheRealDate) {
  const struct {
    QDateTime start;
    QDate ahead, back;
  } cases[] = {
      {{QDate(2002, 12, 30), QTime(10, 0)}, QDate(2003, 1, 1), QDate(2002, 12, 30)},
      {{QDate(2004, 2, 28), QTime(10, 0)}, QDate(2004, 3, 1), QDate(2004, 2, 28)},
      // The settle wait crosses midnight: back in step is the new day.
      {{QDate(2002, 12, 8), QTime(23, 59, 59)}, QDate(2002, 12, 10), QDate(2002, 12, 9)},
      {{QDate(2002, 12, 31), QTime(23, 59, 59)}, QDate(2003, 1, 2), QDate(2003, 1, 1)},
  };
  for (const auto& c : cases) {
    Press p;
    p.fp.clock.setNow(c.start);
    p.run(true);
    ASSERT_GE(p.fp.log.size(), 2);
    EXPECT_EQ(p.fp.log.front(), u"hostClock +2 "_qs + c.ahead.toString(Qt::ISODate));
    EXPECT_EQ(p.fp.log.back(), u"hostClock +0 "_qs + c.back.toString(Qt::ISODate));
  }
}

TEST(CallBack, ClockThatCannotMoveIsToldBeforeAnythingHappens) {
  Press p;
  p.fp.hostClock.notReady = u"libfaketime がありません"_qs;
  p.fp.host.clockUse = HostClockUse::StartedElsewhere;  // would be asked about, were it ready
  p.run(false);
  EXPECT_EQ(p.fp.log, QStringList({kAsk, u"notify libfaketime がありません"_qs}));
  EXPECT_EQ(p.fp.hostClock.days(), 0);
}

TEST(CallBack, HostStartedElsewhereIsRestartedUnderTheClockWhenTheUserAgrees) {
  // The question says why the host that runs does not read the clock.
  const struct {
    HostClockUse use;
    QString firstLine;
  } cases[] = {
      {HostClockUse::StartedElsewhere, u"  いまのMimittoは、ころぼの外から起動されています。"_qs},
      {HostClockUse::StartedWithout,
       u"  いまのMimittoは、ころぼが libfaketime を使えなかったときに起動したものです。"_qs},
  };
  for (const auto& c : cases) {
    Press p;
    p.fp.host.clockUse = c.use;
    p.fp.host.closingChecks = 3;  // the closing host takes a while to be gone
    p.fp.clock.autoStep = 1.0;
    p.run(false);
    const QStringList restart = {kAskRestart, u"activate Mimi"_qs, u"keys %({F4})"_qs};
    ASSERT_GE(p.fp.log.size(), 6);
    EXPECT_EQ(p.fp.log.mid(0, 5), QStringList({kAsk}) + restart + QStringList({kAhead}));
    EXPECT_EQ(p.fp.log.mid(5, kMailCheck.size()), kMailCheck);
    EXPECT_EQ(p.fp.log.back(), kBack);
    EXPECT_EQ(p.fp.dialogs.prompts, QStringList({callBackPrompt(), hostRestartPrompt(c.use)}));
    EXPECT_EQ(hostRestartPrompt(c.use).split(u"\r\n"_qs).value(0), c.firstLine);
    EXPECT_EQ(p.fp.host.hostClockUse(u"Mimi"_qs), HostClockUse::Follows);
    // Asked once: the next press finds the host under the clock.
    p.fp.log.clear();
    p.run(false);
    EXPECT_EQ(p.fp.log.count(kAskRestart), 0);
    EXPECT_EQ(p.fp.log.mid(0, 2), QStringList({kAsk, kAhead}));
  }
  EXPECT_NE(hostRestartPrompt(HostClockUse::StartedElsewhere),
            hostRestartPrompt(HostClockUse::StartedWithout));
}

TEST(CallBack, HostStartedElsewhereStaysWhenTheRestartDoesNotHappen) {
  const QStringList closing = {kAskRestart, u"activate Mimi"_qs, u"keys %({F4})"_qs};
  const struct {
    const char* what;
    std::function<void(Press&)> arrange;
    QStringList log;
  } cases[] = {
      {"cancelled",
       [](Press& p) {
         p.fp.dialogs.answers = {MsgAnswer::Ok, MsgAnswer::Cancel};
       },
       QStringList({kAsk, kAskRestart})},
      {"the close keys fail", [](Press& p) { p.fp.host.sendFails = true; },
       QStringList({kAsk}) + closing + QStringList({u"notify Mimittoにキーを送れませんでした"_qs})},
      {"the host does not close", [](Press& p) { p.fp.host.closingChecks = 1000000; },
       QStringList({kAsk}) + closing + QStringList({u"notify Mimittoを終了できませんでした"_qs})},
  };
  for (const auto& c : cases) {
    Press p;
    p.fp.host.clockUse = HostClockUse::StartedElsewhere;
    p.fp.clock.autoStep = 0.5;
    c.arrange(p);
    p.run(false);
    EXPECT_EQ(p.fp.log, c.log) << c.what;
    EXPECT_EQ(p.fp.hostClock.days(), 0) << c.what;
    EXPECT_EQ(p.fp.host.hostClockUse(u"Mimi"_qs), HostClockUse::StartedElsewhere) << c.what;
  }
}

TEST(CallBack, SecondPressWhileRunningIsIgnored) {
  Press p;
  int nested = 0;
  p.onLabel = [&](const QString&) {
    if (nested++ > 0) return;
    EXPECT_TRUE(p.callBack.running());
    const qsizetype before = p.fp.log.size();
    p.callBack.run(true, [](const QString&) {});
    EXPECT_EQ(p.fp.log.size(), before);
  };
  p.run(false);
  EXPECT_GT(nested, 0);
  EXPECT_FALSE(p.callBack.running());
  EXPECT_EQ(p.fp.log.count(kAsk), 1);
}

TEST(CallBack, DateIsPutBackEvenWhenTheLabelCallbackThrows) {
  Press p;
  p.onLabel = [](const QString& t) {
    if (!t.isEmpty()) throw std::runtime_error("window gone");
  };
  EXPECT_THROW(p.run(true), std::runtime_error);
  EXPECT_EQ(p.fp.log.back(), kBack);
  EXPECT_EQ(p.fp.hostClock.days(), 0);
  EXPECT_FALSE(p.callBack.running());
}

TEST(CallBack, TheShiftIsRenewedWhileThePressRunsAndNoLonger) {
  Press p;
  p.fp.clock.autoStep = 0.37;
  p.run(true);
  // Shifted once, put back once; renewed at every key and before the settle wait, so that the
  // longest stretch without a renewal is the settle wait itself.
  ASSERT_EQ(p.fp.hostClock.shifted.size(), 2u);
  const double from = p.fp.hostClock.shifted.front(), to = p.fp.hostClock.shifted.back();
  std::vector<double> marks = {from};
  for (const double t : p.fp.hostClock.kept) {
    EXPECT_GE(t, from);
    EXPECT_LE(t, to) << "renewed after the shift had ended";
    marks.push_back(t);
  }
  marks.push_back(to);
  EXPECT_GE(p.fp.hostClock.kept.size(), 20u);
  double longest = 0.0;
  for (size_t i = 1; i < marks.size(); ++i) longest = std::max(longest, marks[i] - marks[i - 1]);
  EXPECT_LE(longest, 2.0 + 1e-9);
}

TEST(CallBack, TheMailCheckWaitsUntilARunningHostFollowsTheMove) {
  const struct {
    const char* what;
    bool hostRunning;
    QTime firstKey;  // the fake clock's time at the first key sent (into our own window)
    QTime end;
  } cases[] = {
      // The wait, then the mail check; the loop's reading steps do not move the time of day.
      {"host running", true, QTime(10, 30, 16, 500), QTime(10, 30, 18, 500)},
      // A host that starts now reads the moved clock from its start: no wait.
      {"no host", false, QTime(10, 30, 15), QTime(10, 30, 17)},
  };
  for (const auto& c : cases) {
    Press p;
    p.fp.hostClock.follow = 1.5;
    p.fp.host.hostRunning = c.hostRunning;
    QTime firstKey;
    p.fp.host.onSend = [&](const KeySequence&) {
      if (!firstKey.isValid()) firstKey = p.fp.clock.now().time();
    };
    p.run(true);
    EXPECT_EQ(firstKey, c.firstKey) << c.what;
    EXPECT_EQ(p.fp.clock.now().time(), c.end) << c.what;
    EXPECT_EQ(p.fp.hostClock.days(), 0) << c.what;
  }
}

// The shift outlives every wait of the press however slow the host: a first start of Wine that
// takes the whole minute for its window, the settling, the focus and the pings. The host reads
// the moved date at every key, and the shift is never left a lease without a renewal.
TEST(CallBack, TheShiftLastsThroughTheLongestWaitsOfASlowHost) {
  const struct {
    const char* what;
    test::FakeHostControl::Waits takes;
  } cases[] = {
      {"the longest of each wait", {60.0, 3.0, 10.0, 3.0}},
      {"a busy host under an input method: seconds for every key", {30.0, 3.0, 10.0, 70.0}},
  };
  for (const auto& c : cases) {
    Press p;
    p.fp.clock.autoStep = 0.0;
    p.fp.hostClock.lease = 60.0;
    p.fp.host.hostRunning = false;
    p.fp.host.startsStayInFlight = true;
    p.fp.host.takes = c.takes;
    std::vector<int> daysAtKeys;
    p.fp.host.onSend = [&](const KeySequence&) { daysAtKeys.push_back(p.fp.hostClock.days()); };
    p.run(true);
    EXPECT_TRUE(p.fp.log.contains(u"waitWindow Mimi 60000"_qs)) << c.what;
    ASSERT_FALSE(daysAtKeys.empty()) << c.what;
    for (const int days : daysAtKeys) EXPECT_EQ(days, 2) << c.what;
    ASSERT_EQ(p.fp.hostClock.shifted.size(), 2u) << c.what;
    std::vector<double> marks = {p.fp.hostClock.shifted.front()};
    marks.insert(marks.end(), p.fp.hostClock.kept.begin(), p.fp.hostClock.kept.end());
    marks.push_back(p.fp.hostClock.shifted.back());
    double longest = 0.0;
    for (size_t i = 1; i < marks.size(); ++i) longest = std::max(longest, marks[i] - marks[i - 1]);
    EXPECT_LE(longest, 2.0 + 1e-9) << c.what;
    EXPECT_EQ(p.fp.log.filter(u"notify"_qs), QStringList()) << c.what;
    EXPECT_EQ(p.fp.hostClock.days(), 0) << c.what;
  }
}

// A shift that ended by itself before the press was over (a wait that renewed nothing for a whole
// lease) is told, the countdown stops there, and the clock is put back all the same.
TEST(CallBack, AShiftThatEndedEarlyIsToldAndEndsTheCountdown) {
  Press p;
  p.fp.clock.autoStep = 0.0;
  p.fp.hostClock.lease = 60.0;
  p.fp.host.hostRunning = false;
  p.fp.host.startsStayInFlight = true;
  p.fp.host.takes = {60.0, 3.0, 10.0, 0.0};
  p.fp.host.waitsTick = false;
  p.run(true);
  const QString told =
      u"notify Mimittoの日付が途中で元に戻りました。ペットを呼び戻せなかったかもしれません"_qs;
  EXPECT_EQ(p.fp.log.filter(u"notify"_qs), QStringList{told});
  // No Down key after the mail check: the countdown never ran on today's date.
  const auto toldAt = p.fp.log.indexOf(told);
  ASSERT_GE(toldAt, 0);
  EXPECT_EQ(p.fp.log.mid(0, toldAt).filter(u"keys {DOWN}"_qs), QStringList());
  EXPECT_EQ(p.fp.log.back(), kBack);
  EXPECT_EQ(p.fp.hostClock.days(), 0);
}
