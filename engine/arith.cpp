// Operators with two precedence levels, brackets, the one-character
// functions, the hyperbolic functions, rounding and the decimal split.

#include "base/codepage.h"
#include "base/fault.h"
#include "base/numtext.h"
#include "engine/engine.h"

#include <cmath>

namespace zepta {

namespace {

// pi and e as the language defines them: 15 digits and a correction.
constexpr double kPi = 3.14159265358979 + 3.2E-15;
// Used by the "tg" range test and by the arcsine and arccosine cases.
constexpr double kHalfPi = kPi / 2;
constexpr double kE = 2.71828182845904 + 5.2E-15;

// Both conversions use the corrected kPi, so a degree argument and a degree result follow the same
// constant.
double toRadians(double x) { return x * kPi / 180; }
double toDegrees(double x) { return x * 180 / kPi; }

// A result that is not a finite double is a fault of the run: an invalid
// argument (not a number) or an overflow.
double finite(double v) {
  // NaN is tested before infinity. For example, sqrt of a negative number gives kFaultBadCall,
  // while exp(800) gives kFaultOverflow.
  if (std::isnan(v)) throw Fault{kFaultBadCall};
  if (std::isinf(v)) throw Fault{kFaultOverflow};
  return v;
}

// The full int32 range. Values outside it leave XInt unchanged wherever this guard is used.
bool inInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// Rounds to d decimals, ties to even.
double roundDecimals(double v, int d) {
  // For example, v = 0.125 and d = 2 give 12.5, which rounds to 12 and then gives 0.12.
  double scale = std::pow(10.0, d);
  return std::nearbyint(v * scale) / scale;
}

}  // namespace

// ---------------------------------------------------------------------------
// Operators and brackets

void Engine::F4XD() {
  // Y holds the left factor and X the right one. The product or quotient replaces X.
  double& x = regs.X();
  if (arith.Ch4XD == u'*') {
    x = finite(regs.Y() * x);
  } else {
    // Division by zero stops the run through Fail and leaves X unchanged.
    if (x == 0) {
      Fail("F4XD", QStringLiteral(" / 0"));
      return;
    }
    x = finite(regs.Y() / x);
  }
}

void Engine::F4PM() {
  double& x = regs.X();
  // Reg[2] holds the pending left term of + or -.
  x = finite(arith.Ch4PM == u'+' ? regs.Reg[2] + x : regs.Reg[2] - x);
}

// Two-level precedence. A pending * or / is finished before + or -, and both are finished on "=".
// With Reg[2] = 2, a pending +, Y = 3, a pending * and X = 4, "=" first makes X = 12 and then X =
// 14.
void Engine::F4Tr(char16_t op) {
  const bool xdPending = arith.Ch4XD == u'*' || arith.Ch4XD == u'/';
  const bool pmPending = arith.Ch4PM == u'+' || arith.Ch4PM == u'-';
  switch (op) {
    case u'+':
    case u'-':
      if (xdPending) {
        F4XD();
        // F4XD can stop the run through Fail. Returning here keeps the pending operators
        // unchanged.
        if (run.StopCode != 0) return;
        // 'T' marks a level with no pending operator. Any character other than the four operators
        // counts as none.
        arith.Ch4XD = u'T';
      }
      if (pmPending) F4PM();
      arith.Ch4PM = op;
      regs.Reg[2] = regs.X();
      return;
    case u'*':
    case u'/':
      if (xdPending) {
        F4XD();
        if (run.StopCode != 0) return;
      }
      arith.Ch4XD = op;
      return;
    default:   // "="
      if (xdPending) {
        F4XD();
        if (run.StopCode != 0) return;
        arith.Ch4XD = u'T';
      }
      if (pmPending) F4PM();
      arith.Ch4PM = u'T';
      // After "=", the result in the int32 range is also kept rounded in XInt.
      if (inInt32(regs.X())) regs.XInt() = static_cast<int32_t>(std::nearbyint(regs.X()));
      return;
  }
}

// An opening bracket saves both pending operators, X and Reg[2] at depth CNo, then clears the
// operators, so the bracketed part starts fresh. A closing bracket finishes the inner operations
// and restores the outer level.
void Engine::Cnt4(char16_t bracket) {
  if (bracket == u'(' || bracket == u'[') {
    arith.CNo += 1;
    if (arith.CNo > ArithState::kDepth) {
      Fail("Cnt4", QStringLiteral("[ ] or ( )  <= 50 "));
      return;
    }
    // Depths run from 1 to kDepth, and the check above refuses any deeper level.
    ArithState::Level& l = arith.BrStk[static_cast<size_t>(arith.CNo)];
    l.xd = arith.Ch4XD;
    l.pm = arith.Ch4PM;
    l.x = regs.X();
    l.reg2 = regs.Reg[2];
    arith.Ch4XD = arith.Ch4PM = u' ';
    return;
  }
  if (arith.CNo == 0) {
    Fail("Cnt4", QStringLiteral("None  [ or ("));
    return;
  }
  if (arith.Ch4XD == u'*' || arith.Ch4XD == u'/') {
    F4XD();
    if (run.StopCode != 0) return;
  }
  if (arith.Ch4PM == u'+' || arith.Ch4PM == u'-') F4PM();
  const ArithState::Level& l = arith.BrStk[static_cast<size_t>(arith.CNo)];
  arith.Ch4XD = l.xd;
  arith.Ch4PM = l.pm;
  // The X saved at the opening bracket becomes Y. In 2*(3+4), the outer * then multiplies 2 by the
  // bracket's result of 7 in X.
  regs.Y() = l.x;
  regs.Reg[2] = l.reg2;
  arith.CNo -= 1;
}

// ---------------------------------------------------------------------------
// One-character functions

bool Engine::RoundSigChecked(double& v, int n) {
  // Above 15 digits the run stops through Fail, and the false result tells the caller to go no
  // further.
  if (n > 15) {
    Fail("N45Tr", QStringLiteral("15桁まで"));
    return false;
  }
  v = RoundSig(v, n);
  return true;
}

void Engine::FX(char16_t c) {
  double& x = regs.X();
  const char16_t next = ch(run.PgPt + 1);
  // Consumes the next program character only when it is the given suffix.
  auto take = [this](char16_t suffix) {
    if (ch(run.PgPt + 1) != suffix) return false;
    run.PgPt += 1;
    return true;
  };
  switch (c) {
    case u'|': x = std::fabs(x); return;
    case u'~': x = -x; return;
    case u'D': x = finite(x * x); return;
    case u'd':
      if (x == 0) {
        Fail("FX", QStringLiteral("1 / 0"));
        return;
      }
      x = finite(1 / x);
      return;
    case u'r':
      if (x < 0) {
        Fail("FX", QStringLiteral("√[-]"));
        return;
      }
      x = std::sqrt(x);
      return;
    case u'A':
      // 10 to the power of X rounded to an integer. The bound keeps the result within the double
      // range.
      if (std::fabs(x) > 308) {
        Fail("FX", QStringLiteral("Extent Over   X A  |X| <= 308"));
        return;
      }
      x = finite(std::pow(10.0, std::nearbyint(x)));
      return;
    case u'B':
      if (std::fabs(x) > 1023) {
        Fail("FX", QStringLiteral("Extent Over   X B  |X| <= 1023"));
        return;
      }
      x = std::pow(2.0, std::trunc(x));
      // An optional "f" after B is consumed and changes nothing.
      take(u'f');
      return;
    case u's':
      if (take(u'd')) x = toRadians(x);
      x = finite(std::sin(x));
      return;
    case u'c':
      if (take(u'd')) x = toRadians(x);
      x = finite(std::cos(x));
      return;
    case u't':
      if (take(u'g')) {
        // With "tg", r is X less a whole number of half-pi steps, truncated toward zero. For
        // example, X = 1.5705 gives r = 1.5705, which is over 1.57, so the result is 0. Otherwise
        // the result is tan(X).
        double r = x - std::trunc(x / kHalfPi) * kHalfPi;
        x = std::fabs(r) > 1.57 ? 0 : finite(std::tan(x));
        return;
      }
      if (take(u'd')) x = toRadians(x);
      x = finite(std::tan(x));
      return;
    case u'a': {
      if (next != u't' && next != u's' && next != u'c') {
        Fail("FX", QStringLiteral("a_"));
        return;
      }
      run.PgPt += 1;
      if (next == u't') {
        x = std::atan(x);
      } else if (next == u's') {
        // Arcsine is computed as atan(x / sqrt(1 - x^2)). The values ±1 are handled first because
        // the root would be 0. For |x| > 1, the root is NaN, which finite turns into
        // kFaultBadCall.
        x = (x == 1 || x == -1) ? kHalfPi * x : finite(std::atan(x / std::sqrt(finite(1 - x * x))));
      } else if (x == 0) {
        x = kHalfPi;
      } else {
        // A square that underflows to 0 is a division by zero in 1/X^2.
        const double square = x * x;
        if (square == 0) throw Fault{kFaultDivZero};
        // Arccosine is computed as atan(sqrt(1/x^2 - 1)), mirrored for negative x. For x = 0.5,
        // 1/0.25 - 1 = 3 and atan(√3) = π/3. For x = -0.5, the result is π - π/3 = 2π/3.
        const double v = std::atan(std::sqrt(finite(1 / square - 1)));
        x = finite(x < 0 ? kPi - v : v);
      }
      if (take(u'd')) x = toDegrees(x);
      x = RoundSig(x, 15);
      return;
    }
    case u'l': {
      if (x == 0) {
        Fail("FX", QStringLiteral("log[0]"));
        return;
      }
      if (x < 0) {
        Fail("FX", QStringLiteral("log[-]"));
        return;
      }
      // At the end of the program a bare "l" is log10. Otherwise the next character chooses the
      // base: "e" for natural, "a" for 10 and "b" for 2.
      if (run.PgPt + 1 > run.PgLen) x = std::log10(x);
      else if (take(u'e')) x = std::log(x);
      else if (take(u'a')) x = std::log10(x);
      else if (take(u'b')) x = std::log2(x);
      else {
        Fail("FX", QStringLiteral("l_"));
        return;
      }
      x = RoundSig(x, 15);
      return;
    }
    case u'e':
      regs.Y() = x;
      x = kE;
      return;
    case u'p':
      regs.Y() = x;
      x = kPi;
      return;
    case u'I':
      x = std::trunc(x);
      if (inInt32(x)) regs.XInt() = static_cast<int32_t>(x);
      return;
    case u'F':
      x = x - std::trunc(x);
      // With "q", the fraction is rounded to nine decimals. A trailing "f" is only consumed.
      if (take(u'q')) x = std::nearbyint(x * 1000000000) / 1000000000;
      else take(u'f');
      return;
    case u'Q':
    case u'q':
      roundOp(c == u'q');
      return;
    case u'^':
      powerOp();
      return;
    case u'>':
      splitOp();
      return;
    case u'!': {
      x = std::trunc(x);
      // Factorials above 170 exceed the double range. X is truncated first, so 5.9 gives 120.
      if (x > 170) {
        Fail("FX", QStringLiteral("Extent Over   X!   X <= 170"));
        return;
      }
      if (x < 0) {
        Fail("FX", QStringLiteral("Extent Over   X!   0 < X"));
        return;
      }
      double product = 1;
      for (double k = x; k >= 1; k -= 1) product *= k;
      x = product;
      return;
    }
    default:
      return;
  }
}

// The digit after Q or q gives the count n. '1' to '9' give 1 to 9, and letters give c - 55, so
// 'A' is 10 and 'E' is 14. Counts above 14, '0', a blank and a zero X all leave X unchanged.
void Engine::roundOp(bool significant) {
  if (run.PgPt + 1 > run.PgLen) return;
  run.PgPt += 1;
  const char16_t c = ch(run.PgPt);
  double& x = regs.X();
  if (c == u' ' || x == 0) return;
  if (c < 49) return;
  int n = c > 57 ? c - 55 : c - 48;
  if (n > 14) return;
  if (significant) {
    x = RoundSig(x, n);
  } else {
    // Q keeps n significant digits by rounding the mantissa with ties to even. For x = 1234.5 and
    // n = 3, k = 3 and 1.2345 rounds to 1.23, giving 1230.
    double k = std::floor(std::log10(std::fabs(x)));
    double scale = std::pow(10.0, k);
    x = finite(roundDecimals(x / scale, n - 1) * scale);
  }
}

// The exponent is either a signed number literal read through NmbrTr into NumVal, or an element of
// XMem, NMem or MMem chosen by X, N or M followed by an index.
void Engine::powerOp() {
  const char16_t c = ch(run.PgPt + 1);
  double exponent;
  if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9')) {
    if (!NmbrTr(1, NumberSyntax::Signed)) {
      if (run.StopCode == 0) Fail("FX", QStringLiteral("^_   E [45]"));
      return;
    }
    exponent = NumVal;
  } else if (c == u'X' || c == u'N' || c == u'M') {
    run.PgPt += 1;
    if (!NmbrTr(1, NumberSyntax::Signed)) {
      if (run.StopCode == 0) Fail("FX", QStringLiteral("^_   E [45]"));
      return;
    }
    const double k = std::nearbyint(NumVal);
    const double last = c == u'X' ? Memories::kXLast : c == u'N' ? Memories::kNLast : Memories::kMLast;
    if (k > last) {
      Fail("FX", QStringLiteral("^"), c == u'X' ? ErrKind::XEr : c == u'N' ? ErrKind::NEr : ErrKind::MEr);
      return;
    }
    // An index above the last element stops the run through Fail, while a negative index throws.
    if (k < 0) throw Fault{kFaultSubscript};
    const size_t i = static_cast<size_t>(k);
    exponent = c == u'X' ? mem.XMem[i] : c == u'N' ? mem.NMem[i] : mem.MMem[i];
  } else {
    // The message shows the unexpected character and its code in hexadecimal. A code that cannot
    // be found is shown as '?'.
    int code = c == 0 ? 0 : AnsiCode(c);
    if (code < 0) code = '?';
    Fail("FX", QStringLiteral("^_   ") + (c == 0 ? QString() : QString(QChar(c))) + QStringLiteral(" [") +
                   QString::number(code, 16).toUpper() + QStringLiteral("]"));
    return;
  }
  // The base is |X|, so the sign of X is dropped. Zero with a negative exponent throws
  // kFaultBadCall.
  const double base = std::fabs(regs.X());
  if (base == 0 && exponent < 0) throw Fault{kFaultBadCall};
  regs.X() = finite(std::pow(base, exponent));
}

// The 18-digit split of x: nine leading digits with x's sign (IReg[2]), the
// next six scaled to nine places (IReg[3]) and the decimal exponent (IReg[4],
// already floor(log10 |x|)). log10 of a value just below a power of ten can
// round up to that power, and rounding the digits can reach the next one; both
// are mended here so that the digits always print the value of x.
void Engine::splitDigits(double x) {
  constexpr double kLeadScale = 1e8;   // nine leading digits: d.dddddddd
  constexpr int32_t kNine = 1000000000;
  auto& ireg = regs.IReg;
  // For x = 123456789012345, ireg[4] is 14 and v is 123456789.012345. That gives lead 123456789
  // and next 12345000, the digits 012345 scaled to nine places.
  double v = RoundSig(x / std::pow(10.0, ireg[4]) * kLeadScale, 15);
  // A v below 1e8 means the exponent came out one too high, so the exponent is lowered and v is
  // computed again.
  if (x != 0 && std::fabs(v) < kLeadScale) {
    ireg[4] -= 1;
    v = RoundSig(x / std::pow(10.0, ireg[4]) * kLeadScale, 15);
  }
  int32_t lead = static_cast<int32_t>(std::trunc(v));
  int32_t next = static_cast<int32_t>(std::nearbyint(RoundSig((v - lead) * 1e9, 6)));
  // Rounding the following digits to 1e9 carries one into lead, in the direction of x's sign.
  if (next == kNine || next == -kNine) {
    next = 0;
    lead += x < 0 ? -1 : 1;
  }
  // A lead of 1e9 has ten digits, so it is cut to 100000000 and the exponent rises by one.
  if (lead == kNine || lead == -kNine) {
    lead /= 10;
    ireg[4] += 1;
  }
  regs.XInt() = ireg[2] = lead;
  ireg[3] = next;
}

// ">A", ">B" and ">C" load IReg[2], IReg[3] and IReg[4], and ">X" loads XInt. Each moves the old X
// into Y.
void Engine::splitOp() {
  const char16_t c = ch(run.PgPt + 1);
  auto& ireg = regs.IReg;
  double& x = regs.X();
  if (c == u'A' || c == u'B' || c == u'C') {
    run.PgPt += 1;
    regs.XInt() = ireg[c == u'A' ? 2 : c == u'B' ? 3 : 4];
    regs.Y() = x;
    x = regs.XInt();
    return;
  }
  if (c == u'X') {
    run.PgPt += 1;
    regs.Y() = x;
    x = regs.XInt();
    return;
  }
  // ">>" always takes the 18-digit split. A single ">" uses a whole-number split when X fits in
  // int32.
  const bool twice = c == u'>';
  if (twice) run.PgPt += 1;
  ireg[4] = x == 0 ? 0 : static_cast<int32_t>(std::floor(std::log10(std::fabs(x))));
  if (!twice && inInt32(x)) {
    regs.XInt() = static_cast<int32_t>(std::nearbyint(x));
    ireg[2] = regs.XInt();
    // In the whole-number split the exponent is at least 0. For example, X = 0.3 rounds to 0 with
    // exponent 0.
    ireg[4] = std::max(ireg[4], 0);
    ireg[3] = 0;
  } else {
    splitDigits(x);
  }
  // The old X goes to Y, and X becomes the decimal exponent.
  regs.Y() = x;
  x = ireg[4];
}

// ---------------------------------------------------------------------------
// Hyperbolic functions

void Engine::HyprFn() {
  run.PgPt += 1;
  const char16_t f = ch(run.PgPt);
  double& x = regs.X();
  auto take = [this](char16_t suffix) {
    if (ch(run.PgPt + 1) != suffix) return false;
    run.PgPt += 1;
    return true;
  };
  if (f == u's' || f == u'c' || f == u't') {
    double v = x;
    if (take(u'd')) v = toRadians(v);
    // exp overflows a double just above 709.78, so larger positive arguments are refused here.
    if (v > 709.7) {
      Fail("HyprFn", QString(QChar(u'h')) + QChar(f) + QStringLiteral("  x(") + NumText(v) + QStringLiteral(") > 709.7"));
      return;
    }
    const double ep = finite(std::exp(v)), em = finite(std::exp(-v));
    // All three functions are built from exp(v) and exp(-v). For example, v = 0 gives sinh 0, cosh
    // 1 and tanh 0.
    x = f == u's' ? (ep - em) / 2 : f == u'c' ? (ep + em) / 2 : (ep - em) / (ep + em);
    x = RoundSig(finite(x), 15);
    return;
  }
  // "ha" and a second letter
  const char16_t g = ch(run.PgPt + 1);
  if (g != u's' && g != u'c' && g != u't') {
    Fail("HyprFn", QStringLiteral("a_"));
    return;
  }
  run.PgPt += 1;
  if (g == u's') {
    // asinh(x) = ln(x + sqrt(x^2 + 1)), defined for every x.
    x = std::log(x + std::sqrt(finite(x * x + 1)));
  } else if (g == u'c') {
    if (x < 1) {
      Fail("HyprFn", QStringLiteral("hac  x(") + NumText(x) + QStringLiteral(") < 1"));
      return;
    }
    x = std::log(x + std::sqrt(finite(x * x - 1)));
  } else {
    if (x * x >= 1) {
      Fail("HyprFn", QStringLiteral("hat  x^2 (") + NumText(x) + QStringLiteral(") >= 1"));
      return;
    }
    // atanh(x) = ln((1 + x) / (1 - x)) / 2. It is reached only for |x| < 1, so neither factor is
    // 0.
    x = std::log((1 + x) / (1 - x)) / 2;
  }
  x = finite(x);
  if (take(u'd')) x = toDegrees(x);
  x = RoundSig(x, 15);
}

}  // namespace zepta
