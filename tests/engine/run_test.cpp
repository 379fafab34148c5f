// Runs: end statistics, halt and resume, the user's keys during a run, the
// start and cursor settings, counted yields and initialisation.

#include "support/session.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zepta;
using zepta::test::Session;

namespace {

// n numbers, each one command.
QString numbers(int n) {
  QString text;
  // Each number is a single digit (i % 10, so the 10th is "0") followed by a blank. Therefore n
  // numbers make exactly n commands.
  for (int i = 1; i <= n; ++i) text += QString::number(i % 10) + QLatin1Char(' ');
  return text;
}

}  // namespace

TEST(Run, EndStatistics) {
  Session s(QStringLiteral("2 3"));
  s.f11();
  EXPECT_EQ(s.printed, QStringList{" 3 "});
  // Lbl3 holds the end name, the run time in seconds, "DLL0", and a VB count, which is 2 here.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^PgEnd \\(VB\\)  [0-9.]+s  DLL0  VB2$"))
                  .match(s.e.labels[Lbl3]).hasMatch())
      << s.e.labels[Lbl3].toStdString();
  EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
  // With the default EndCr, the cursor moves to 3, the end of "2 3", where the run stopped.
  EXPECT_EQ(s.view.cursor, 3);
}

TEST(Run, HaltAndResume) {
  Session s(QStringLiteral("1,2"));
  s.f11();
  EXPECT_EQ(s.end(), "HLT");
  EXPECT_EQ(s.e.labels[Lbl2], QStringLiteral("1  1  ReOpen --> F11, F12"));
  EXPECT_TRUE(s.e.labels[Lbl3].startsWith(QStringLiteral("HLT 2  "))) << s.e.labels[Lbl3].toStdString();
  // While halted, PgON stays Running, which is what lets the next f11 resume instead of starting
  // over.
  EXPECT_EQ(s.view.cursor, 1);   // HltCr = 1: in front of the halt
  EXPECT_TRUE(s.printed.isEmpty());
  EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Running);
  s.f11();
  EXPECT_EQ(s.end(), "PgEnd");
  EXPECT_EQ(s.printed, QStringList{" 2 "});
  // The resumed run continues with the same state: the 1 entered before the halt is pushed into Y
  // by the 2.
  EXPECT_EQ(s.Y(), 1);
  EXPECT_TRUE(s.e.labels[Lbl3].endsWith(QStringLiteral("VB3")));
}

TEST(Run, TextEditedDuringAHaltIsReadAgain) {
  Session s(QStringLiteral("1,2"));
  s.f11();
  s.view.text = QStringLiteral("1,7");
  // TextChanged makes the resumed run read the edited text, so the number after the halt is 7
  // rather than 2.
  s.e.TextChanged();
  s.f11();
  EXPECT_EQ(s.X(), 7);
}

TEST(Run, StartAtTheCursor) {
  Session s(QStringLiteral("1 2 3"));
  // With PgStP 1, the run starts at the cursor: it reads "2 3", so 1 is never entered and Y ends
  // as 2.
  s.bench.working.PgStP = 1;
  s.view.cursor = 2;
  s.f11();
  EXPECT_EQ(s.X(), 3);
  EXPECT_EQ(s.Y(), 2);
}

TEST(Run, CursorAfterTheEnd) {
  const struct {
    int endCr;
    const char* program;
    int cursor;
  } cases[] = {{0, "12 34", 1}, {1, "12 34", 1}, {2, "12 34", 5}, {2, "12 E 5", 3}, {2, "12 34 ", 6}};
  for (const auto& c : cases) {
    Session s(QString::fromLatin1(c.program));
    s.bench.working.EndCr = c.endCr;
    s.view.cursor = 1;
    s.f11();
    EXPECT_EQ(s.view.cursor, c.cursor) << c.endCr << " " << c.program;
  }
}

TEST(Run, RunSettingsShowTheirState) {
  Session s;
  s.e.SetPgStP(1);
  EXPECT_EQ(s.e.labels[Lbl2], "CursorPosition Start");
  EXPECT_EQ(s.e.labels[LPgMssg], "CrsSt");
  s.e.SetPgStP(0);
  EXPECT_EQ(s.e.labels[LPgMssg], "");
  s.e.SetHltCr(0);
  EXPECT_EQ(s.e.labels[Lbl2], "No Control      ( HltCr = 0 )");
  s.e.SetEndCr(1);
  EXPECT_EQ(s.e.labels[Lbl2], "StartPosition     ( EndCr = 1 )");
  // With NkvRc 1, the result of a run is copied to the clipboard when it ends: "7" for "6 7".
  s.e.SetNkvRc(1);
  EXPECT_EQ(s.e.labels[Lbl2], "Calculate Result   Record to Clipboard");
  s.view.text = QStringLiteral("6 7");
  s.f11();
  EXPECT_EQ(s.view.clipboard, "7");
}

TEST(Run, OneYieldPer10001Commands) {
  // The end of a run yields twice on its own.
  Session exact(numbers(10000));
  exact.f11();
  EXPECT_EQ(exact.e.yieldCount(), 2u);
  Session one(numbers(10001));
  one.f11();
  EXPECT_EQ(one.e.yieldCount(), 3u);
  EXPECT_EQ(one.e.run.StepCnt + one.e.run.StepSum, 10001);
}

TEST(Run, StartWhileRunningIsRefused) {
  Session s(numbers(30000));
  bool pressed = false;
  // onEvents runs at each yield, so the key is pressed partway through the run. The flag ensures
  // it is pressed only once.
  s.view.onEvents = [&] {
    if (!pressed) {
      pressed = true;
      s.e.StartVB();
    }
  };
  s.f11();
  EXPECT_TRUE(pressed);
  // A start pressed during a run is refused with this message, and the run still executes all
  // 30000 commands.
  EXPECT_EQ(s.e.labels[Lbl4], "Program Execute");
  EXPECT_EQ(s.end(), "PgEnd");
  EXPECT_EQ(s.e.run.StepCnt + s.e.run.StepSum, 30000);
}

TEST(Run, EscHaltsAndF11Resumes) {
  Session s(numbers(30000) + QStringLiteral("42"));
  bool pressed = false;
  s.view.onEvents = [&] {
    if (!pressed) {
      pressed = true;
      s.e.EscKey();
    }
  };
  s.f11();
  EXPECT_EQ(s.end(), "HLT");
  EXPECT_EQ(s.e.run.HaltReason, Halt::FrmKey);
  EXPECT_TRUE(s.e.labels[Lbl2].endsWith(QStringLiteral("  ReOpen --> F11, F12")));
  s.f11();
  EXPECT_EQ(s.end(), "PgEnd");
  EXPECT_EQ(s.X(), 42);
  // The halt loses no commands: the 30000 digits plus "42" make 30001, and X is 42 after the
  // resume.
  EXPECT_EQ(s.e.run.StepCnt + s.e.run.StepSum, 30001);
}

TEST(Run, ForcedStop) {
  Session s(numbers(30000));
  // The stop key is pressed at every yield. The run ends as PgOFF before all commands have run,
  // and skips the print of X at the end of the text.
  s.view.onEvents = [&] { s.e.ForcedStopKey(); };
  s.f11();
  EXPECT_EQ(s.end(), "PgOFF");
  EXPECT_EQ(s.e.labels[Lbl2], "Program Off");
  EXPECT_TRUE(s.e.labels[Lbl3].startsWith(QStringLiteral("PgOFF (VB)  ")));
  EXPECT_LT(s.e.run.StepCnt + s.e.run.StepSum, 30000);
  EXPECT_TRUE(s.printed.isEmpty());
}

TEST(Run, EmergencyStopIsReportedAsProcessStop) {
  Session s(numbers(30000));
  struct Link : SerialSeam {
    bool closed = false;
    void closeLink() override { closed = true; }
  } link;
  bool& closed = link.closed;
  s.e.seams.serial = &link;
  s.view.onEvents = [&] { s.e.EmergencyStop(); };
  s.f11();
  EXPECT_TRUE(closed);
  EXPECT_EQ(s.end(), "Error");
  EXPECT_EQ(s.printed, QStringList{"ZEPTA.EXE  ProcessStop"});
  // After an emergency stop, StartBusy is back to 0 and PgON is Idle, so a new run can be started.
  EXPECT_EQ(s.e.run.StartBusy, 0);
  EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle);
}

TEST(Run, ProgramInitialize) {
  Session s(QStringLiteral("1,2"));
  s.e.mem.MMem[5] = 3;
  s.e.mem.NMem[7] = 1.5;
  s.e.mem.JMem[9] = QStringLiteral("j");
  s.bench.working.OtCnt = 25;
  s.f11();
  // A halted run still counts as running, so PgINI refuses and clears nothing. The stop key must
  // end the run first.
  s.e.PgINI();
  EXPECT_EQ(s.e.labels[Lbl2], "Program End Need");   // halted runs count as running
  s.e.ForcedStopKey();
  s.e.regs.Reg[1] = 9;
  s.e.PgINI();
  EXPECT_EQ(s.e.labels[Lbl2], "Program Initialize");
  EXPECT_EQ(s.e.mem.MMem[5], 0);
  EXPECT_EQ(s.e.mem.NMem[7], 0);
  EXPECT_TRUE(s.e.mem.JMem[9].isEmpty());
  EXPECT_EQ(s.e.regs.IReg[0], 0);
  // PgINI sets OtCnt back to 500, clears the M, N and J memories and IReg[0], and leaves Reg[1],
  // which Y reads, at 9.
  EXPECT_EQ(s.bench.working.OtCnt, 500);
  EXPECT_EQ(s.Y(), 9);   // registers other than X are kept
}
