// Error reports of the native engine: the texts of its error numbers and the
// report line, printed through the host's error printer.

#include "base/codepage.h"
#include "engine/engine.h"
#include "native/nkv_abi.h"

namespace zepta {

namespace {

// kCrLf is the line break that ErrDLL puts between the message and err.ErrDesc.
const QString kCrLf = QStringLiteral("\r\n");

// Pairs an error number with a text that nativeErrorMessage returns unchanged, decoded as UTF-8,
// whatever the command or operand cells hold.
struct FixedMessage {
  int32_t number;
  const char* text;
};

// Error numbers whose text does not depend on the command.
constexpr FixedMessage kFixedMessages[] = {
    {0, " / 0"},
    {8, "None Return Position"},
    {9, "Call  100fold"},
    {10, "log[0]"},
    {11, "log[-]"},
    {12, " √[-]"},
    {13, "u  Lbl"},
    {14, "u  Text MostRear  Over"},
    {16, "U  Lbl"},
    {17, "U  [M,m,N,n]"},
    {18, "U  Text MostRear  Over"},
    {21, "[ ],( )  50fold"},
    {22, "None  [ or ("},
    {50, "Extent Over   x [hs, hc, ht]   x <= 11355"},
    {51, "Extent Over   x hac  1 <= x"},
    {52, "Extent Over   x hat  x^2 < 1"},
    {53, "Extent Over   X!  X <= 1754"},
    {54, "Extent Over   X B  -16380 <= X <= +16380"},
    {55, "Extent Over   x Bf  |x| <= 0.5"},
    {70, "Extent Over  :LX  0 <= X <= 10000"},
    {71, "Extent Over   MX  0 <= X <= 20050"},
    {72, "Extent Over   NX  0 <= X <= 2050"},
    {73, "Extent Over   XN  0 <= N <= 1050"},
    {74, "Extent Over   GX  0 <= X <= 10000"},
    {75, "Extent Over   CX  0 <= X <= 10000"},
    {78, "Extent Over   JX  0 <= X <= 22000"},
    {79, "MmryNo < 0"},
    {100, "Extent Over   10^X  -4931 <= X <= +4932"},
    {101, "Extent Over   a^b = 10^X  -4931 <= X <= +4932"},
    {102, "無限大  or  Not Number"},
};

// A program byte as the character it stands for in the system code page.
QString byteChar(int32_t code) {
  // Only the low byte of the code counts, and bytes below 0x80 map straight to the character with
  // the same value.
  const auto b = static_cast<uint8_t>(code);
  if (b < 0x80) return QString(QChar(b));
  // A byte above 0x7F goes through the system code page, and any result other than exactly one
  // character is shown as U+FFFD.
  const QString c = FromAnsi(QByteArray(1, static_cast<char>(b)));
  return c.size() == 1 ? c : QString(QChar(0xFFFD));
}

// The offending character with its code: "k [6B]".
QString badText(int32_t code) {
  // The hex part is the low byte without padding, so byte 0x0A gives "[A]", while the kErrNonCode
  // case pads the same byte to "[0A]".
  return byteChar(code) + QStringLiteral(" [") + QString::number(static_cast<uint8_t>(code), 16).toUpper() +
         QLatin1Char(']');
}

}  // namespace

// The fixed table is searched first, in order, so a number listed there never reaches the switch.
// Otherwise the text is put together from EngErr's command byte, up to three operand bytes and the
// offending byte.
QString Engine::nativeErrorMessage() const {
  const std::vector<int32_t>& e = native.EngErr;
  const int32_t number = e[nkv::kErrNumber];
  for (const FixedMessage& m : kFixedMessages)
    if (m.number == number) return QString::fromUtf8(m.text);
  const QString c = byteChar(e[nkv::kErrCommand]);
  // A missing operand character reads as "_".
  auto operand = [&](int k) {
    const int32_t o = e[static_cast<size_t>(nkv::kErrOperand1 + k)];
    return o == 0 ? QStringLiteral("_") : byteChar(o);
  };
  // bad is built for every number, but only cases 1 to 4 print it.
  const QString bad = badText(e[nkv::kErrBadChar]);
  switch (number) {
    // Cases 1 to 4 show the command followed by 0 to 3 operands and then "_". For example, number
    // 2 with command 'M' and operand cell 0 gives "M__   " followed by the bad character.
    case 1: return c + QStringLiteral("_   ") + bad;
    case 2: return c + operand(0) + QStringLiteral("_   ") + bad;
    case 3: return c + operand(0) + operand(1) + QStringLiteral("_   ") + bad;
    case 4: return c + operand(0) + operand(1) + operand(2) + QStringLiteral("_   ") + bad;
    case 6: return QStringLiteral("X") + c + QStringLiteral("   X<0");
    // The two texts differ only by a trailing space, which appears when the command byte is 'G'.
    case 7: return e[nkv::kErrCommand] == 'G' ? QStringLiteral("None :L ") : QStringLiteral("None :L");
    case 19:
      return c + operand(0) + operand(1) + operand(2) + QStringLiteral("  Character MostRear  None _ ");
    case 80: return QStringLiteral("V") + operand(0) + QStringLiteral("  0 < M50 <= 1500");
    case 81: return QStringLiteral("V") + operand(0) + QStringLiteral("  100 <= (X-M50)");
    case 82: return QStringLiteral("V") + operand(0) + QStringLiteral("  (M52-M50) <= M54 <= M52");
    case 83: return QStringLiteral("V") + operand(0) + QStringLiteral("  0 <= limb <= 99999999");
    // Number 200 takes its text from err.ErrText, which FailDLL and the segment bookkeeping fill
    // in before they call ErrDLL.
    case 200: return err.ErrText;
    case nkv::kErrNonCode:
      // This case always shows two uppercase hex digits, so command byte 0x07 reads "[07]".
      return c + QStringLiteral(" [") +
             QStringLiteral("%1").arg(static_cast<uint8_t>(e[nkv::kErrCommand]), 2, 16, QLatin1Char('0')).toUpper() +
             QStringLiteral("]   Non Code");
    default: return c + QLatin1Char('_');
  }
}

void Engine::ErrDLL() {
  // err.reporting makes a report raised while another is being built return at once. The flag is
  // cleared only after ErrINI returns.
  if (err.reporting) return;
  err.reporting = true;
  run.StartBusy = 0;
  ErrCapture();
  const std::vector<int32_t>& e = native.EngErr;
  const int32_t number = e[nkv::kErrNumber];
  // For a missing label or a missing return, the report gives the position of the call rather than
  // the current position.
  int position = number == nkv::kErrNoLabel || number == nkv::kErrNoReturn ? e[nkv::kErrCallPosition]
                                                                             : e[nkv::kErrPosition];
  // Inside a graph segment, EngErr counts from the segment's start, so the segment offset is
  // added: error 5 in a segment at GrfStDll 120 reports 125.
  if (run.GrfTr == 1) position += run.GrfStDll;
  const QString report = QStringLiteral("Error    ") + nativeErrorMessage() + kCrLf + err.ErrDesc +
                         QStringLiteral("ErPt=") + QString::number(position) + QStringLiteral("  [DLL]");
  errorPosition_ = position;
  ErrINI(report);
  err.reporting = false;
}

}  // namespace zepta
