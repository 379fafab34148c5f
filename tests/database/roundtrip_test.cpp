/*
 * Tests the round trip, which walks the name column of a database grid from a chosen row and shows
 * each named file for a set time, for a set number of passes. ParseRoundTrip turns the prompt text
 * "EndRow, TimesNumber, Tm[s], Mode" into a plan. RoundTripTest drives it through the database
 * window with its waits recorded and timeUp called by hand, and media commands and program starts
 * captured through the workbench. The last two tests run it on its own timer and over a
 * DatabaseSession with no window.
 */
#include "shell/database/fdatabase.h"
#include "shell/mainwindow/fmain.h"
#include "shell/database/benchhost.h"
#include "shell/database/roundtrip.h"
#include "support/dbfailure.h"
#include "support/files.h"
#include "support/session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zepta {
namespace {

// Missing fields give end row 0, one pass and 3 seconds; signs are dropped, end row and passes are
// rounded (2.5 gives 3), zero passes give 1, the time is held to 86400, and t, e, T, E pick Inner,
// InnerWait, Outer and OuterWait.
TEST(RoundTripInput, FieldsTakeTheirDefaultsAndModesTheirLetters) {
  using M = RoundTripMode;
  const struct {
    const char* input;
    int endRow, times;
    double seconds;
    M mode;
  } cases[] = {
      {"3,3,3,t", 3, 3, 3, M::Inner},
      {"0,2,1.5,T", 0, 2, 1.5, M::Outer},
      {"", 0, 1, 3, M::Inner},
      {"5", 5, 1, 3, M::Inner},
      {" 7 , , , e", 7, 1, 3, M::InnerWait},
      {"-4,0,-2,E", 4, 1, 2, M::OuterWait},
      {"2.5,1.4,100000,t", 3, 1, 86400, M::Inner},   // rows rounded, the time held to a day
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const RoundTripPlan plan = ParseRoundTrip(QString::fromUtf8(c.input));
    EXPECT_EQ(plan.endRow, c.endRow);
    EXPECT_EQ(plan.times, c.times);
    EXPECT_DOUBLE_EQ(plan.seconds, c.seconds);
    EXPECT_EQ(plan.mode, c.mode);
  }
}

// The mode must be one of the four ASCII letters alone, so two letters or a full-width letter
// fail; a field that is not a finite number fails with its own name.
TEST(RoundTripInput, BadFieldsAreNamed) {
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"3,3,3,x", "t or e or T or E   Select"},
      {"3,3,3,tt", "t or e or T or E   Select"},
      {"3,3,3,ｔ", "t or e or T or E   Select"},
      {"a,3,3,t", "EndRow  Incorrect"},
      {"3,many,3,t", "TimesNumber  Incorrect"},
      {"3,3,inf,t", "Tm[s]  Incorrect"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(test::failure([&] { ParseRoundTrip(QString::fromUtf8(c.input)); }), QString::fromUtf8(c.message));
  }
}

// A grid of file names beside the data file; the round trip's waits are
// recorded and ended by the test, so no test waits for the clock.
class RoundTripTest : public testing::Test {
 protected:
  // Opens the database window through its DtBsTr action, swaps the media player and program start
  // for recorders, writes three data files and builds a six-row grid whose fourth name is empty.
  void SetUp() override {
    main_.show();
    main_.findChild<QAction*>(QStringLiteral("DtBsTr"))->trigger();
    db_ = main_.database();
    ASSERT_TRUE(db_);
    // Media are logged, not handed to a backend; the outer player is not started.
    main_.bench().media.player = nullptr;
    // Each start is logged as the program followed by its arguments and reported as started.
    main_.bench().startProgram = [this](const QString& program, const QStringList& arguments) {
      started_ << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
      return true;
    };
    test::write(file(QStringLiteral("a.txt")), "alpha");
    test::write(file(QStringLiteral("b.txt")), "beta");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file(QStringLiteral("pic.bmp"))));
    makeGrid(QStringList({"a.txt", "b.txt", "pic.bmp", "", "sheet.xls", "song.wav"}));
    RoundTrip* trip = db_->roundTrip();
    // Replacing wait keeps the round trip off the clock: only the test's timeUp calls move it on.
    trip->wait = [this](int ms) { waits_ << ms; };
    // Records the name of each file shown and the way it was used.
    QObject::connect(db_, &FDtBs::dataFileShown, db_, [this](const QString& path, FDtBs::DataFileUse use) {
      shown_ << QFileInfo(path).fileName();
      uses_.push_back(use);
    });
  }

  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  void makeGrid(const QStringList& names) {
    // The row count in the file name gives each grid its own database file.
    const QString path = file(QStringLiteral("files%1.db").arg(names.size()));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
      db.setDatabaseName(path);
      db.open();
      QSqlQuery q(db);
      q.exec(QStringLiteral("CREATE TABLE t (name TEXT, note TEXT)"));
      q.prepare(QStringLiteral("INSERT INTO t VALUES (?, 'x')"));
      // One transaction holds every insert, which keeps the thousand-row table quick to build.
      db.transaction();
      for (const QString& name : names) {
        q.bindValue(0, name);
        q.exec();
      }
      db.commit();
    }
    // The inner scope ends the query and the connection handle first, so removeDatabase finds no
    // live handle.
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    db_->openFile(path);
    db_->openTable(QStringLiteral("t"));
  }

  // Chooses the round trip from the menu, as the user does, and enters it
  // from the name cell of a grid row (from 1).
  void start(int row, const QString& input) {
    QAction* entry = nullptr;
    for (QAction* a : db_->findChildren<QAction*>())
      if (a->text() == QStringLiteral("DataFile  RoundTrip Display  (&P)")) entry = a;
    ASSERT_TRUE(entry);
    entry->trigger();
    // Triggering the entry fills the prompt with the default "3,3,3,t" and shows the field hint.
    EXPECT_EQ(db_->TInputDtBs()->text(), QStringLiteral("3,3,3,t"));
    EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("[ EndRow,  TimesNumber,  Tm[s], Mode(t,e,T,E) ] ＋ EnterKey"));
    // The current cell sets the start row; it must lie in the name column.
    db_->DBGrd()->setCurrentIndex(db_->model()->index(row - 1, nameColumn()));
    db_->TInputDtBs()->setText(input);
    db_->runPromptBox();
  }

  // Finds the column headed "name", or -1 when there is none.
  int nameColumn() const {
    for (int c = 0; c < db_->model()->columnCount(); ++c)
      if (db_->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("name")) return c;
    return -1;
  }

  void key(int k, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    // Keys go to the main window's TFX editor, where the round trip's keys are caught.
    QApplication::sendEvent(main_.TFX(), &press);
  }

  // Reads the workbench's label text, not the widget.
  QString label(Label l) { return main_.bench().engine.labels[l]; }

  QTemporaryDir dir_;
  FMain main_;
  FDtBs* db_ = nullptr;
  QStringList shown_;
  std::vector<FDtBs::DataFileUse> uses_;
  QList<int> waits_;
  QStringList started_;
};

TEST_F(RoundTripTest, TwoPassesOverThreeRowsShowEachFileForItsTime) {
  // Three rows, two passes, 1.5 s each: the first file shows at the start and each timeUp shows
  // the next, so five ticks bring six showings and the sixth tick ends the trip after six waits of
  // 1500 ms.
  start(1, QStringLiteral("3,2,1.5,t"));
  RoundTrip* trip = db_->roundTrip();
  ASSERT_EQ(trip->state(), RoundTrip::State::Showing);
  EXPECT_TRUE(db_->windowState() & Qt::WindowMinimized);
  EXPECT_FALSE(db_->TInputDtBs()->isVisible());
  EXPECT_EQ(shown_, QStringList{QStringLiteral("a.txt")});
  EXPECT_EQ(main_.TFX()->toPlainText(), QStringLiteral("alpha"));
  // Lbl3 counts showings, Lbl2 names the file, the row and the pass, and Lbl1 holds the row; Lbl4
  // reports the passes only once the trip has ended.
  EXPECT_EQ(label(Lbl3), QStringLiteral("Tm = 1.5 [s]  SetNumber[1]"));
  EXPECT_EQ(label(Lbl2), file(QStringLiteral("a.txt")) + QStringLiteral("   Row  1   time  1"));
  EXPECT_EQ(label(Lbl1), QStringLiteral("1"));
  EXPECT_EQ(main_.label(Lbl2)->text(), label(Lbl2));   // the main window shows it at once

  for (int step = 0; step < 5; ++step) trip->timeUp();
  EXPECT_EQ(shown_, QStringList({"a.txt", "b.txt", "pic.bmp", "a.txt", "b.txt", "pic.bmp"}));
  EXPECT_EQ(uses_[2], FDtBs::DataFileUse::Picture);
  EXPECT_EQ(label(Lbl2), file(QStringLiteral("pic.bmp")) + QStringLiteral("   Row  3   time  2"));
  EXPECT_EQ(label(Lbl3), QStringLiteral("Tm = 1.5 [s]  SetNumber[6]"));
  EXPECT_EQ(label(Lbl1), QStringLiteral("3"));
  EXPECT_NE(label(Lbl4), QStringLiteral("RoundTrip TimesNumber[2]"));
  trip->timeUp();
  EXPECT_FALSE(trip->active());
  EXPECT_EQ(label(Lbl4), QStringLiteral("RoundTrip TimesNumber[2]"));
  EXPECT_EQ(waits_, QList<int>(6, 1500));
  trip->timeUp();   // a late tick after the end shows nothing
  EXPECT_EQ(shown_.size(), 6);
}

TEST_F(RoundTripTest, StopKeyHoldsCtrlF12ResumesCtrlAltSpaceEndsAndClosesTheWindow) {
  start(2, QStringLiteral("0,1,2,t"));
  RoundTrip* trip = db_->roundTrip();
  // Ctrl+Alt+Shift+K holds the trip and sets EscStpSw to 1; Ctrl+F12 resumes it and clears the
  // flag; Ctrl+Alt+Space ends it and closes the database window.
  key(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(trip->state(), RoundTrip::State::Stopped);
  EXPECT_EQ(main_.bench().engine.run.EscStpSw, 1);
  EXPECT_EQ(main_.label(Lbl2)->text(), QStringLiteral("RoundTrip Process Stop"));
  trip->timeUp();   // held: the time running out moves nothing
  EXPECT_EQ(shown_, QStringList{QStringLiteral("b.txt")});

  key(Qt::Key_F12, Qt::ControlModifier);
  EXPECT_EQ(main_.label(Lbl2)->text(), QStringLiteral("RoundTrip Process ReOpen"));
  EXPECT_EQ(main_.bench().engine.run.EscStpSw, 0);
  trip->timeUp();
  EXPECT_EQ(shown_, QStringList({"b.txt", "pic.bmp"}));

  // The workbench's stop request holds it at its next step like the key.
  main_.bench().engine.run.EscStpSw = 1;
  trip->timeUp();
  EXPECT_EQ(trip->state(), RoundTrip::State::Stopped);
  EXPECT_EQ(shown_.size(), 2);

  key(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(trip->active());
  EXPECT_FALSE(db_->isVisible());
  EXPECT_EQ(main_.label(Lbl2)->text(), QStringLiteral("RoundTripProcess End"));
  // Without a round trip the keys are the main window's again.
  key(Qt::Key_F12, Qt::ControlModifier);
  EXPECT_EQ(main_.label(Lbl2)->text(), QStringLiteral("RoundTripProcess End"));
}

TEST_F(RoundTripTest, BadInputAndUnshowableCellsEndWithTheirMessage) {
  // An unknown mode letter ends the trip before anything is shown.
  start(1, QStringLiteral("3,3,3,x"));
  EXPECT_FALSE(db_->roundTrip()->active());
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("t or e or T or E   Select"));
  EXPECT_TRUE(shown_.isEmpty());

  // Start row 3 with end row 2 fails the end row check.
  start(3, QStringLiteral("2,1,1,t"));   // the end row above the selected cell
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("EndRow  Incorrect"));

  // From the picture down: the empty cell ends the round trip.
  start(3, QStringLiteral("0,2,1,t"));
  db_->roundTrip()->timeUp();
  EXPECT_FALSE(db_->roundTrip()->active());
  EXPECT_EQ(shown_, QStringList{QStringLiteral("pic.bmp")});
  EXPECT_EQ(db_->LMssg2()->text(), QStringLiteral("None FileName"));
  EXPECT_EQ(main_.label(Lbl2)->text(), QStringLiteral("None FileName"));

  // Row 5 names sheet.xls, a kind the round trip does not show, so it ends at once with its
  // message.
  start(5, QStringLiteral("0,1,1,t"));
  EXPECT_FALSE(db_->roundTrip()->active());
  EXPECT_EQ(main_.label(Lbl2)->text(), QStringLiteral("Non Process File Type"));
}

TEST_F(RoundTripTest, ClosingTheDatabaseWindowEndsIt) {
  main_.showMinimized();
  start(1, QStringLiteral("0,1,1,t"));
  // Starting brings a minimized main window back, and closing the database window ends the trip,
  // so a later tick shows nothing.
  EXPECT_FALSE(main_.isMinimized());   // the main window comes back to show the files
  db_->close();
  EXPECT_FALSE(db_->roundTrip()->active());
  EXPECT_EQ(label(Lbl2), QStringLiteral("RoundTrip Process  End"));
  db_->roundTrip()->timeUp();
  EXPECT_EQ(shown_, QStringList{QStringLiteral("a.txt")});
}

TEST_F(RoundTripTest, EndRowZeroReachesTheLastRowOfALongTableFetchedAsItGoes) {
  constexpr int kRows = 1000;
  QStringList names;
  for (int i = 1; i <= kRows; ++i) names << QStringLiteral("s%1.wav").arg(i);
  makeGrid(names);
  // End row 0 means the last row even though the model fetches rows as needed, and a time of 0
  // still goes through timeUp.
  start(1, QStringLiteral("0,1,0,t"));
  EXPECT_LT(db_->model()->rowCount(), kRows);   // not all read before the first file shows
  // 999 ticks after the first showing reach row 1000; the next tick ends the trip.
  for (int i = 1; i < kRows; ++i) db_->roundTrip()->timeUp();
  EXPECT_EQ(shown_.size(), kRows);
  EXPECT_EQ(shown_.back(), QStringLiteral("s1000.wav"));
  EXPECT_EQ(label(Lbl1), QStringLiteral("1000"));
  db_->roundTrip()->timeUp();
  EXPECT_FALSE(db_->roundTrip()->active());
}

TEST_F(RoundTripTest, InnerMediaStillPlayingAreStoppedWhenTheirTimeIsUp) {
  bool playing = true;
  // In Inner mode a medium still playing when its time is up gets a Stop command, and the single
  // row and pass then end the trip.
  db_->playback()->mediaPlaying = [&] { return playing; };
  start(6, QStringLiteral("6,1,2,t"));
  EXPECT_EQ(uses_, std::vector<FDtBs::DataFileUse>{FDtBs::DataFileUse::Play});
  db_->roundTrip()->timeUp();
  EXPECT_EQ(main_.bench().media.commands,
            QStringList({QStringLiteral("Play ") + file(QStringLiteral("song.wav")), QStringLiteral("Stop ") + file(QStringLiteral("song.wav"))}));
  EXPECT_EQ(label(Lbl4), QStringLiteral("RoundTrip TimesNumber[1]"));
}

TEST_F(RoundTripTest, WaitingModeLetsPlaybackEndBeforeTheTimeBegins) {
  bool playing = true;
  db_->playback()->mediaPlaying = [&] { return playing; };
  // In InnerWait mode the time starts only once playback ends: ticks while mediaPlaying is true
  // leave the trip in AwaitingEnd, then the 2000 ms wait is asked, and the ended medium gets no
  // Stop.
  start(6, QStringLiteral("6,1,2,e"));
  RoundTrip* trip = db_->roundTrip();
  EXPECT_EQ(trip->state(), RoundTrip::State::AwaitingEnd);
  trip->timeUp();
  EXPECT_EQ(trip->state(), RoundTrip::State::AwaitingEnd);
  playing = false;
  trip->timeUp();
  EXPECT_EQ(trip->state(), RoundTrip::State::Showing);
  EXPECT_EQ(waits_.back(), 2000);
  trip->timeUp();
  EXPECT_FALSE(trip->active());
  EXPECT_EQ(main_.bench().media.commands, QStringList{QStringLiteral("Play ") + file(QStringLiteral("song.wav"))});
}

TEST_F(RoundTripTest, OuterModeHandsMediaToTheOuterPlayerAndShowsTheRestInside) {
  // In Outer mode a medium goes to the player set in MdPyP, started with the file path, while a
  // picture is still shown inside.
  main_.bench().working.MdPyP = QStringLiteral("/usr/bin/player");
  start(3, QStringLiteral("0,1,1,T"));
  EXPECT_EQ(uses_, std::vector<FDtBs::DataFileUse>{FDtBs::DataFileUse::Picture});
  db_->roundTrip()->timeUp();   // the empty row 4 ends it
  EXPECT_FALSE(db_->roundTrip()->active());
  start(6, QStringLiteral("0,1,1,T"));
  EXPECT_EQ(uses_.back(), FDtBs::DataFileUse::OuterPlay);
  EXPECT_EQ(started_, QStringList{QStringLiteral("/usr/bin/player ") + file(QStringLiteral("song.wav"))});
  db_->roundTrip()->timeUp();
  EXPECT_FALSE(db_->roundTrip()->active());

  // No outer player set, or one that does not start: the message ends it.
  const struct {
    const char* player;
    const char* input;
    const char* message;
  } cases[] = {
      {"", "0,1,1,T", "MdPyP  None"},
      {"", "0,1,1,E", "MdPyP  None"},
      {"/nonexistent/player", "0,1,1,E", "None File  /nonexistent/player"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    main_.bench().working.MdPyP = QString::fromUtf8(c.player);
    start(6, QString::fromUtf8(c.input));
    EXPECT_FALSE(db_->roundTrip()->active());
    // The message goes to Lbl2 and the trip ends.
    EXPECT_EQ(label(Lbl2), QString::fromUtf8(c.message));
  }
}

TEST_F(RoundTripTest, WaitingOuterModeWaitsForThePlayerToClose) {
  // A player that says it runs, stays until the test lets it go, and notes
  // the file it got.
  const QString running = file(QStringLiteral("running")), release = file(QStringLiteral("release")),
                log = file(QStringLiteral("player.log")), script = file(QStringLiteral("player.sh"));
  // The script creates "running", polls until "release" exists, then writes its first argument to
  // the log.
  test::write(script, QStringLiteral(": > \"%1\"\nwhile [ ! -e \"%2\" ]; do sleep 0.02; done\necho \"$1\" > \"%3\"\n")
                          .arg(running, release, log)
                          .toUtf8());
  main_.bench().working.MdPyP = QStringLiteral("/bin/sh ") + script;
  start(6, QStringLiteral("6,1,2,E"));
  RoundTrip* trip = db_->roundTrip();
  // In OuterWait mode the trip starts the player itself, not through startProgram, and stays in
  // AwaitingEnd while the process runs.
  EXPECT_TRUE(shown_.isEmpty());     // the round trip starts the player itself
  EXPECT_TRUE(started_.isEmpty());
  // Waits until the script has begun before polling the trip.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(running); }, 20000));
  for (int poll = 0; poll < 3; ++poll) {
    trip->timeUp();
    EXPECT_EQ(trip->state(), RoundTrip::State::AwaitingEnd);
  }
  test::write(release, "");
  // Each poll ticks the trip until it sees the player's exit and moves to Showing with the 2000 ms
  // wait.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    trip->timeUp();
    return trip->state() != RoundTrip::State::AwaitingEnd;
  }, 20000));
  EXPECT_EQ(trip->state(), RoundTrip::State::Showing);
  EXPECT_EQ(waits_.back(), 2000);
  EXPECT_EQ(test::readAll(log).trimmed(), file(QStringLiteral("song.wav")).toUtf8());
}

TEST_F(RoundTripTest, ItsOwnTimerDrivesItWhileTheEventLoopRuns) {
  // A round trip of its own over the window's grid keeps the timer the
  // fixture replaced in the window's.
  RoundTrip own(*db_->playback(), main_.bench().engine);
  db_->playback()->setColumn(nameColumn());
  own.start(ParseRoundTrip(QStringLiteral("3,2,0,t")), 1, 3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !own.active(); }, 20000));
  EXPECT_EQ(shown_, QStringList({"a.txt", "b.txt", "pic.bmp", "a.txt", "b.txt", "pic.bmp"}));
  EXPECT_EQ(label(Lbl4), QStringLiteral("RoundTrip TimesNumber[2]"));
}

// The round trip needs the session's records only: no window is made.
TEST(RoundTripOverASession, ShowsTheFilesOfItsRecordsAndEndsAtAnEmptyCell) {
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("files.db"));
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
    db.setDatabaseName(path);
    db.open();
    QSqlQuery q(db);
    q.exec(QStringLiteral("CREATE TABLE t (name TEXT)"));
    // Three rows whose last name is empty.
    q.exec(QStringLiteral("INSERT INTO t VALUES ('a.txt'), ('pic.bmp'), ('')"));
  }
  QSqlDatabase::removeDatabase(QStringLiteral("maker"));
  test::Session workbench;
  BenchHost host(workbench.bench);
  DatabaseSession session(host);
  session.openFile(path);
  ASSERT_EQ(session.records().rowCount(), 3) << session.message().text.toStdString();
  QStringList shown;
  QObject::connect(&session, &DatabaseSession::dataFileShown,
                   [&](const QString& file, DataFileUse) { shown << QFileInfo(file).fileName(); });
  GridPlayback playback(session, workbench.bench);
  int labelChanges = 0;
  // Counts each call that reports a change of labels.
  playback.labelsChanged = [&] { ++labelChanges; };
  playback.setColumn(session.keyColumns());   // the name column
  RoundTrip trip(playback, workbench.e);
  QList<int> waits;
  // Records each wait, and failed keeps the message the trip ends with.
  trip.wait = [&](int ms) { waits << ms; };
  QString failure;
  trip.failed = [&](const QString& message) { failure = message; };

  // The first file shows at the start, one tick shows pic.bmp, and the next reaches the empty
  // cell, which ends the trip through failed after two waits of 2000 ms.
  trip.start(ParseRoundTrip(QStringLiteral("0,1,2,t")), 1, 3);
  trip.timeUp();
  EXPECT_EQ(shown, QStringList({"a.txt", "pic.bmp"}));
  EXPECT_EQ(workbench.e.labels[Lbl2], QDir(dir.path()).filePath(QStringLiteral("pic.bmp")) + QStringLiteral("   Row  2   time  1"));
  EXPECT_GT(labelChanges, 0);
  trip.timeUp();
  EXPECT_FALSE(trip.active());
  EXPECT_EQ(failure, QStringLiteral("None FileName"));
  EXPECT_EQ(waits, QList<int>(2, 2000));
}

}  // namespace
}  // namespace zepta
