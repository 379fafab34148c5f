// The language core through whole runs: operators, functions, memories,
// labels, jumps, calls, loops and tests.

#include "base/numtext.h"
#include "support/session.h"

#include <gtest/gtest.h>

#include <cmath>

using zepta::test::Session;

namespace {

// One program whose run must end normally, with the X it must leave.
struct Value {
  const char* program;
  double x;
  bool exact = false;   // the value is given to the last bit
};

// Runs each program to its end and compares the final X. EXPECT_DOUBLE_EQ accepts a difference of
// up to four ulps, so rows marked exact use plain equality instead.
void expectValues(std::initializer_list<Value> cases) {
  for (const Value& c : cases) {
    Session s(QString::fromUtf8(c.program));
    s.f11();
    // On failure, the report kept in text memory 0 shows why the run did not reach PgEnd.
    EXPECT_EQ(s.end(), "PgEnd") << c.program << ": " << s.e.mem.TxtMText[0].toStdString();
    if (c.exact) EXPECT_EQ(s.X(), c.x) << c.program;
    else EXPECT_DOUBLE_EQ(s.X(), c.x) << c.program;
  }
}

// The first report line of a run that must stop with an error.
void expectReports(std::initializer_list<std::pair<const char*, const char*>> cases) {
  // Only the first printed line is compared, so the ErPt line may say anything.
  for (const auto& [program, report] : cases) {
    Session s(QString::fromUtf8(program));
    s.f11();
    EXPECT_EQ(s.end(), "Error") << program;
    EXPECT_EQ(s.printed.value(0), QString::fromUtf8(report)) << program;
  }
}

}  // namespace

TEST(Operators, PrecedenceAndBrackets) {
  // Operators follow precedence: "2- 3- 4" is worked left to right to -5, and "[" pairs with ")"
  // just as "(" does.
  expectValues({
      {"2+3*4=", 14}, {"2*3+4=", 10}, {"(2+3)*4=", 20}, {"2*(3+4)=", 14}, {"2*[3+4)=", 14},
      {"2- 3- 4=", -5}, {"3- 5=", -2}, {"10/4=", 2.5}, {"2*3*4=", 24}, {"1+2+3=", 6},
      {"2*(3+(4- 1)*2)=", 18}, {"8/(1+1)/2=", 2},
  });
  // The integer view of X rounds halves to even: 7.5 gives 8 and 6.5 gives 6.
  Session s(QStringLiteral("7.5="));
  s.f11();
  EXPECT_EQ(s.XInt(), 8);
  Session even(QStringLiteral("6.5="));
  even.f11();
  EXPECT_EQ(even.XInt(), 6);
}

TEST(Functions, Values) {
  // "q" and "Q" round to the number of significant digits that follows them: "123.456q3" gives 123
  // and "98765.4321Q3" gives 98800. At a half, Q goes to even (2.5 to 2) and q goes up (2.5 to 3);
  // with no digit after them, X is unchanged. "A" gives 10 to the power X rounded to even, so 2.5
  // gives 100 and 3.5 gives 10000.
  expectValues({
      {"30sd", 0.49999999999999994, true},
      {"170!", 7.257415615308004E+306, true},
      {"1e", 2.7182818284590455, true},
      {"1p", 3.141592653589793, true},
      {"0.5asd", 30}, {"0.5acd", 60}, {"-0.5acd", 120}, {"1as", 1.5707963267949}, {"1atd", 45},
      {"1000la", 3}, {"8lb", 3}, {"1le", 0}, {"100l", 2},
      {"3.9!", 6}, {"0!", 1}, {"1!", 1},
      {"123.456q3", 123}, {"0.5Q1", 0.5}, {"2.5Q1", 2}, {"2.5q1", 3}, {"2.5q", 2.5}, {"2.5q 7", 7},
      {"2.5qa", 2.5}, {"987654qB", 987654}, {"98765.4321Q3", 98800},
      {"2^3", 8}, {"2~^3", 8}, {"2^-1", 0.5}, {"4^+0.5", 2},
      {"3n1 2^N1", 8}, {"5m7 2^M7", 32}, {"2x9 3^X9", 9},
      {"2D", 4}, {"4d", 0.25}, {"9r", 3}, {"2A", 100}, {"2.5A", 100}, {"3.5A", 10000},
      {"10B", 1024}, {"10.9Bf", 1024}, {"-2B", 0.25},
      {"5~", -5}, {"5~|", 5},
      {"-7.9I", -7}, {"2.25F", 0.25}, {"1.1234567891Fq", 0.123456789}, {"2.5Ff", 0.5},
      {"1.5705tg", 0}, {"2tg", std::tan(2.0)}, {"45td", 1}, {"60cd", 0.5},
      {"0hs", 0}, {"1hc", 1.54308063481524}, {"0.5hat", 0.549306144334055}, {"1has", 0.881373587019543},
      {"1hac", 0}, {"90hsd", 2.30129890230729}, {"0.5hatd", 31.4729237309454},
  });
  // NumText shows acos(0) rounded to 15 significant digits, with the trailing zero dropped.
  Session ac(QStringLiteral("0ac"));
  ac.f11();
  EXPECT_EQ(zepta::NumText(ac.X()), "1.5707963267949");
}

TEST(Functions, DecimalSplit) {
  // ">>" on 3.14159 puts its digits 314159000 into IReg[2], 0 into IReg[3] and the exponent 0 into
  // IReg[4]. It also sets X to 0 and keeps the number in Y.
  Session s(QStringLiteral("3.14159>>"));
  s.f11();
  EXPECT_EQ(s.e.regs.IReg[2], 314159000);
  EXPECT_EQ(s.e.regs.IReg[3], 0);
  EXPECT_EQ(s.e.regs.IReg[4], 0);
  EXPECT_EQ(s.X(), 0);
  EXPECT_EQ(s.Y(), 3.14159);

  // A single ">" on 12345.6 leaves the rounded 12346 in IReg[2], and the exponent 4 both in
  // IReg[4] and in X.
  Session one(QStringLiteral("12345.6>"));
  one.f11();
  EXPECT_EQ(one.XInt(), 12346);
  EXPECT_EQ(one.e.regs.IReg[2], 12346);
  EXPECT_EQ(one.e.regs.IReg[4], 4);
  EXPECT_EQ(one.X(), 4);

  // Out of the 32-bit range a single ">" splits as ">>" does; ">A" ">B" ">C" ">X" read back.
  Session big(QStringLiteral("-1.234567891234567E20> >A >B >C 77= >X"));
  // The split yields the first nine digits -123456789, the following part -123457000, and the
  // exponent 20.
  big.f11();
  EXPECT_EQ(big.e.regs.IReg[2], -123456789);
  EXPECT_EQ(big.e.regs.IReg[3], -123457000);
  EXPECT_EQ(big.e.regs.IReg[4], 20);
  EXPECT_EQ(big.X(), 77);
  EXPECT_EQ(big.Y(), 77);
}

TEST(Functions, Errors) {
  expectReports({
      {"0d", " 1 / 0"}, {"5/0=", "  / 0"}, {"-1r", " √[-]"},
      {"309A", " Extent Over   X A  |X| <= 308"}, {"1024B", " Extent Over   X B  |X| <= 1023"},
      {"1ax", " a_"}, {"1a", " a_"}, {"0l", " log[0]"}, {"-1le", " log[-]"}, {"2lx", " l_"},
      {"171!", " Extent Over   X!   X <= 170"}, {"-1!", " Extent Over   X!   0 < X"},
      {"2^k", " ^_   k [6B]"}, {"2^あ", " ^_   あ [82A0]"}, {"2^", " ^_    [0]"},
      {"2^N2051", " ^  Extent Over   NX  0 <= X <= 2050"}, {"2^X1051", " ^  Extent Over   XN  0 <= N <= 1050"},
      {")", " None  [ or ("},
      {"710hs", " hs  x(710) > 709.7"}, {"710hc", " hc  x(710) > 709.7"}, {"0.5hac", " hac  x(0.5) < 1"},
      {"1hat", " hat  x^2 (1) >= 1"}, {"1hax", " a_"},
      // Faults: results outside the doubles and arguments outside a function's domain.
      {"1E308D", "Overflow"}, {"1E308+ 1E308=", "Overflow"}, {"1E200*1E200=", "Overflow"},
      {"2as", "Invalid procedure call or argument"}, {"2ac", "Invalid procedure call or argument"},
      {"1E-170ac", "Division by zero"}, {"1E-160ac", "Overflow"},
      {"0^-1", "Invalid procedure call or argument"}, {"-710hs", "Overflow"}, {"2.5E-308/1E10=d", "Overflow"},
  });
  // The division by zero is reported at position 4, which is the "=", not the "0".
  Session five(QStringLiteral("5/0="));
  five.f11();
  EXPECT_EQ(five.printed.value(1), "ErPt=4  [EXE]");
}

TEST(Brackets, FiftyLevels) {
  // Builds "2*", then depth opening brackets, "1+2" and depth closing brackets, then "="; at every
  // depth the value is 2*3 = 6.
  auto nested = [](int depth) {
    return QStringLiteral("2*") + QString(depth, QLatin1Char('(')) + QStringLiteral("1+2") +
           QString(depth, QLatin1Char(')')) + QStringLiteral("=");
  };
  Session fifty(nested(50));
  fifty.f11();
  EXPECT_EQ(fifty.X(), 6);
  // 51 levels go past the limit of 50, so the run reports instead of computing.
  Session more(nested(51));
  more.f11();
  EXPECT_EQ(more.printed.value(0), " [ ] or ( )  <= 50 ");
}

TEST(Memories, StoreRecallModifyExchange) {
  const struct {
    const char* program;
    // The X and Y that the run must leave.
    double x, y;
  } cases[] = {
      {"5n3 N3", 5, 5}, {"7n3 2Ni3 N3", 9, 2}, {"4n1 9x4 XN1", 9, 9}, {"3.7m0 M0", 3, 3.7},
      {"3n1.5", 3.5, 3},            // the point ends the cell number
      {"2.5n0 5n2 NN0", 5, 5},      // indirect cell numbers round to even
      {"7n4 nD4 nD4 N4", 5, 7}, {"7x4 XI4 X4", 8, 7}, {"9x2 3xd2 X2", 6, 3},
      {"6n1 2nC1", 6, 2}, {"6x1 2xC1 X1", 2, 6},
      {"6m1 2mC1", 6, 2}, {"6m1 2MC1", 2, 2},
      {"5m0 3mi0 M0", 8, 3}, {"5m0 3Md0 M0", 2, 3}, {"5m0 mI0 mD0 MD0 M0", 4, 5},
      {"7m20050 M20050", 7, 7}, {"7n2050 N2050", 7, 7}, {"7x1050 X1050", 7, 7},
      {"3m5 8nM5 N3", 8, 8},
  };
  // Every row must end normally, and both registers are compared exactly.
  for (const auto& c : cases) {
    Session s(QString::fromLatin1(c.program));
    s.f11();
    EXPECT_EQ(s.end(), "PgEnd") << c.program << ": " << s.e.mem.TxtMText[0].toStdString();
    EXPECT_EQ(s.X(), c.x) << c.program;
    EXPECT_EQ(s.Y(), c.y) << c.program;
  }
  // "mC1" swaps X with M1: M1 takes the 2, and X gets the former 6 back.
  Session m(QStringLiteral("6m1 2mC1"));
  m.f11();
  EXPECT_EQ(m.e.mem.MMem[1], 2);
  EXPECT_EQ(m.XInt(), 6);
}

TEST(Memories, Errors) {
  expectReports({
      {"n2051", " MNX  Extent Over   NX  0 <= X <= 2050"},
      {"x1051", " MNX  Extent Over   XN  0 <= N <= 1050"},
      {"m20051", " MNX  Extent Over   MX  0 <= X <= 20050"},
      {"2051n0 NN0", " MNX  Extent Over   NX  0 <= X <= 2050"},
      {"NM20051", " MNX  Extent Over   MX  0 <= X <= 20050"},
      {"Mk", " M_"}, {"MNk", " MN_"}, {"Mix", " Mi_"}, {"MiNx", " MiN_"}, {"n", " n_"}, {"N 1", " N_"},
      {"-5n0 MN0", " MmryNo < 0"},
      {"1E20n0 MN0", "Overflow"},
      {"2147483647m0 MI0", "Overflow"},
      {"1E308n0 1E308ni0", "Overflow"},
  });
  // Incrementing 2147483647 would pass the 32-bit range, so "MI0" ends in an Overflow.
  Session kept(QStringLiteral("2147483647m0 MI0"));
  kept.f11();
  EXPECT_EQ(kept.e.mem.MMem[0], 2147483647);   // a failed change leaves the cell alone
}

TEST(Memories, Clearing) {
  Session s(QStringLiteral("1m1 2n2 3x3"));
  s.e.mem.JMem[4] = QStringLiteral("j");
  s.f11();
  // ClearM zeroes only the M cells: N2 still holds 2 afterwards.
  s.e.ClearM();
  EXPECT_EQ(s.e.labels[zepta::Lbl2], "M Memory  Clear");
  EXPECT_EQ(s.e.mem.MMem[1], 0);
  EXPECT_EQ(s.e.mem.NMem[2], 2);
  s.e.ClearN();
  s.e.ClearX();
  EXPECT_EQ(s.e.mem.NMem[2], 0);
  EXPECT_EQ(s.e.mem.XMem[3], 0);
  EXPECT_EQ(s.e.labels[zepta::Lbl2], "X Memory  Clear");
  // MmryINI also empties the J memory, and its label names all four memories.
  s.e.MmryINI();
  EXPECT_TRUE(s.e.mem.JMem[4].isEmpty());
  EXPECT_EQ(s.e.labels[zepta::Lbl2], "Memory ( N, M, X, J )  Clear");
}

TEST(Flow, JumpsCallsLoopsAndTests) {
  expectValues({
      {"0n1 5 :L1 LN1I_ G1 _", 5},
      {"5 G1 7 :L1", 5},                 // a label at the very end: the run just ends
      {"C5 3 G9 :L5 2 R :L9", 3},
      {"7n2 GN2 5 :L7 6", 6},
      {"9m3 GM3 5 :L9 6", 6},
      {"7.5x1 GX1 5 :L8 6", 6},          // the label number rounds to even
      {"0 Z<1\r\n123456789", 9},         // an exit digit counts CR LF as two characters
      // A test that holds goes on to "7 G9"; one that fails leaves after the next "_".
      {"5 Z<=_ 7 G9 _ 8 :L9", 7}, {"0 Z<=_ 7 G9 _ 8 :L9", 7}, {"-1 Z<=_ 7 G9 _ 8 :L9", 8},
      {"-1 Z>_ 7 G9 _ 8 :L9", 7}, {"0 Z=_ 7 G9 _ 8 :L9", 7}, {"1 Z=_ 7 G9 _ 8 :L9", 8},
      {"1 Z>=_ 7 G9 _ 8 :L9", 8}, {"3n4 3 zN4=_ 7 G9 _ 8 :L9", 7}, {"3n4 4 zN4>_ 7 G9 _ 8 :L9", 8},
      {"2m1 5x2 4 zXM1<_ 7 G9 _ 8 :L9", 8},
      {"0x0 10 :L1 LX0I1 G1        7", 7},
      {"2m0 0m1 10 :L1 LM1*_ G1 _ M1", 10},
      {"5x7 0 :L1 LX7D_ G1 _ X7", 0},
  });
  // The loop counts N1 up from 0 to the 5 held in X, so N1 ends at 5.
  Session count(QStringLiteral("0n1 5 :L1 LN1I_ G1 _"));
  count.f11();
  EXPECT_EQ(count.e.mem.NMem[1], 5);
}

TEST(Flow, CallDepth) {
  auto program = [](int depth) {
    // M0 counts the passes through label 1, which calls itself again while M0 is below depth.
    return QStringLiteral("0m0 C1 5 E :L1 MI0 %1 zM0<1 C1       R").arg(depth);
  };
  // 100 nested calls still finish, with M0 = 100 and X at 5.
  Session hundred(program(100));
  hundred.f11();
  EXPECT_EQ(hundred.end(), "E");
  EXPECT_EQ(hundred.X(), 5);
  EXPECT_EQ(hundred.e.mem.MMem[0], 100);
  // One more level goes past the call limit of 100 and is reported.
  Session deeper(program(101));
  deeper.f11();
  EXPECT_EQ(deeper.printed.value(0), " Call <= 100 : GoTo LEr");
}

TEST(Flow, Errors) {
  expectReports({
      {"Gx", " G_"}, {"C", " C_"}, {"GXx", " G_ _"}, {"CN", " C_ _"},
      {"G5", " None  :L"}, {"C5", " None :L"}, {"G1 :: :L1 5", " None  :L"}, {"G1 ;:L1\r\n5", " None  :L"},
      {"G10001", " G  Extent Over  :LX  0 <= X <= 10000"}, {"C10001", " C  Extent Over  :LX  0 <= X <= 10000"},
      {"1E300n0 GN0", " G  Extent Over  :LX  0 <= X <= 10000"},
      {"GM20051", "   Extent Over   MX  0 <= X <= 20050"}, {"GX1051", "   Extent Over   XN  0 <= N <= 1050"},
      {"-1n0 GN0", "Subscript out of range"},
      {"R", " None Return Position"},
      {"Lk", " L_"}, {"LNk", " LN_"}, {"LNNk", " LNN_"}, {"LN1k_", " LN1_"}, {"LNN1k_", " LNN1_"},
      {"0n1 5 LNI1_", " LN_"},
      {"0n1 5 LN1Ix", " LN1I_  (1~9, _)"},
      {"0n1 0 LN1I_", " LN1I   Character MostRear  None _ "},
      {"LN2051I_", "Subscript out of range"},
      {"Zx", " Z_"}, {"Z<x", " Z<_  (1~9, _)"}, {"-1 Z<=_", " Z<=   Character MostRear  None _ "},
      {"zk", " z_"}, {"zNk", " zN_"}, {"zNXk", " zNX_"}, {"zN1k", " zN1_"}, {"zN1=k", " zN1=_  (1~9, _)"},
      {"zX1051=_ _", "Subscript out of range"},
  });
}

TEST(Programs, ClassicSmallPrograms) {
  // A subroutine called in a loop: the sum of the squares of 1 to 10.
  Session squares(QStringLiteral("0n1 0n2\r\n:L1 10 LN1I_ C5 G1 _\r\nN2 E\r\n:L5 N1 D ni2 R"));
  squares.f11();
  EXPECT_EQ(squares.end(), "E");
  EXPECT_EQ(squares.X(), 385);

  // The sum of a series, in the order the program adds it.
  Session series(QStringLiteral("0n1 0n2 :L1 1000 LN1I_ N1 D d ni2 G1 _ N2"));
  series.f11();
  double sum = 0;
  // Squares first, then takes the reciprocal and adds, the same order as "N1 D d ni2", so the sum
  // matches to the last bit.
  for (int k = 1; k <= 1000; ++k) sum = sum + 1.0 / (double(k) * k);
  EXPECT_EQ(series.X(), sum);

  // A factorial table in the X memory.
  Session table(QStringLiteral("0n1 :L1 12 LN1I_ N1 ! xN1 G1 _"));
  table.f11();
  double f = 1;
  for (int k = 1; k <= 12; ++k) {
    f *= k;
    EXPECT_EQ(table.e.mem.XMem[static_cast<size_t>(k)], f) << k;
  }

  // A counting loop with the M memory as counter, printing each value.
  Session printing(QStringLiteral("0m1 :L1 3 LM1I_ M1 ' G1 _"));
  printing.f11();
  // The loop prints 1, 2 and 3 with "'", and the end of the run shows X once more.
  EXPECT_EQ(printing.printed, (QStringList{" 1 ", " 2 ", " 3 ", " 3 "}));
}

TEST(Robustness, RandomProgramsEndInAnEndOrAReport) {
  // Programs made of the language's own characters, run with a forced stop
  // for the ones that loop: every run must end one of the known ways.
  const QString alphabet = QStringLiteral("0123456789.-+*/=()[]|~DdrABsctalepIFQq^>!hbGCLZzRNnMmXx:_;, E\r\n");
  // The seed is fixed, so the same 3000 programs run every time.
  uint32_t seed = 12345;
  auto next = [&seed] {
    // A rand-style linear congruential step; the value returned is the 15 bits from bit 16 upward.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int i = 0; i < 3000; ++i) {
    QString program;
    // Program lengths run from 1 to 40 characters.
    const int length = 1 + static_cast<int>(next() % 40);
    for (int k = 0; k < length; ++k) program += alphabet[static_cast<int>(next() % alphabet.size())];
    Session s(program);
    int rounds = 0;
    // After two event rounds, every later round forces a stop, so endless loops still end.
    s.view.onEvents = [&] {
      if (++rounds > 2) s.e.ForcedStopKey();
    };
    s.f11();
    // A run left halted, for example by ",", is resumed up to three times; anything still running
    // after that is forced to stop.
    for (int resume = 0; resume < 3 && s.e.run.PgON != zepta::ProgramOn::Idle; ++resume) s.f11();
    if (s.e.run.PgON != zepta::ProgramOn::Idle) s.e.ForcedStopKey();
    EXPECT_EQ(s.e.run.PgON, zepta::ProgramOn::Idle) << program.toStdString();
    // Whatever happened, end() must name some way the run ended.
    EXPECT_NE(s.end(), "") << program.toStdString();
  }
}
