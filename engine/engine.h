#pragma once
// The host interpreter: run control and the main loop, number readers,
// error reports and the print position on the picture box.

#include "base/canvas.h"
#include "base/settings.h"
#include "engine/host.h"
#include "engine/nkvlib.h"
#include "engine/state.h"

#include <QDateTime>

#include <functional>

namespace zepta {

// Commands owned by other subsystems; the shell fills these in when it wires
// the workbench. An empty handler leaves its characters unknown.
struct Extensions {
  using Command = std::function<void()>;
  Command stringCmd;    // "J", "j", "U"
  Command graphCmd;     // "g"
  Command timerCmd;     // "T"
  std::function<void()> closeSerial;
  // The graph return codes of the native engine (plots, colours, segment
  // frames); without it they stop a native run as unknown commands.
  std::function<void(int32_t code)> nativeGraph;
  // Control words about the windows and the calculation text box ("TC",
  // "DM0", "V0", "E" ...); true when the word was handled.
  std::function<bool(const QString& word)> windowWord;
  // A "#" setting changed fonts or colours: apply them to the windows.
  std::function<void()> appearanceChanged;
  // Loads a file into the calculation text box ("%JFL" n "TE"/"Tx").
  std::function<bool(const QString& path)> loadCalcText;
  // The timers: the interval timer's state and switches.
  std::function<bool()> timer2Enabled;
  std::function<void()> timer2Off;
  std::function<void()> allTimersOff;
  std::function<void()> timer2Pause;
  std::function<void()> timer2Resume;
  std::function<void(const QString& word)> timerWord;   // "TdOF", "TwOF"
  // Sends keystrokes to the active window; false where the desktop cannot.
  std::function<bool(const QString& keys)> sendKeys;
};

// What a carriage return met inside a token does (token readers).
enum class LineRule {
  EndsToken,   // "Sr": the CR ends the token
  Error,       // "Er": the CR is the error "None"
  InToken,     // "N": the CR belongs to the token
};

// What the end of the text and an empty token do (token readers).
enum class EndRule {
  Required,    // "ED": the end of the text and an empty token are errors
  NotedEmpty,  // "E": the end of the text is an error; an empty token is a note in Lbl4
  Open,        // "N": the end of the text ends the token; an empty token is a note in Lbl4
};

// The syntax the decimal reader accepts.
enum class NumberSyntax {
  Signed,   // a sign, digits, points and an exponent (mode 2)
  Index,    // digits only, ended by a point: memory cell numbers (mode 3)
};

class Engine {
 public:
  Engine(HostView& view, Canvas& picture, DataTextPort& data, Settings& working, const Settings& initial);

  Registers regs;
  Memories mem;
  NativeArrays native;
  RunState run;
  ArithState arith;
  ErrorState err;
  StatusLabels labels;
  Extensions ext;

  // --- user actions -----------------------------------------------------
  void StartVB();            // F11: start, or resume a halted run
  void StartDLL();           // F12: the same with the native engine
  // A run started by a timer at a label, with the engine of the last run.
  void TimerStart(int label);
  void EscKey();             // Esc in the main window
  void ForcedStopKey();      // Ctrl+Shift+Alt
  void EmergencyStop();      // Ctrl+Alt+Space
  void PgINI();              // "Program Initialize"
  void StrtINI();
  // The prologue of a menu action that must not overlap a run: false (with
  // "Program End Need") while a program runs, a halt of its own code allowed
  // when allowCodeHalt; false while another action is under way. On true the
  // caller clears StartBusy when done.
  bool BeginMenuAction(bool allowCodeHalt);
  void SetPgStP(int v);
  void SetHltCr(int v);
  void SetEndCr(int v);
  void SetNkvRc(int v);
  void TextChanged() { run.TFXChng = 1; }

  // --- run control --------------------------------------------------------
  void NkvStVBTr();
  void PgStTr1();
  void PgStTr2();
  void PgStINI();
  void FXPG();
  void PgEndTr();
  void PgOfTr();
  void HltTr();
  void HltOfTr();
  void LblTr();

  // --- native engine host loop ---------------------------------------------
  void NkvStDllTr();
  void DLLPg();
  bool FXPGDLL();
  bool DllGrphTr(int32_t code);
  void DllTxtRc();
  bool DllTxtRcGrf();
  void ErrDLL();
  // Stops a native run with a message of the host (error 200).
  void FailDLL(const QString& text);
  NkvLibrary nkvLibrary;

  // --- operators, functions, memories, jumps ------------------------------
  void F4Tr(char16_t op);
  void F4XD();
  void F4PM();
  void Cnt4(char16_t bracket);
  void FX(char16_t c);
  void HyprFn();
  void Mmry();
  void Cnt1();
  void CntL();
  void CntZ();
  void ClearM();
  void ClearN();
  void ClearX();
  void MmryINI();
  // Rounds to n significant digits; n above 15 stops the run.
  bool RoundSigChecked(double& v, int n);

  // --- number readers -----------------------------------------------------
  // Decimal reader from PgPt (ps 1: from PgPt + 1); false when it stopped
  // the run or met the end mark.
  bool NmbrTr(int ps, NumberSyntax syntax);
  // NmbrTr(1, 2) for an operand that starts with a digit, with a short way
  // for the plain integers that label and cell numbers nearly always are.
  bool readOperand();
  void NTrH();
  void BinA();
  bool NTrInt();
  void SpTr(int ps);
  double NumVal = 0;
  int32_t IntVal = 0;
  char16_t NextCh = 0;
  int NoNum = 0;

  // --- token readers -------------------------------------------------------
  // Read a word of the program text into TokenText, leaving PgPt on the
  // character that ended it (TokenEnd; 0 at the end of the text), after
  // moving PgPt by offset and, with skipBlanks, over blanks. False after an
  // error.
  // ChrTr1: the token ends at terminator.
  bool ChrTr1(int offset, bool skipBlanks, char16_t terminator, LineRule lineRule, EndRule endRule);
  // ChrTr2: the token ends at either terminator.
  bool ChrTr2(int offset, bool skipBlanks, char16_t terminator1, char16_t terminator2, LineRule lineRule,
              EndRule endRule);
  // ChrTrL: the token ends at a CR followed by LF.
  bool ChrTrL(int offset, bool skipBlanks, EndRule endRule);
  QString TokenText;
  char16_t TokenEnd = 0;

  // Y = X, X = v, XInt = v rounded when in range, EngStat[150] = 2.
  void PushX(double v);
  HostView& view() { return view_; }

  // --- errors -------------------------------------------------------------
  void ErrEXE(ErrKind kind);
  void ErrCapture();
  void ErrINI(const QString& report);
  void ErrCmmn(const QString& text);
  // Reports a program error found by procedure proc.
  void Fail(const char* proc, const QString& text, ErrKind kind = ErrKind::ErMsg);
  // Reports a program error found by the main loop.
  void LoopError(const QString& text, ErrKind kind = ErrKind::ErMsg) { Fail("FXPG", text, kind); }

  // --- output -------------------------------------------------------------
  void PrntC();
  void ShowX();          // grave accent
  void PrintX();         // apostrophe
  void DataAppendX();    // double quote
  void VBTr1();          // "@"
  void PrntTr();         // "P"
  void PrntChShw(double row);
  void PrntJ();
  // The text of the split in IReg[2..4]: " 3.14159265358979000E0".
  QString SplitText() const;
  // Scales the picture box for graphs (axis lengths GReg[4], GReg[5]).
  void GraphScale();

  // --- control words, settings, date and time ------------------------------
  void CntrlTr();        // "%" word, read from the program
  void CntrlWord(const QString& word);   // also the timers' control words
  void CntrlJ(const QString& word);
  void SetTmp();         // "#"
  void DateTr();         // "$"
  void APLVTr(const QString& entry);
  // The local date and time; replaceable for tests.
  std::function<QDateTime()> clock;

  // --- memory dump and collected data -------------------------------------
  void PrntMDt(double count, char16_t kind);
  // Checks a dump format setting; false after reporting its first missing
  // or invalid field.
  bool MDtRcTr(const QString& format);
  void DtFlRcTr();
  // The Program menu's data items.
  void DtFlRc_Click();
  void DtClpBRc_Click();
  void DtDTxtBoxRc_Click();
  QString dataFilePath() const;
  void yield();
  uint64_t yieldCount() const { return yields_; }

  // The character at a 1-based position; 0 outside the program.
  char16_t ch(int pos) const {
    return static_cast<unsigned>(pos - 1) < static_cast<unsigned>(run.PgLen) ? run.PgTxt[static_cast<size_t>(pos) - 1]
                                                                             : char16_t(0);
  }

  Canvas& picture() { return picture_; }
  DataTextPort& data() { return data_; }
  Settings& settings() { return settings_; }

 private:
  void dispatchRare(char16_t c);
  void numberEntry();
  void hexEntry();
  void comment();
  void label();
  void nonCode(char16_t c);
  // The characters of a loop or test command, for its messages; kept without
  // allocating, as the commands run in the hottest loops.
  struct CommandChars {
    char16_t c[8];
    int n = 0;
    void add(char16_t ch) {
      if (ch && n < 8) c[n++] = ch;
    }
    QString text() const { return QString(reinterpret_cast<const QChar*>(c), n); }
  };
  struct CellRef {
    char16_t memory;   // 'X', 'N' or 'M'
    int64_t cell;
  };
  bool exitBy(int exitAt, bool stay, const char* proc, const CommandChars& command);
  // The reader behind ChrTr1 and ChrTr2: count terminators; proc names the
  // reader in its reports.
  bool readToken(int offset, bool skipBlanks, const char16_t* terminators, int count, LineRule lineRule,
                 EndRule endRule, const char* proc);
  bool readCellRef(const char* proc, CommandChars* command, CellRef* ref);
  double cellValue(char16_t memory, int64_t cell) const;
  void powerOp();
  void splitOp();
  void roundOp(bool significant);
  void setXIntFrom(double v);
  void readProgramText();
  QString statistics() const;
  int errorLineStep() const;
  int64_t nowMs() const;
  void clearPicture();
  void startKey(void (Engine::*start)());
  bool serveReturnCode(int32_t code);
  bool hostOneCommand();
  bool graphSegmentEnd();
  void nativeEnd();
  void nativeDataAppendX();
  void reportUnservedGraph();
  void reportMissingLibrary();
  int hostPosition(int offset) const;
  int handedCommandAt(char16_t c, char16_t next) const;
  QString nativeErrorMessage() const;

  bool dataMenuPrologue();
  bool setNumeric(const QString& name, double x);
  bool setText(const QString& name);

  HostView& view_;
  Canvas& picture_;
  DataTextPort& data_;
  Settings& settings_;
  const Settings& initial_;
  int endMarkAt_ = 0;
  int errorPosition_ = 0;   // position of the end mark that ended the last number read
  uint64_t yields_ = 0;
  int64_t lastEventsMs_ = -1000;
};

}  // namespace zepta
