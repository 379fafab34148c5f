#pragma once
// The host interpreter: run control and the main loop, number readers,
// error reports and the print position on the picture box. The names of the
// procedures are those of the language's own documentation; each has a
// one-line note here and its rules beside its code.

#include "base/canvas.h"
#include "base/settings.h"
#include "engine/controlwords.h"
#include "engine/door.h"
#include "engine/host.h"
#include "engine/nkvlib.h"
#include "engine/seams.h"
#include "engine/state.h"

#include <QDateTime>

#include <functional>

namespace zepta {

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

class Engine final : public EngineDoor {
 public:
  Engine(HostView& view, Canvas& picture, DataTextPort& data, Settings& working, const Settings& initial);

  Registers regs;          // X, Y, XInt, the status words and the graph registers
  Memories mem;            // the M, N, X, J and text memories
  NativeArrays native;     // the native engine's own arrays
  RunState run;            // the program, its position and the run's state
  ArithState arith;        // pending operators and brackets
  ErrorState err;          // the last error report
  StatusLabels labels;     // the captions of the status labels
  // The control words ("%"): the engine's own and those the subsystems register.
  ControlWords words;
  // The "#" settings by name: the engine's own; a subsystem may add a name
  // or replace a row to apply a change at once.
  SettingNames settingNames;
  // The subsystems the run loop calls; the shell fills them in.
  Seams seams;
  // File words that subsystems add ("JFLPc", "JFSB0", "J*S").
  FileWords fileWords;
  // The window code of the name of the file word under way ("photo.jpg 2#"
  // gives 2), -10 when the name has none.
  int fileWindowCode = -10;
  // Text files read or saved, by name: true when their lines end in CR LF.
  // A save gives a text back the line ends of the file it came from (LF
  // for a text of no file), in the window and in the file words alike.
  QHash<QString, bool> crLfFiles;

  // --- user actions -----------------------------------------------------
  void StartVB();            // F11: start, or resume a halted run
  void StartDLL();           // F12: the same with the native engine
  // A run started by a timer at a label, with the engine of the last run.
  void TimerStart(int label);
  void EscKey();             // Esc in the main window
  void ForcedStopKey();      // Ctrl+Shift+Alt
  void EmergencyStop();      // Ctrl+Alt+Space
  // Ctrl+Alt+End of the print, database and search windows: a running
  // program is stopped and the stop is reported as a process stop of the
  // named key procedure.
  void StopKey(const QString& procedure);
  void PgINI();              // "Program Initialize"
  // The prologue of menu actions that must not overlap a run: ends a
  // halted run, clears an error report, sets StartBusy.
  void StrtINI();
  // The prologue of a menu action that must not overlap a run: false (with
  // "Program End Need") while a program runs, a halt of its own code allowed
  // when allowCodeHalt; false while another action is under way. On true the
  // caller clears StartBusy when done.
  bool BeginMenuAction(bool allowCodeHalt);
  // The run settings of the Program menu, with their status texts.
  void SetPgStP(int v);      // start at the text's start (0) or at the cursor (1)
  void SetHltCr(int v);      // cursor to the halt position (1) or left alone (0)
  void SetEndCr(int v);      // cursor after a run: left alone, start, end (0, 1, 2)
  void SetNkvRc(int v);      // the result to the clipboard (1) or not (0)
  // The user edited the calculation text: a resumed run reads it again.
  void TextChanged() { run.TFXChng = 1; }

  // --- run control --------------------------------------------------------
  void NkvStVBTr();          // starts or resumes a host run
  void PgStTr1();            // first half of a start: reset, read the program text
  void PgStTr2();            // second half: the run is on, the clock starts
  void PgStINI();            // the per-run reset of registers, flags and labels
  void FXPG();               // the main loop (one command when DLLTr is 1)
  // The main loop runs from decoded instructions (true) or reads every
  // command from the text again (false: the reference the tests compare with).
  bool decodedRun = true;
  void PgEndTr();            // the end of a run: statistics, cursor, clipboard
  void PgOfTr();             // the forced stop
  void HltTr();              // enters the halted state
  void HltOfTr();            // resumes a halted run
  void LblTr();              // builds the label table of the program

  // --- native engine host loop ---------------------------------------------
  void NkvStDllTr();         // starts or resumes a native run
  void DLLPg();              // calls SbDl and serves its return codes until the run stops
  bool FXPGDLL();            // serves a command the native engine hands to the host
  // Serves a graph return code: segment frames here, drawing by the graph seam.
  bool DllGrphTr(int32_t code);
  void DllTxtRc();           // the byte image of the program for the native engine
  bool DllTxtRcGrf();        // the byte image of a graph segment (gS ... gE)
  void clearImage(std::vector<uint8_t>& image);  // zeroed, sized for the program and the decode cache
  void ErrDLL();             // reports the native engine's error in EngErr
  // Stops a native run with a message of the host (error 200).
  void FailDLL(const QString& text);
  NkvLibrary nkvLibrary;     // libnkv.so, bound at the first native run

  // --- operators, functions, memories, jumps ------------------------------
  void F4Tr(char16_t op);    // "+", "-", "*", "/", "=": the algebraic arithmetic
  void F4XD();               // resolves a pending "*" or "/"
  void F4PM();               // resolves a pending "+" or "-"
  void Cnt4(char16_t bracket);   // "(", ")", "[", "]"
  void FX(char16_t c);       // the functions that act on X at once
  void HyprFn();             // the hyperbolic functions "hs", "hc", "ht", "ha.."
  void Mmry();               // "M", "m", "N", "n", "X", "x": the memories
  void Cnt1();               // "G" jump and "C" call
  void CntL();               // "L" counting loop
  void CntZ();               // "Z", "z" tests
  void ClearM();             // clears the M memory ("M Memory  Clear")
  void ClearN();             // clears the N memory
  void ClearX();             // clears the host's X memory
  void MmryINI();            // clears every memory and the J memories
  // Rounds to n significant digits; n above 15 stops the run.
  bool RoundSigChecked(double& v, int n);

  // --- number readers -----------------------------------------------------
  // Decimal reader from PgPt (ps 1: from PgPt + 1); false when it stopped
  // the run or met the end mark.
  bool NmbrTr(int ps, NumberSyntax syntax);
  // NmbrTr(1, 2) for an operand that starts with a digit, with a short way
  // for the plain integers that label and cell numbers nearly always are.
  bool readOperand();
  // A cell or label number of plain digits after PgPt, read without the
  // number reader; false (nothing moved) when it needs the reader.
  bool readPlainCell(int64_t* cell);
  void NTrH();               // hexadecimal entry after "h"
  void BinA();               // binary entry after "b"
  bool NTrInt();             // an integer operand into IntVal; false after a report
  void SpTr(int ps);         // skips blanks and takes the next character into NextCh
  double NumVal = 0;         // the value the last number reader read
  int32_t IntVal = 0;        // the value NTrInt read
  char16_t NextCh = 0;       // the character SpTr took
  int NoNum = 0;             // 1 when a reader found no number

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
  QString TokenText;         // the word the last token reader read
  char16_t TokenEnd = 0;     // the character that ended it

  // Y = X, X = v, XInt = v rounded when in range; the native engine loads the new X.
  void PushX(double v);
  HostView& view() { return view_; }   // the windows around the engine

  // --- errors -------------------------------------------------------------
  void ErrEXE(ErrKind kind);   // stops the run and shows the report in ErrText
  void ErrCapture();           // takes over a pending fault (its number and description)
  void ErrINI(const QString& report);   // keeps the report in text memory 0
  void ErrCmmn(const QString& text);    // the report lines common to every kind
  void printReport(const QString& report);
  // Reports a program error found by procedure proc.
  void Fail(const char* proc, const QString& text, ErrKind kind = ErrKind::ErMsg);
  // Reports a program error found by the main loop.
  void LoopError(const QString& text, ErrKind kind = ErrKind::ErMsg) { Fail("FXPG", text, kind); }

  // --- output -------------------------------------------------------------
  void PrntC();          // the print position for the next line of the picture box
  void ShowX();          // grave accent
  void PrintX();         // apostrophe
  void DataAppendX();    // double quote
  void VBTr1();          // "@"
  void PrntTr();         // "P"
  void PrntChShw(double row);   // moves the print position to a row
  void PrntJ();          // prints a J memory at the graph position ("PJ")
  // The text of the split in IReg[2..4]: " 3.14159265358979000E0".
  QString SplitText() const;
  // Scales the picture box for graphs (axis lengths GReg[4], GReg[5]).
  void GraphScale();

  // --- control words, settings, date and time ------------------------------
  void CntrlTr();        // "%" word, read from the program
  // Runs a control word through the table; also the timers' control words.
  void CntrlWord(const QString& word);
  void CntrlJ(const QString& word);    // the file and folder words "J.."
  void SetTmp();         // "#": a numeric setting, else SetTmpCh
  void SetTmpCh(const QString& name);   // a "#" text setting
  void DateTr();         // "$"
  void APLVTr(const QString& entry);   // starts an entry of the application list
  // A "#" setting changed fonts or colours: the windows apply them.
  void AppearanceChanged() {
    if (seams.window) seams.window->appearanceChanged();
  }
  // A word this system cannot carry out: X = 0 tells the program, Lbl2 the user.
  void NotSupported(const QString& word);
  // The local date and time; replaceable for tests.
  std::function<QDateTime()> clock;

  // --- memory dump and collected data -------------------------------------
  void PrntMDt(double count, char16_t kind);   // "P*": dumps count cells of a kind
  // Checks a dump format setting; false after reporting its first missing
  // or invalid field.
  bool MDtRcTr(const QString& format);
  void DtFlRcTr();       // writes the collected data to the data file
  // The Program menu's data items.
  void DtFlRc_Click();
  void DtClpBRc_Click();
  void DtDTxtBoxRc_Click();
  QString dataFilePath() const;   // the data file MmDtTmp.TXT in the temporary folder
  // Lets the event loop run (at most every few milliseconds).
  void yield() override;
  uint64_t yieldCount() const { return yields_; }
  // Called at every yield, before the events run; the tests press keys
  // with it at exact points of a run.
  std::function<void()> onYield;

  // The character at a 1-based position; 0 outside the program.
  char16_t ch(int pos) const {
    return static_cast<unsigned>(pos - 1) < static_cast<unsigned>(run.PgLen) ? run.PgTxt[static_cast<size_t>(pos) - 1]
                                                                             : char16_t(0);
  }

  // EngineDoor
  void setStatus(Label label, const QString& text) override { labels.set(label, text); }
  const QString& status(Label label) const override { return labels[label]; }
  StopRequest stopRequest() const override { return static_cast<StopRequest>(run.EscStpSw); }
  void setStopRequest(StopRequest request) override { run.EscStpSw = static_cast<int>(request); }
  ProgramOn programOn() const override { return run.PgON; }
  void setProgramOn(ProgramOn on) override { run.PgON = on; }
  bool halted() const override { return run.HaltReason != Halt::None; }
  bool haltedByCode() const override { return run.HaltReason == Halt::VBCode || run.HaltReason == Halt::DllCode; }
  void resumeHalt() override { HltOfTr(); }
  void stopProgram() override { PgOfTr(); }
  Memories& memories() override { return mem; }

  Canvas& picture() { return picture_; }      // the picture box
  DataTextPort& data() { return data_; }      // the data text box
  Settings& settings() { return settings_; }  // the working settings

 private:
  static constexpr int kYieldEvery = 10000;   // one yield per 10001 commands of a host run
  void registerEngineWords();
  void registerNumericSettings();
  void registerTextSettings();
  void dispatchCommand(char16_t c);
  void dispatchRare(char16_t c);
  void runOneByOne();
  void runDecoded();
  int runShortWays(int limit);
  int stepsBeforeBookkeeping() const;
  bool nextCommand();
  void endOfText();
  bool countStep();
  bool loopMustReturn() const;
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
  void splitDigits(double x);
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
