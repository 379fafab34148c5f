#pragma once
// The two settings strings of the link: CmSet (port, buffers, handshaking,
// line) and CmCnt (transfer control), checked field by field.

#include "base/settings.h"
#include "serial/port.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zepta {

// Why a settings string was refused: the scanner's message (",None") when
// the string ran out of commas, and the message of the check.
struct SettingsProblem {
  QString scanner;   // empty unless a field had no comma after it
  QString message;   // "CmSet の記述  Incorrect", "CmCnt のSet Incorrect 3" ...
};

struct PortSettings {
  int CmcPrt = 3;          // port number 1..16
  int inBuffer = 32500;    // receive buffer size
  int CmcOtBffrSz = 32500; // send buffer size
  int handshaking = 2;
  QString line;            // field 5 as written
  LineSettings lineSettings;
  // "COM3,32500,32500,2,19200,N,8,1"
  QString statusText() const;
};

// Checks CmSet. With onlyBuffers (mode 2 of the settings check) fields 1 to
// 3 are checked and the line is left alone.
std::optional<PortSettings> ParseCmSet(const QString& text, bool onlyBuffers, SettingsProblem* problem);

// Field 5 of CmSet: speed, parity, data bits, stop bits.
std::optional<LineSettings> ParseLine(const QString& text, int handshaking);

struct TransferControl {
  QString CmcRcvRcMmry = QStringLiteral("d");   // destination of received text
  int CmcRcvDtRcIntrvl = 1000;                  // polling interval in ms
  int CmcRcvTxEDtct = 0;                        // 1: the end-of-text marker ends a text
  int CmcRTxtLm = 0;                            // receive text limit, 0 none
  QString CmcSndTDt = QStringLiteral("T");      // source of a text send
  QString CmcSndBDt = QStringLiteral("BF");     // source of a binary send
  int CmcSndChrNmb = 100;                       // characters per piece
  QString CmcSndTxDtSt = QStringLiteral("N");   // N plain text, T with a header
  QString CmcSndTxDtEnd = QStringLiteral("E");  // N, T (CmTxE), E (SUB), TE
  // The nine fields joined by commas.
  QString statusText() const;
};

// Checks CmCnt against the send buffer size of CmSet.
std::optional<TransferControl> ParseCmCnt(const QString& text, int sendBuffer, SettingsProblem* problem);

// The link's keys of the settings file (CmSet, CmCnt, CmTxE, CmHOf, CmcBT,
// ATMCM, ATMDM and the CmDev devices) copied from one set of settings to
// another; the rest is left alone.
void CopyLinkSettings(const Settings& from, Settings& to);

// The number after a J destination or source: sign, digits, point,
// exponent. Nothing, with the message, when it is no number.
std::optional<double> ReadJNumber(const QString& text, QString* problem);

}  // namespace zepta
