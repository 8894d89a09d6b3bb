/*
 * Checks how each remote button becomes a sequence of host actions recorded by a fake platform:
 * the key string of each command, the mail-check prompt text, and the order start, two down keys,
 * activate, then the command's keys. Of the five commands only mail check first shows a question,
 * and it stops on Cancel unless the option skips it. A failed start or a missing window is told
 * through a notification that ends the command.
 */
#include "remote/remote_command.h"

#include "support/fake_platform.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace korobo;
using korobo::test::FakePlatform;

namespace {

// Builds the log every successful command leaves, so only the final key string differs between
// commands; a mail check that asks has the question entry put in front.
QStringList runLog(const QString& keys) {
  return {u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs, u"activate Mimi"_qs,
          u"keys "_qs + keys};
}

const QString kAsk = u"msg 49 メールチェックをしようとしています"_qs;

}  // namespace

TEST(RemoteCommand, KeyStringsOfTheButtons) {
  EXPECT_EQ(keyStringOf(RemoteCommand::Bath), u"^9"_qs);
  EXPECT_EQ(keyStringOf(RemoteCommand::HowIsPet), u"^i"_qs);
  EXPECT_EQ(keyStringOf(RemoteCommand::MailCheck), u"%(FM)"_qs);
  EXPECT_EQ(keyStringOf(RemoteCommand::Inbox), u"%(FL)"_qs);
  EXPECT_EQ(keyStringOf(RemoteCommand::Snack), u"^h"_qs);
}

TEST(RemoteCommand, MailCheckPromptIsTwoLinesWithCrLf) {
  EXPECT_EQ(mailCheckPrompt(),
            u"POPサーバに接続できるようにして下さい(ダイアルアップ接続等)。\r\n"
            u"準備ができたら「ＯＫ」ボタンを押して下さい。"_qs);
}

TEST(RemoteCommand, CommandsWithoutQuestionRunAtOnce) {
  for (RemoteCommand c :
       {RemoteCommand::Bath, RemoteCommand::HowIsPet, RemoteCommand::Inbox, RemoteCommand::Snack}) {
    // Whatever the option says, these commands never ask, so both values must give the same log.
    for (const bool skipConnectionCheck : {false, true}) {
      FakePlatform fp;
      HostCommands host(fp.platform);
      runRemoteCommand(host, c, skipConnectionCheck);
      EXPECT_EQ(fp.log, runLog(keyStringOf(c))) << keyStringOf(c).toStdString();
    }
  }
}

TEST(RemoteCommand, MailCheckAsksUnlessTheOptionSkipsIt) {
  const struct {
    bool skipConnectionCheck;
    MsgAnswer answer;
    QStringList log;
  } cases[] = {
      {false, MsgAnswer::Ok, QStringList{kAsk} + runLog(u"%(FM)"_qs)},
      {false, MsgAnswer::Cancel, {kAsk}},              // nothing started, nothing typed
      {true, MsgAnswer::Cancel, runLog(u"%(FM)"_qs)},  // not asked, so no answer is used
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    // One answer is queued before the run; in the skipped case it goes unused, which is how the
    // test shows that no question was shown.
    fp.dialogs.answers.push_back(c.answer);
    HostCommands host(fp.platform);
    runRemoteCommand(host, RemoteCommand::MailCheck, c.skipConnectionCheck);
    EXPECT_EQ(fp.log, c.log) << c.skipConnectionCheck << " " << static_cast<int>(c.answer);
    // The prompt text is only compared where the log shows the question was asked.
    if (fp.log.front() == kAsk) {
      EXPECT_EQ(fp.dialogs.prompts, QStringList{mailCheckPrompt()});
    }
  }
}

TEST(RemoteCommand, FailureIsToldAndEndsTheCommand) {
  FakePlatform fp;
  // With the host not running, activation finds no window, so the notification takes the place of
  // the command's keys.
  fp.host.hostRunning = false;
  HostCommands host(fp.platform);
  runRemoteCommand(host, RemoteCommand::MailCheck, true);
  EXPECT_EQ(fp.log,
            QStringList({u"start Mimitto20.EXE"_qs, u"keys %{DOWN}"_qs, u"keys %{DOWN}"_qs,
                         u"activate Mimi"_qs, u"notify Mimittoのウィンドウが見つかりません"_qs}));

  FakePlatform noStart;
  noStart.host.startFails = true;
  HostCommands host2(noStart.platform);
  runRemoteCommand(host2, RemoteCommand::Bath, false);
  EXPECT_EQ(noStart.log, QStringList({u"start Mimitto20.EXE"_qs,
                                      u"notify Mimittoを起動できませんでした。\nstart failed"_qs}));
}
