// The string commands through whole runs.

#include "support/session.h"
#include "text/strings.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zepta;
using zepta::test::Session;

namespace {

// Runs small programs that use the string commands and checks what they leave in the J, M, N and
// text memories, in the X and Y registers, in the labels and in the printed lines. `run` builds a
// fresh Session from the program text, calls f11 on it and hands the session back, so no case sees
// another case's memories. The table tests loop over rows of program and expected value. Success
// cases first require the run to end at "PgEnd". Error cases require it to end at "Error", with
// the first printed line equal to the report.
std::unique_ptr<Session> run(const QString& program) {
  auto s = std::make_unique<Session>(program);
  s->f11();
  return s;
}

}  // namespace

// Each row gives a program, the J cell it writes and the text expected there. The hex rows work
// both ways: "A" becomes "41" under `A`, and "4142" becomes "AB" under `a`. An odd last digit, as
// in "82", leaves the cell empty.
TEST(Strings, RecordLiteralsAndSpecialCharacters) {
  const struct {
    const char* program;
    int cell;
    const char* text;
  } cases[] = {
      {"5j;ABC\r\n", 5, "ABC"},
      {"5j[A] 5j[B]+", 5, "AB"},
      {"5j[a\r\nb]", 5, "a\r\nb"},
      {"5j[A] 5j]+", 5, "A]"},
      {"5jS", 5, " "},          {"5jSJ", 5, "  "},   {"5jSc", 5, ";"},
      {"5jL", 5, "\n"},         {"5jR", 5, "\r"},    {"5jRL", 5, "\r\n"},  {"5jT", 5, "\t"},
      {"5j[x] 5jZ", 5, ""},
      {"3m1 5jM1 ", 5, "3"},    {"2.5n1 5jN1 ", 5, "2.5"},
      {"1j[ab] 2j[cd] 3j[ef] 5j+1,2,3 ", 5, "abcdef"},
      {"1j[ab] 2j[cd] 5j+1,2 ", 5, "abcd"},
      {"1j[hello] 5j=1 ", 5, "hello"},
      {"1j[A] 5jA1 ", 5, "41"},
      {"1j[あ] 5jA1 ", 5, "82A0"},
      {"1j[4142] 5ja1 ", 5, "AB"},
      {"1j[4G] 5ja1 ", 5, "?"},
      {"1j[82A0] 5ja1 ", 5, "あ"},
      {"1j[82] 5ja1 ", 5, ""},
      {"1j[82ZZ41] 5ja1 ", 5, "？?A"},   // a broken pair: the full-width "?", then the pair read anew
      {"1j[A] 5jU1 ", 5, "0041"},
      {"1j[8A9E] 5ju1 ", 5, "\u8A9E"},
      {"1j[12G] 5ju1 ", 5, "?"},
      {"5n1 5jb1 ", 5, "0101"},
      {"1.5n1 5jd1 ", 5, "    1゜30′ 0.00000000″"},
      {"255n1 5jh1 ", 5, "FF"},
      {"1~n1 5jh1 ", 5, "FFFFFFFF"},
      {"1j[ｶﾀｶﾅ ＡＢＣ] 5jB1 ", 5, "ｶﾀｶﾅ ABC"},
      {"1j[ｶﾀｶﾅ abc] 5jW1 ", 5, "カタカナ　ａｂｃ"},
      {"1j[ひらがな] 5jK1 ", 5, "ヒラガナ"},
      {"1j[カタカナ] 5jH1 ", 5, "かたかな"},
      {"1j[Abc] 5jJ1 ", 5, "ABC"},   {"1j[Abc] 5jj1 ", 5, "abc"},
      {"1j[hello big world] 5jO1 ", 5, "Hello Big World"},
  };
  for (const auto& c : cases) {
    auto s = run(QString::fromUtf8(c.program));
    // When a run fails, the message adds the first text memory to the program, which helps show
    // where the run stopped.
    EXPECT_EQ(s->end(), "PgEnd") << c.program << ": " << s->e.mem.TxtMText[0].toStdString();
    EXPECT_EQ(s->e.mem.JMem[static_cast<size_t>(c.cell)], QString::fromUtf8(c.text)) << c.program;
  }
  // An empty bracket clears the "x" put into cell 5 just before, and also writes a message into
  // label 4.
  auto empty = run(QStringLiteral("5j[x] 5j[]"));
  EXPECT_TRUE(empty->e.mem.JMem[5].isEmpty());
  EXPECT_EQ(empty->e.labels[Lbl4], "] None Character");
}

TEST(Strings, UseTheMemoryOfX) {
  const struct {
    const char* program;
    double x;
  } cases[] = {
      {"1j[A] 1JA", 65},          {"1j[あ] 1JA", 0x82A0},       {"1j[あ] 1JU", 0x3042},
      {"1j[aあ] 1JB", 3},         {"1j[aあ] 1JC", 2},           {"1j[a\r\nb\r\n] 1JL", 2},
      {"1j[ab] 2j[AB] 1JE2 ", 0}, {"1j[ab] 2j[AB] 1Je2 ", 1},   {"1j[abAB] 2j[ab] 1JF2 ", 2},
      {"1j[abAB] 2j[ab] 1Jf2 ", 1}, {"1j[xxab] 2j[AB] 1JP2 ", 3}, {"1j[xxab] 2j[AB] 1Jp2 ", 0},
      // Occurrences are counted from the left without overlapping.
      {"1j[aaaa] 2j[aa] 1Jf2 ", 2}, {"1j[aaa] 2j[aa] 1Jf2 ", 1},     {"1j[aAaA] 2j[aa] 1JF2 ", 2},
  };
  // Each program leaves a whole number in X, so the exact double comparison holds.
  for (const auto& c : cases) {
    auto s = run(QString::fromUtf8(c.program));
    EXPECT_EQ(s->end(), "PgEnd") << c.program << ": " << s->e.mem.TxtMText[0].toStdString();
    EXPECT_EQ(s->X(), c.x) << c.program;
    EXPECT_EQ(s->Y(), 1) << c.program;   // the J number was pushed
  }
  // R replaces regardless of case and r only exact matches. So "a-b-A" gives "x-b-x" under R but
  // "x-b-A" under r.
  auto replace = run(QStringLiteral("1j[a-b-A] 2j[a] 3j[x] 5 5JR1,2,3 "));
  EXPECT_EQ(replace->e.mem.JMem[5], "x-b-x");
  auto exact = run(QStringLiteral("1j[a-b-A] 2j[a] 3j[x] 5 5Jr1,2,3 "));
  EXPECT_EQ(exact->e.mem.JMem[5], "x-b-A");
  // JS1,3,2 takes 2 characters from position 3 ("cd"). A length of 0 keeps the whole text, and a
  // length past the end stops at the end ("def").
  auto part = run(QStringLiteral("1j[abcdef] 5JS1,3,2 6JS1,0 7JS1,4,99 "));
  EXPECT_EQ(part->e.mem.JMem[5], "cd");
  EXPECT_EQ(part->e.mem.JMem[6], "abcdef");
  EXPECT_EQ(part->e.mem.JMem[7], "def");
  // The leading blank is skipped and reading stops at "x", giving 12.5. The M memory gets 12, the
  // even neighbour of 12.5.
  auto numbers = run(QStringLiteral("1j[ 12.5xyz] 1JN3 1JM4 "));
  EXPECT_EQ(numbers->e.mem.NMem[3], 12.5);
  EXPECT_EQ(numbers->e.mem.MMem[4], 12);
  // The result "texttext" shows that J#2 and J&2 both put the text into text memory 2, and that
  // the second one appends to it.
  auto memory = run(QStringLiteral("1j[text] 1J#2 1J&2 "));
  EXPECT_EQ(memory->e.mem.TxtMText[2], "texttext");
  EXPECT_EQ(memory->e.mem.TxtMName[2], "M2MJ.TXT");
  // The three show commands send the text to the printed lines, the data box and label 2.
  auto shown = run(QStringLiteral("1j[line] 1J' 1J\" 1J`"));
  EXPECT_EQ(shown->printed.value(0), "line");
  EXPECT_EQ(shown->bench.data.wholeText(), "line");
  EXPECT_EQ(shown->e.labels[Lbl2], "line");
}

TEST(Strings, Splitting) {
  // Four fields for the three cells 10 to 12 leave X at 0 and Y at 1. With only two fields, X is
  // the last cell filled (11) and Y is 0.
  auto four = run(QStringLiteral("1j[a,b,c,d] 1JJc1,10,12 "));
  EXPECT_EQ(four->e.mem.JMem[10], "a");
  EXPECT_EQ(four->e.mem.JMem[12], "c");
  EXPECT_EQ(four->X(), 0);
  EXPECT_EQ(four->Y(), 1);
  auto two = run(QStringLiteral("1j[a,b] 1JJc1,10,12 "));
  EXPECT_EQ(two->e.mem.JMem[11], "b");
  EXPECT_EQ(two->X(), 11);
  EXPECT_EQ(two->Y(), 0);
  // A first field beyond any count keeps none, like one beyond the text.
  for (const char* program : {"1j[a,b,c] 1JJc5,10,12 ", "1j[a,b,c] 1JJc3000000000,10,12 "}) {
    auto none = run(QString::fromLatin1(program));
    EXPECT_EQ(none->end(), "PgEnd") << program;
    EXPECT_TRUE(none->e.mem.JMem[10].isEmpty()) << program;
    // X ends one below the first target cell (10) when no field was stored.
    EXPECT_EQ(none->X(), 9) << program;
  }
  // Splitting starts at the second line, so "y" lands in cell 20 and "z" in cell 21. X is the last
  // cell written.
  auto lines = run(QStringLiteral("1j[x\r\ny\r\nz] 1JJL2,20,29 "));
  EXPECT_EQ(lines->e.mem.JMem[20], "y");
  EXPECT_EQ(lines->e.mem.JMem[21], "z");
  EXPECT_EQ(lines->X(), 21);
  // JuSN splits at blanks into N memories, and JuCM splits at commas into M memories. Both 1.5 and
  // 2.5 round to 2, and X is the last M cell filled.
  auto numbers = run(QStringLiteral("1j[1.5 2.5 7] 1JuSN1,3,9 1j[1.5,2.5] 1JuCM1,3,9 "));
  EXPECT_EQ(numbers->e.mem.NMem[3], 1.5);
  EXPECT_EQ(numbers->e.mem.NMem[5], 7);
  EXPECT_EQ(numbers->e.mem.MMem[3], 2);   // halves to even
  EXPECT_EQ(numbers->e.mem.MMem[4], 2);
  EXPECT_EQ(numbers->X(), 4);
}

TEST(Strings, NumbersAfterALabel) {
  // The numbers after label 7 go into N memories from N3 on. The text after ";" up to the line end
  // does not produce a value. The run then ends at E.
  auto s = run(QStringLiteral("7U3N5 E\r\n:L7 1 -2 ;9\r\n 3.6 4"));
  EXPECT_EQ(s->e.mem.NMem[3], 1);
  EXPECT_EQ(s->e.mem.NMem[4], -2);
  EXPECT_EQ(s->e.mem.NMem[5], 3);
  EXPECT_EQ(s->end(), "E");
  // Only M5 receives a number here, and M6 keeps 0.
  auto one = run(QStringLiteral("7U5M2 E\r\n:L7 8 9"));
  EXPECT_EQ(one->e.mem.MMem[5], 8);
  EXPECT_EQ(one->e.mem.MMem[6], 0);
}

// Each row pairs a failing program with its exact first printed line. The limits shown are 22000
// for J cells, 10000 for labels and 2050 for N memories.
TEST(Strings, Errors) {
  const struct {
    const char* program;
    const char* report;
  } cases[] = {
      {"5j;ABC", " None CRLF"},
      {"5j[abc", " ]None"},
      {"22001j[a]", " j  Extent Over   JX  0 <= X <= 22000"},
      {"22001JC", " J  Extent Over   JX  0 <= X <= 22000"},
      {"5jQ1 ", " j_ "},
      {"5jC", " jC_ "},
      {"5JQ", " J_ "},
      {"5JA", " J5  Data"},
      {"5JFx ", " JF_"},
      {"5JF1", " SpaceNone"},
      {"1j[a] 1JF2 ", " J2 None Data"},
      {"1j[a] 1JF22001 ", " J  Extent Over   JX  0 <= X <= 22000"},
      {"1j[abc] 5JS1,9 ", " JS   Start Position Incorrect"},
      {"1j[abcdef] 2JS1,1E19 2J'", " JS   Start Position Incorrect"},
      {"1j[x1] 1JN3 ", " NumberChrctrでない [x]"},
      {"1j[1E+] 1JN3 ", " E+_,  E-_"},
      {"1j[+] 1JN3 ", " + - ."},
      {"1j[5E9] 1JM3 ", " J  Extent Over   -2147483648 <= X <= 2147483647"},
      {"1j[a] 1J#4 ", " J#_"},
      {"1j[a,b] 1JJc1,12,10 ", " JJ  Start Memory  >  End Memory"},
      {"1j[a,b] 1JJq1,10,12 ", " JJ_  (q)"},
      {"1j[1] 1JuSQ1,10,12 ", " JS_  (Q)"},
      {"1j[1] 1JuQN1,10,12 ", " JU_  (Q)"},
      {"1j[1] 1JuSN1,10,2051 ", " JU  Extent Over   NX  0 <= X <= 2050"},
      {"5j+x,1 ", " j+_ "},
      {"1j[a] 5j+1,x ", " j+__ "},
      {"1j[a] 5j+1,1,x ", " j+___ "},
      {"7U3Q5 E\r\n:L7 1", " U__"},
      {"7U3N5 E\r\n:L7 1", " U  Text MostRear  Over"},
      {"8U3N5", " U  Lbl"},
      {"10001U1N2", " U  Extent Over  :LX  0 <= X <= 10000"},
      {"5j#4 ", " j#_"},
      {"5jB22001 ", "Subscript out of range"},
  };
  for (const auto& c : cases) {
    auto s = run(QString::fromUtf8(c.program));
    EXPECT_EQ(s->end(), "Error") << c.program;
    EXPECT_EQ(s->printed.value(0), QString::fromUtf8(c.report)) << c.program;
  }
}
