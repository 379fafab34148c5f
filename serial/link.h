#pragma once
// The serial link: its settings and state, start and stop, the modem
// commands, reception (polled by Timer1) and sending (a loop that yields
// between pieces). Everything runs on the user-interface thread.

#include "base/folderfile.h"
#include "engine/engine.h"
#include "serial/linksettings.h"
#include "serial/port.h"
#include "serial/receivedkind.h"
#include "serial/transfer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

namespace zepta {

// What the link needs of the windows around it. The defaults are those of
// a workbench without a window.
class SerialWindowPort {
 public:
  virtual ~SerialWindowPort() = default;
  // The calculation text box's whole text and its file name.
  virtual void setCalcText(const QString& text, const QString& fileName) = 0;
  virtual QString calcFileName() = 0;
  // The open-file dialog; empty when it was cancelled.
  virtual QString chooseOpenFile(const QString& filter, const QString& folder) = 0;
  // A received picture into the added picture box, a sound or video played.
  virtual void showAddedPicture(const QString& path) = 0;
  virtual void playMedia(const QString& path) = 0;
};

// The binary memories and picture boxes that binary sends take their bytes
// from and "BM" receptions put theirs into. They belong to another
// subsystem; the workbench lends them to the link.
class SerialMemoryPort {
 public:
  virtual ~SerialMemoryPort() = default;
  // The bytes of binary memory n (0..3) and the name it keeps; empty bytes
  // for an empty memory.
  virtual QByteArray binaryMemory(int n, QString* name) = 0;
  // Records the picture box, or the added picture box, into binary memory
  // 0; false when there was nothing to record.
  virtual bool recordPicture(bool added) = 0;
  // The added picture box is shown.
  virtual bool addedPictureShown() = 0;
  // Binary memory 0 gets a received file whole, with its length and name.
  virtual void readIntoMemory0(const QString& path) = 0;
};

// The receive state CmcRcvMd.
enum class RcvMd { Listening = 0, Polling = 4, RecordNow = 5, Error = 9, Stopped = 10 };
// The receive step CmcRcvSw.
enum class RcvStep { Ready = 0, EndSeen = 2, Reading = 3, Stopped = 10, FinishUnseen = 11, FinishSeen = 12, Abandoned = 20 };
// CmcRcvHLTOffSw: a program waiting for a reception with a time limit.
enum class WaitSw { None = 0, Waiting = 1, TimedOut = 10, Arrived = 11 };
// CmcHLTOff: a reception releasing a halted program.
enum class ReleaseSw { None = 0, Armed = 1, Taken = 2 };
// The start modes of CmmcStrt.
enum class StartMode { RS232C = 0, ModemCommand = 1, ModemData = 2, ReOpen = 3 };
// The modes of the settings re-application CmmStINI0.
enum class ApplyMode { Both = 0, Port = 1, Transfer = 2 };
// What a send sends (CmmcSndSt).
enum class SendKind {
  Text,           // "T": the text chosen for sending
  Binary,         // "B": a binary memory or file, encoded
  ModemCommand,   // "MdmSndC": the modem command of the settings
};
// The decoder's modes.
enum class DecodeMode { Menu = 0, Reception = 1, Decipher = 10 };

class SerialLink : public QObject, public SerialSeam {
 public:
  static constexpr int kStarted = 112;   // CmcON while the link has been started

  SerialLink(Engine& engine, Settings& working, const Settings& initial);
  ~SerialLink() override;

  // The port the link drives; the tests put a double in.
  void setPort(std::unique_ptr<SerialPort> port);
  SerialPort& device() { return *port_; }
  void setWindow(SerialWindowPort* window) { window_ = window; }
  void setMemories(SerialMemoryPort* memories) { memories_ = memories; }
  // The device of port n: CmDev n of the settings, else /dev/ttyS(n-1).
  QString deviceOf(int n) const;

  // --- operations of the menu, the keys and the control words --------------
  void CmmcStrt(StartMode m);
  void CmmcSndSt(SendKind kind);
  void CmmcRcvRc();                      // "CRK"
  void CmmcRcvHLTOff();                  // "CRT"
  void CmmRcvStp();                      // stop receiving
  void LineOff();
  void CmmEnd();
  void CmmcOff();
  void CmmMdmCmnd();
  void CmmMdmDt();
  void CmmMdmA();
  void CmmMdmH0();
  void CmmMdmH1();
  void setModemJReceive(bool on) { CmcMdmRcvJSw = on ? 1 : 0; }
  void INICmmc();
  bool CmmStINI0(ApplyMode mode);
  void CI();
  // The "#" settings that are applied at once.
  void setCmSet(const QString& value);
  void setCmCnt(const QString& value);
  void setCmcBT(const QString& value);
  // The device of port X: "3#CmDev[/dev/ttyUSB0]".
  void setCmDev(const QString& value);
  // Rebuilds the inverse cipher table; false after reporting a bad table.
  bool CmmcBTTB();
  void Lbl3Cmmc();
  void Lbl4Cmmc();
  void CmmcEvntShw();

  // --- conversions ----------------------------------------------------------
  // Encodes a file into BTxtTmp.TXT of the temporary folder. False when
  // nothing was written (message prepared, or Esc).
  bool CmmcBDtBFTF(const QString& source, const QString& name, const QByteArray& kind);
  // Decodes an encoded text file; the output path is in CmcRcvSN.
  bool CmmcBDtTFBF(const QString& input, DecodeMode mode);
  void CBF(const QString& word);   // control words "CBF", "CTF"
  void CTF(const QString& word);
  // The prompt commands of "BnryQ".
  void BnryQ(const QString& input);

  // A send or a conversion is under way (Esc is meant for it).
  bool busy() const { return CmcSndSw == 1 || converting_; }

  // SerialSeam
  void closeLink() override { CmmcOff(); }

  // --- state (the names of the link's documentation) -------------------------
  int CmcON = 0;
  int CmcPrtOpn = 0;
  int CmcSndSw = 0;
  RcvStep CmcRcvSw = RcvStep::Ready;
  int CmcMdmMdSw = 0;
  int CmcMdmCmndMdSw = 0;
  int CmcMdmRcvJSw = 0;
  int CmcOtBfrCntSw = 0;
  WaitSw CmcRcvHLTOffSw = WaitSw::None;
  ReleaseSw CmcHLTOff = ReleaseSw::None;
  RcvKind CmcRcvDtSrt = RcvKind::None;
  RcvMd CmcRcvMd = RcvMd::Error;
  int CmcQSw = 0, CmcRcvQSw = 0;
  PortSettings portSettings;
  TransferControl control;
  QString CmcTB;
  QString status;            // the remembered status text
  QString CmcRcvSN;          // output of the last decoding
  qint64 CmcSndBLn = 0, CmcSndLE = 0;
  QString pendingMessage;    // a message an encoding prepared for its caller
  QTimer Timer1;

  // The temporary folder with a trailing slash, and a file in it.
  QString tempPath(const QString& name) const;

 private:
  // reception
  void tick();
  void CmmcRcvSt();
  void CmmcRcvInpt();
  void CmmcRcvOff();
  void handlePiece(const QByteArray& bytes, bool last);
  void detectKind();
  void fileRule(QByteArray piece, bool last);
  void textRules(qsizetype searchFrom);
  void showPiece(const QString& shown);
  void showAnnouncedSize(const QByteArray& header);
  void idlePoll();
  bool storeByDestination(const QString& text, const QString& name);
  bool finishFileKinds(QString* recordName, QString* text);
  void endStep(const QString& text);
  void releaseHalt();
  void cleanUp();
  void restartOrCleanUp();
  QString receivedText(const QByteArray& bytes);
  void appendReceiveFile(const QByteArray& bytes);
  bool copyReceiveFile(FolderFileWriter& out);
  bool receiveFileFailed();
  // conversions
  bool encodeFile(const QString& source, const QString& name, const QByteArray& kind);
  bool decodeFile(const QString& input, DecodeMode mode);
  // sending
  bool sendPayload(SendKind kind);
  bool binaryPayload();
  bool memoryPayload(const QString& code);
  bool encodeBytes(const QByteArray& bytes, const QString& scratch);
  bool textPayload();
  void sendLoop();
  bool sendFilePieces();
  bool sendTextPieces();
  bool waitForClear();
  void giveUp();
  void CmmcSndOff(int mode);
  void finalOutput(const QByteArray& rest);
  QString countsText() const;
  // closing
  enum class Queued { Keep, Discard };   // what becomes of bytes not yet on the line
  bool drainOutput();
  void closePort(Queued queued);
  // helpers
  void print(const QString& text);
  void say(Label label, const QString& text);
  void fail(const char* proc, const QString& text, ErrKind kind = ErrKind::ErMsgNPg);
  bool started(const char* message = "RS-232C   Non ON");
  bool openPort();
  void send(const QByteArray& bytes);
  void sendFrame(const QString& text);
  void pause(int ms);
  bool modemReady();
  const Cipher* cipher();

  Engine& e_;
  EngineDoor& door_;   // what the link asks of the engine: statuses, Esc, the run, the memories
  Settings& s_;
  const Settings& initial_;
  std::unique_ptr<SerialPort> port_;
  SerialWindowPort* window_ = nullptr;
  SerialMemoryPort* memories_ = nullptr;
  std::optional<Cipher> cipher_;
  QString cipherTable_;      // the CmcBT that cipher_ was built from
  bool linesNoted_ = false;
  bool converting_ = false;
  QTimer release_;           // hands a released halt back to the program (Timer2's part)
  QElapsedTimer clock_;
  qint64 deadline_ = 0;

  // a reception
  QByteArray CmcDtRcvStChr;  // the start shown: the header, "T" or "N"
  QString CmcRcvTxt;
  QByteArray CmcRcvTInptF;   // previous piece of a file reception
  QByteArray firstBytes_;    // a file reception's text as it came, before the kind was known
  QByteArray CmcDtInfrRcv;
  qint64 CmcRcvBLn = 0;
  QString CmcRcvFN;
  qint64 TCmc_RcvPgSt = 0;
  int CmcRcvInptCnt1 = 0, CmcRcvInptCnt2 = 0;
  QByteArray leadByte_;      // a double-byte character cut by a piece's end
  bool receiveFileLost_ = false;   // a piece of this reception could not be kept
  bool bufferEndShown_ = false;

  // a send
  QByteArray CmcSndDtSrt;    // kind being sent
  QString sendName_;
  QString sendFile_;         // file source (binary kinds and TF)
  QString sendText_;         // text source
  qint64 sendCount_ = 0;     // source bytes or characters
  qint64 sendStart_ = 0;
};

}  // namespace zepta
