// The headless runner as a user calls it: arguments, files, output, status.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/smalldisk.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The runner's exit code, with its standard output and standard error decoded as UTF-8.
struct Result {
  int status;
  QString out;
  QString err;
};

// Starts the built executable with args, feeds it input on standard input, and waits up to 120
// seconds. A crash fails the test through the NormalExit check. inChild runs in the child before
// the program starts, which is where the resource limits below are set.
Result runZepta(const QStringList& args, const QByteArray& input = QByteArray(),
             const std::function<void()>& inChild = nullptr) {
  QProcess p;
  if (inChild) p.setChildProcessModifier(inChild);
  p.start(QStringLiteral(ZEPTA_EXE), args);
  p.write(input);
  // Closing the channel gives a program read from "-" its end of file; without it the runner would
  // wait for more input until the timeout.
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class Runner : public testing::Test {
 protected:
  // Writes content into the test's temporary directory and returns the path. Calls with the same
  // name overwrite each other, and the QFile closes at return, so the child sees the whole file.
  QString file(const QByteArray& content, const QString& name = QStringLiteral("prog.txt")) {
    QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }
  QTemporaryDir dir_;
};

// The 32 MiB limit (33554432 bytes) that the runner enforces on a program file, standard input and
// a settings file.
constexpr qsizetype kMaxInput = 32 * 1024 * 1024;

}  // namespace

TEST_F(Runner, StateBlock) {
  // --state adds the state block after the printed lines.
  Result r = runZepta({"--run", file("1 2\r\n;note\r\n3"), "--state"});
  EXPECT_EQ(r.status, 0);
  QStringList lines = r.out.split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 16);
  EXPECT_EQ(lines.mid(0, 6), (QStringList{" 3 ", "X=3", "Y=2", "Xr=3", "Yr=2", "XInt=3"}));
  EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Lbl3=PgEnd (VB)  ")));
  EXPECT_TRUE(lines[8].endsWith(QStringLiteral("s  DLL0  VB4")));
  // The cursor ends after the whole program: "1 2\r\n" (5) + ";note\r\n" (7) + "3" (1) = 13
  // characters.
  EXPECT_EQ(lines.mid(10, 3), (QStringList{"Cursor=13", "End=PgEnd", "IReg[0]=3"}));
  // The output ends with a newline, so the split leaves a final empty string.
  EXPECT_EQ(lines.mid(13), (QStringList{"Data=", "Collected=", ""}));
}

TEST_F(Runner, ErrorStatusAndEscapedTexts) {
  // "k" is not a code, so the run ends with status 1. The report shows the character, its code
  // 006B and its byte 6B, and ErPt=3 marks the third character.
  Result r = runZepta({"--run", file("5 k"), "--state"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral(" k [006B] (6B)   Non Code\nErPt=3  [EXE]\nX=5\n")));
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nEnd=Error\n")));
  // In the state block the CR LF of the stored message appears as the escapes \r\n, which keeps
  // each entry on one line.
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nTxtM[0]= k [006B] (6B)   Non Code\\r\\nErPt=3  [EXE]\nTxtMName[0]=M0Er.TXT\n")));
}

TEST_F(Runner, HaltResumeAndStandardInput) {
  // "-" reads the program from standard input. "1,2" halts, with status 0 and End=HLT.
  Result halted = runZepta({"--run", "-", "--state"}, "1,2");
  EXPECT_EQ(halted.status, 0);
  EXPECT_TRUE(halted.out.contains(QStringLiteral("\nLbl2=1  1  ReOpen --> F11, F12\n")));
  EXPECT_TRUE(halted.out.contains(QStringLiteral("\nEnd=HLT\n")));
  // The same input with --resume 3 goes on past the halt and prints only the last value.
  Result resumed = runZepta({"--run", "-", "--resume", "3"}, "1,2,3");
  EXPECT_EQ(resumed.out, QStringLiteral(" 3 \n"));
}

TEST_F(Runner, SettingsAndCursor) {
  Result r = runZepta({"--run", file("1 2 3"), "--set", "PgStP=1", "--cursor", "2", "--state"});
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nX=3\nY=2\n")));
  // An unknown setting key is a usage error with status 2, not a program error.
  Result bad = runZepta({"--run", file("1"), "--set", "NoKey=1"});
  EXPECT_EQ(bad.status, 2);
}

TEST_F(Runner, UsageAndFileErrors) {
  Result missing = runZepta({"--run", dir_.filePath("absent.txt")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(missing.out.isEmpty());
  // Exactly one line on standard error, and it names the missing file.
  EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("absent.txt")));
  EXPECT_EQ(runZepta({"--run"}).status, 2);
  EXPECT_EQ(runZepta({"--run", file("1"), "--cursor", "x"}).status, 2);
  EXPECT_EQ(runZepta({"--run", file("1"), "--bogus"}).status, 2);
}

// The command line's own options answer without opening a window; an
// unknown option is a usage error, never taken for a file name.
TEST_F(Runner, HelpVersionAndUnknownOptions) {
  const Result help = runZepta({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--run", "--native", "--state", "--version"}) {
    EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
  }
  const Result version = runZepta({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, QStringLiteral("zepta " ZEPTA_VERSION "\n"));
  for (const char* bad : {"--bogus", "--hlep"}) {
    // A bad option is refused even when it comes after a file name.
    const Result r = runZepta({file("1"), bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("zepta: unknown option ") + QLatin1String(bad))) << bad;
  }
}

// The README lists the command line as `zepta --help` prints it, whole.
TEST_F(Runner, HelpIsTheReadmesListOfOptions) {
  const Result help = runZepta({"--help"});
  ASSERT_EQ(help.status, 0);
  QFile readme(QStringLiteral(ZEPTA_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  // The test fails as soon as the help text changes without the README block changing with it.
  EXPECT_TRUE(text.contains(QStringLiteral("```\n") + help.out + QStringLiteral("```\n")))
      << "README.md should hold `zepta --help` in a block of its own:\n" << help.out.toStdString();
  // Every face's wrong option is a usage error, with the same text.
  for (const QStringList& args : {QStringList{"--db", "x.db", "--state"}, QStringList{"--show-settings", "--native"},
                                  QStringList{"--print", "a.txt", "--to"}}) {
    const Result r = runZepta(args);
    EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
    // Each face's usage error ends with the whole help text.
    EXPECT_TRUE(r.err.endsWith(help.out)) << r.err.toStdString();
  }
}

TEST_F(Runner, NativeRunsAsF12) {
  // --native runs the program through the native engine, which prints the value before the quote
  // as well as the final one.
  Result r = runZepta({"--run", file("1 2'3"), "--native", "--state"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral(" 2 \n 3 \nX=3\nY=2\n"))) << r.out.toStdString();
  // Lbl3 names the engine as DLL and shows the run time in seconds.
  EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("\nLbl3=PgEnd \\(DLL\\)  [0-9.]+s  DLL4  VB1\n"))))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nEnd=PgEnd\n")));

  const struct {
    const char* program;
    QStringList args;
    int status;
    const char* out;
  } cases[] = {
      {"1,2,3", {"--resume", "3"}, 0, " 3 \n"},
      {"1,2", {}, 0, ""},
      {"5 k", {}, 1, "Error    k [6B]   Non Code\nErPt=3  [DLL]\n"},
      {"7 8", {"--set", "PgStP=1", "--cursor", "1"}, 0, " 8 \n"},
  };
  for (const auto& c : cases) {
    Result n = runZepta(QStringList{"--run", file(c.program), "--native"} + c.args);
    EXPECT_EQ(n.status, c.status) << c.program;
    EXPECT_EQ(n.out, QString::fromUtf8(c.out)) << c.program;
  }
}

// A program folder without libnkv.so: a report, not a crash.
TEST_F(Runner, NativeWithoutTheLibrary) {
  // A copy of the executable in the temporary directory, with the search variables removed, cannot
  // find libnkv.so next to it or on a path.
  const QString copy = dir_.filePath(QStringLiteral("zepta"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPTA_EXE), copy));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("ZEPTA_NKV_DIR"));
  env.remove(QStringLiteral("LD_LIBRARY_PATH"));
  p.setProcessEnvironment(env);
  p.start(copy, {"--run", file("1 2"), "--native", "--state"});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  // The missing library is reported as error 53 "File not found", and Lbl2 names the library.
  EXPECT_TRUE(out.startsWith(QStringLiteral("File not found\nErrNmbr = 53\n"))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("\nLbl2=libnkv.so: "))) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("\nEnd=Error\n")));
}

// A program folder without the modules: what needs one reports the loader's
// message, naming the module, and everything else runs as before.
TEST_F(Runner, FacesWithoutTheirModules) {
  const QString copy = dir_.filePath(QStringLiteral("zepta"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZEPTA_EXE), copy));
  const QString media = file("RIFF", QStringLiteral("tone.wav"));
  struct Case {
    QStringList args;
    int status;
    const char* module;   // named in the output or on standard error
  };
  // Each case is a face that needs a module: media playing, the serial port, printing, the
  // database, and the window (no arguments at all).
  const Case cases[] = {
      {{"--run", file("1j;" + media.toUtf8() + "\r\n%J*S1 \r\n7", "play.txt"), "--state"}, 0, "Lbl2=Media Error  libzepta_media.so: "},
      {{"--run", file("%CR \r\n", "serial.txt"), "--state"}, 1, "Lbl2=libzepta_serialport.so: "},
      {{"--print", file("text\r\n", "print.txt"), "--to", dir_.filePath(QStringLiteral("out.pdf"))}, 1, "Printer Error  libzepta_printer.so: "},
      {{"--db", dir_.filePath(QStringLiteral("none.db")), "--tables"}, 2, "zepta: libzepta_db.so: "},
      {{}, 2, "zepta: libzepta_window.so: "},
  };
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("ZEPTA_MODULE_DIR"));
  env.remove(QStringLiteral("LD_LIBRARY_PATH"));
  // The offscreen platform lets the last case get as far as loading the window module without a
  // display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(copy, c.args);
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.status);
    const QString said = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.module))) << said.toStdString();
  }
}

TEST_F(Runner, AnyInputEndsInAReport) {
  // An empty program prints nothing.
  EXPECT_EQ(runZepta({"--run", file(QByteArray())}).out, QString());
  // A character outside the codes ends with status 1.
  EXPECT_EQ(runZepta({"--run", file("1 😀")}).status, 1);
  // Windows-31J text: the character is reported with its code.
  Result sjis = runZepta({"--run", file("\x82\xa0")});
  // The bytes 82 A0 read as Windows-31J are あ (U+3042); the report gives both the Unicode code and
  // the bytes.
  EXPECT_EQ(sjis.out, QStringLiteral(" あ [3042] (82A0)   Non Code\nErPt=1  [EXE]\n"));
  QByteArray garbage(4096, '\0');
  // The fixed seed 7 makes the garbage the same on every run. It may run or end in an error, but
  // it must never be a usage error or a crash.
  QRandomGenerator rng(7);
  for (char& c : garbage) c = static_cast<char>(rng.bounded(256));
  Result g = runZepta({"--run", file(garbage)});
  EXPECT_TRUE(g.status == 0 || g.status == 1);
}

TEST_F(Runner, TenMegabyteText) {
  QByteArray text;
  text.reserve(10 * 1024 * 1024 + 16);
  while (text.size() < 10 * 1024 * 1024) text += "12 3.5 -7 8\r\n";
  text += "99";
  Result r = runZepta({"--run", file(text), "--state"});
  EXPECT_EQ(r.status, 0);
  // X is the last number, 99, and Y is the last number of the line before it, 8.
  EXPECT_TRUE(r.out.startsWith(QStringLiteral(" 99 \nX=99\nY=8\n")));
}

TEST_F(Runner, PicturePng) {
  QString png = dir_.filePath("box.png");
  Result r = runZepta({"--run", file("123"), "--picture", png});
  EXPECT_EQ(r.status, 0);
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(800, 400));
  // Without --picture-size the box is 800x400, and its bottom-right corner keeps the grey
  // background 8F8F8F.
  EXPECT_EQ(image.pixelColor(799, 399), QColor(0x8F, 0x8F, 0x8F));   // picture-box background
}

TEST_F(Runner, ExampleProgram) {
  Result r = runZepta({"--run", QStringLiteral(ZEPTA_SOURCE_DIR "/examples/numbers.txt"), "--resume", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, QStringLiteral(" 5.25 \n .0025 \n"));
}

TEST_F(Runner, GraphExamples) {
  const struct {
    const char* file;
    QColor colour;
  } cases[] = {{"sine.txt", QColor(255, 0, 0)}, {"helix.txt", QColor(0, 0, 255)}};
  for (const auto& c : cases) {
    const QString source = QStringLiteral(ZEPTA_SOURCE_DIR "/examples/") + QLatin1String(c.file);
    const QString host = dir_.filePath(QStringLiteral("host.png"));
    Result r = runZepta({"--run", source, "--picture", host, "--picture-size", "600x300"});
    EXPECT_EQ(r.status, 0) << c.file << r.out.toStdString();
    QImage image(host);
    ASSERT_EQ(image.size(), QSize(600, 300));
    int plotted = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) plotted += image.pixelColor(x, y) == c.colour;
    // More than 300 pixels in the curve's colour show that something was drawn.
    EXPECT_GT(plotted, 300) << c.file;
    // Both engines compute the same points in double: the same pixels.
    const QString native = dir_.filePath(QStringLiteral("native.png"));
    Result n = runZepta({"--run", source, "--native", "--picture", native, "--picture-size", "600x300"});
    EXPECT_EQ(n.status, 0) << c.file << n.out.toStdString();
    // The native picture must equal the default engine's picture pixel for pixel.
    EXPECT_TRUE(QImage(native) == image) << c.file;
  }
  // A 5x5 picture size is refused with status 2.
  EXPECT_EQ(runZepta({"--run", file("1"), "--picture-size", "5x5"}).status, 2);
}

// 2^10000 by doubling a decimal digit string, e by the mixed-radix spigot:
// neither shares anything with the long-number commands of the examples.
std::string twoToThePower(int n) {
  // Digits are kept least significant first, so each doubling walks from the low end and a final
  // carry is appended. For example, "8" doubled gives v = 16, so the digit becomes '6' with carry
  // 1, giving "61", which reads 16 after the reversal at the end.
  std::string digits = "1";  // least significant first
  for (int k = 0; k < n; ++k) {
    int carry = 0;
    for (char& d : digits) {
      const int v = (d - '0') * 2 + carry;
      d = static_cast<char>('0' + v % 10);
      carry = v / 10;
    }
    if (carry) digits += static_cast<char>('0' + carry);
  }
  return std::string(digits.rbegin(), digits.rend());
}

std::string eDigits(int decimals) {
  // Each of the 460 places starts at 1. Place i has radix i + 2, and its carry goes to place i -
  // 1.
  std::vector<int> a(460, 1);  // 1/2, 1/3, ... places of e - 2
  std::string digits = "2";
  for (int n = 0; n < decimals; ++n) {
    int carry = 0;
    // Each pass multiplies by 10 from the last place to the first. The carry out of place 0 is the
    // next decimal digit, so the result is "2" followed by decimals digits.
    for (int i = static_cast<int>(a.size()) - 1; i >= 0; --i) {
      const int v = a[i] * 10 + carry;
      a[i] = v % (i + 2);
      carry = v / (i + 2);
    }
    digits += static_cast<char>('0' + carry);
  }
  return digits;
}

TEST_F(Runner, LongNumberExamples) {
  const struct {
    const char* file;
    std::string digits;
  } cases[] = {{"two_to_10000.txt", twoToThePower(10000)}, {"e_digits.txt", eDigits(1000)}};
  for (const auto& c : cases) {
    const QString source = QStringLiteral(ZEPTA_SOURCE_DIR "/examples/") + QLatin1String(c.file);
    Result r = runZepta({"--run", source, "--native", "--state"});
    EXPECT_EQ(r.status, 0) << c.file << r.out.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    // The first printed line is the count of digits: " 3011 " for 2^10000 and " 1001 " for the
    // 1001 characters of e.
    EXPECT_EQ(lines.value(0), QStringLiteral(" %1 ").arg(c.digits.size())) << c.file;
    const auto data = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
      return l.startsWith(QStringLiteral("Data="));
    });
    ASSERT_NE(data, lines.end()) << c.file;
    // The five characters of "Data=" are skipped; the rest must be the digits exactly.
    EXPECT_EQ(data->mid(5).toStdString(), c.digits) << c.file;
  }
}

// Functions of the native engine at the edges of their ranges, as a user
// running with --native sees them: the printed line and the end.
TEST_F(Runner, NativeFunctionEdges) {
  // Each case gives a program, the first line it must print, and one line its state block must
  // hold exactly.
  const struct {
    const char* program;
    const char* firstLine;
    const char* state;  // a line the state block must hold
  } cases[] = {
      {"0^5", " 0 ", "End=PgEnd"},
      {"2^-1", " .5 ", "End=PgEnd"},
      {"0.1^2", " .01 ", "X=0.01"},
      {"123456Q3", " 123000 ", "End=PgEnd"},
      {"0.25q1", " .3 ", "End=PgEnd"},
      {"0.25Q1", " .2 ", "End=PgEnd"},
      {"2.75~F", "-.75 ", "X=-0.75"},
      {"1 3/=Ff", " .333333333333333 ", "End=PgEnd"},
      // beyond the double range the host keeps its X (the start value 0.001)
      {"1754!", " .001 ", "End=PgEnd"},
      {"1755!", "Error    Extent Over   X!  X <= 1754", "ErPt=5  [DLL]"},
      {"2.5!", " 3.75 ", "End=PgEnd"},
      {"0la", "Error    log[0]", "ErPt=2  [DLL]"},
      {"100lx", " 2 ", "End=PgEnd"},
      {"11355hs", " .001 ", "End=PgEnd"},
      {"11356hs", "Error    Extent Over   x [hs, hc, ht]   x <= 11355", "ErPt=7  [DLL]"},
      {"123.456>", " 2 ", "IReg[2]=123"},
      {"25E19>", " 20 ", "IReg[2]=250000000"},
  };
  for (const auto& c : cases) {
    Result r = runZepta({"--run", file(c.program), "--native", "--state"});
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QLatin1String(c.firstLine)) << c.program;
    EXPECT_TRUE(lines.contains(QLatin1String(c.state))) << c.program << "\n" << r.out.toStdString();
  }
}

TEST_F(Runner, WaitsForArmedTimers) {
  // --wait 10 keeps the run alive for the armed timer, so the jump to L1 happens and 7 is printed.
  Result r = runZepta({"--run", file("0.3 T%G1 E\r\n:L1 7"), "--wait", "10", "--state"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.startsWith(QStringLiteral(" 7 \nX=7\n"))) << r.out.toStdString();
  // A timer after a halt still lets the run print its value.
  Result halt = runZepta({"--run", file("0.2 T*, 5"), "--wait", "10"});
  EXPECT_EQ(halt.out, QStringLiteral(" 5 \n"));
}

// Only a regular file or standard input, each of at most 32 MiB.
TEST_F(Runner, InputLimits) {
  // One byte more than the limit.
  const QByteArray tooLarge(kMaxInput + 1, ' ');
  const struct {
    QString file;
    QByteArray input;
    const char* message;
  } kCases[] = {
      {"/dev/zero", {}, "not a regular file"},
      {dir_.path(), {}, "not a regular file"},
      {file(tooLarge, "large.txt"), {}, "larger than 32 MiB"},
      {"-", tooLarge, "standard input is larger than 32 MiB"},
  };
  for (const auto& c : kCases) {
    Result r = runZepta({"--run", c.file}, c.input);
    EXPECT_EQ(r.status, 2) << c.file.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
  }
  // kMaxInput - 2 spaces plus "42" come to exactly kMaxInput bytes, which must still be accepted.
  QByteArray justFits(kMaxInput - 2, ' ');
  justFits += "42";
  EXPECT_EQ(runZepta({"--run", "-"}, justFits).out, QStringLiteral(" 42 \n"));

  // A FIFO is never waited on, as the program or as the settings file.
  const QString fifo = dir_.filePath(QStringLiteral("fifo"));
  // Reading a FIFO with no writer would block, so these runs end only if the file's type is
  // checked before it is read.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QStringList refused[] = {
      {"--run", fifo},
      {"--run", file("1"), "--ini", fifo},
      {"--run", file("1"), "--ini", "/dev/zero"},
      {"--run", file("1"), "--ini", file(tooLarge, "large.ini")},
  };
  for (const QStringList& args : refused) {
    Result r = runZepta(args);
    EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("not a regular file")) || r.err.contains(QLatin1String("larger than 32 MiB")))
        << r.err.toStdString();
  }
}

// A J memory that doubles until memory runs out: the run's report, then
// the state block, with the status of an error.
TEST_F(Runner, OutOfMemoryWithTheState) {
  constexpr rlim_t kAddressSpace = rlim_t(600) * 1024 * 1024;
  // The program keeps lengthening J memory 5 in a loop. The 600 MiB address-space limit in the
  // child makes an allocation fail well before the test's timeout.
  Result r = runZepta({"--run", file("5j[ab] :L1 5j+5,5,5,5 G1"), "--state"}, {}, [] {
    const rlimit limit{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &limit);
  });
  EXPECT_EQ(r.status, 1) << r.err.toStdString();
  EXPECT_TRUE(r.out.startsWith(QStringLiteral("Out of memory\n"))) << r.out.left(200).toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nEnd=Error\n")));
  // J[5] still holds what it had before the failing step.
  EXPECT_TRUE(r.out.contains(QStringLiteral("\nJ[5]=abab")));
}

TEST_F(Runner, PictureOnAFullDiskKeepsTheOldFile) {
  // A disk of small capacity, so the helix picture cannot be written in full.
  zepta::test::SmallDisk disk(4096);
  const QString png = disk.path(QStringLiteral("old.png"));
  {
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
  }
  Result r = runZepta({"--run", QStringLiteral(ZEPTA_SOURCE_DIR "/examples/helix.txt"), "--picture", png});
  // The failed write is reported with status 2, and the earlier content "old" stays in place, so
  // the old file is not truncated before the new picture is complete.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.contains(QStringLiteral("cannot write"))) << r.err.toStdString();
  QFile f(png);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "old");
}
