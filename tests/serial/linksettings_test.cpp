// The settings strings of the link, field by field.

#include "serial/linksettings.h"

#include <gtest/gtest.h>

namespace zepta {
namespace {

TEST(CmSet, FieldsAndTheirFirstFault) {
  struct Case {
    const char* text;
    const char* message;   // empty: accepted
    const char* scanner;
  };
  // Field 1 accepts ports 1 to 16. Field 2 rejects 1023 and accepts 1024, field 3 rejects 511 and
  // accepts 512, and field 4 rejects 4 and non-digits. Speed, parity, data bits and stop bits all
  // report as field 5. Spaces before fields are accepted. Too few fields or a CR inside give the
  // syntax message, with scanner set to ",None".
  const Case cases[] = {
      {"3,32500,32500,2,19200,N,8,1", "", ""},
      {" 16, 1024, 512, 0,9600,E,7,2", "", ""},
      {"0,32500,32500,2,19200,N,8,1", "CmSet のSet Incorrect 1", ""},
      {"17,32500,32500,2,19200,N,8,1", "CmSet のSet Incorrect 1", ""},
      {"3,1023,32500,2,19200,N,8,1", "CmSet のSet Incorrect 2", ""},
      {"3,32500,511,2,19200,N,8,1", "CmSet のSet Incorrect 3", ""},
      {"3,32500,32500,4,19200,N,8,1", "CmSet のSet Incorrect 4", ""},
      {"3,32500,32500,x,19200,N,8,1", "CmSet のSet Incorrect 4", ""},
      {"3,32500,32500,2,19200,X,8,1", "CmSet のSet Incorrect 5", ""},
      {"3,32500,32500,2,19200,N,9,1", "CmSet のSet Incorrect 5", ""},
      {"3,32500,32500,2,19200,N,8,3", "CmSet のSet Incorrect 5", ""},
      {"3,32500,32500,2,fast,N,8,1", "CmSet のSet Incorrect 5", ""},
      {"3,32500,32500,2", "CmSet の記述  Incorrect", ",None"},
      {"3,32500\r,32500,2,19200,N,8,1", "CmSet の記述  Incorrect", ",None"},
  };
  for (const Case& c : cases) {
    SettingsProblem p;
    // false asks for the whole string to be checked.
    const auto s = ParseCmSet(QString::fromUtf8(c.text), false, &p);
    EXPECT_EQ(s.has_value(), *c.message == 0) << c.text;
    EXPECT_EQ(p.message, QString::fromUtf8(c.message)) << c.text;
    EXPECT_EQ(p.scanner, QString::fromUtf8(c.scanner)) << c.text;
  }
  SettingsProblem p;
  const auto s = ParseCmSet(QStringLiteral("3,32500,32500,2,19200,N,8,1"), false, &p);
  // statusText puts COM in front of the port number and repeats the rest.
  EXPECT_EQ(s->statusText(), QStringLiteral("COM3,32500,32500,2,19200,N,8,1"));
  EXPECT_EQ(s->lineSettings.speed, 19200);
  EXPECT_EQ(s->lineSettings.parity, QSerialPort::NoParity);
  // Lowercase e parity and 1.5 stop bits are accepted and mapped to the matching QSerialPort
  // values.
  const auto e = ParseCmSet(QStringLiteral("1,2000,600,1,300,e,7,1.5"), false, &p);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->lineSettings.parity, QSerialPort::EvenParity);
  EXPECT_EQ(e->lineSettings.dataBits, QSerialPort::Data7);
  EXPECT_EQ(e->lineSettings.stopBits, QSerialPort::OneAndHalfStop);
  // The check of the buffers alone leaves the line unread.
  EXPECT_TRUE(ParseCmSet(QStringLiteral("3,32500,32500,"), true, &p));
}

TEST(CmCnt, FieldsAndTheirFirstFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  // #0 to #3 are accepted as destinations but #4 is not, and J needs a number. Field 2 rejects 5
  // and 65531 and accepts a minus sign. Field 3 takes only 0 or 1. Field 7 must be at least 1 and
  // no more than the send buffer passed as 32500, so 40000 gets its own message. Field 9 accepts
  // TE but not ET.
  const Case cases[] = {
      {"d,1000,0,0,T,BF,100,N,E", ""},
      {"J5,-1000,1,5,J22000,QD,32500,T,TE", ""},
      {"+3,10,0,0,#1,B3,1,N,N", ""},
      {"#0,65530,0,0,D,p,1,T,T", ""},
      {"J,1000,0,0,T,BF,100,N,E", "CmCnt のSet Incorrect 1"},
      {"x,1000,0,0,T,BF,100,N,E", "CmCnt のSet Incorrect 1"},
      {"#4,1000,0,0,T,BF,100,N,E", "CmCnt のSet Incorrect 1"},
      {"d,5,0,0,T,BF,100,N,E", "CmCnt のSet Incorrect 2"},
      {"d,65531,0,0,T,BF,100,N,E", "CmCnt のSet Incorrect 2"},
      {"d,1000,2,0,T,BF,100,N,E", "CmCnt のSet Incorrect 3"},
      {"d,1000,0,-1,T,BF,100,N,E", "CmCnt のSet Incorrect 4"},
      {"d,1000,0,0,j5,BF,100,N,E", "CmCnt のSet Incorrect 5"},
      {"d,1000,0,0,T,XX,100,N,E", "CmCnt のSet Incorrect 6"},
      {"d,1000,0,0,T,BF,0,N,E", "CmCnt のSet Incorrect 7"},
      {"d,1000,0,0,T,BF,40000,N,E", "Character Number > Send Buffer"},
      {"d,1000,0,0,T,BF,100,X,E", "CmCnt のSet Incorrect 8"},
      {"d,1000,0,0,T,BF,100,N,ET", "CmCnt のSet Incorrect 9"},
      {"d,1000,0,0,T,BF,100,N", "CmCnt の記述 Incorrect"},
  };
  for (const Case& c : cases) {
    SettingsProblem p;
    const auto t = ParseCmCnt(QString::fromUtf8(c.text), 32500, &p);
    EXPECT_EQ(t.has_value(), *c.message == 0) << c.text;
    EXPECT_EQ(p.message, QString::fromUtf8(c.message)) << c.text;
  }
  SettingsProblem p;
  // statusText drops the minus sign of the second field.
  EXPECT_EQ(ParseCmCnt(QStringLiteral("J5,-1000,1,5,T,QD,100,T,TE"), 32500, &p)->statusText(),
            QStringLiteral("J5,1000,1,5,T,QD,100,T,TE"));
}

TEST(ReadJNumber, NumbersAndTheirFaults) {
  // An empty text, a non-digit, a bare sign and exponents without digits each give their own
  // message.
  const std::pair<const char*, const char*> faults[] = {
      {"", "None Character"}, {"x1", "None NumberChrctr [x]"}, {"+", "+ - ."},
      {"5E", "E_,  E_"},      {"5E+", "E+_,  E-_"},
  };
  for (const auto& [text, message] : faults) {
    QString problem;
    EXPECT_FALSE(ReadJNumber(QString::fromLatin1(text), &problem)) << text;
    EXPECT_EQ(problem, QString::fromUtf8(message)) << text;
  }
  QString problem;
  EXPECT_EQ(ReadJNumber(QStringLiteral("15"), &problem), 15);
  // 1.5E1 is 1.5 × 10 = 15, and +2E+3 is 2 × 1000 = 2000.
  EXPECT_EQ(ReadJNumber(QStringLiteral("1.5E1"), &problem), 15);
  EXPECT_EQ(ReadJNumber(QStringLiteral("+2E+3"), &problem), 2000);
}

}  // namespace
}  // namespace zepta

#include "base/settings.h"

namespace zepta {
namespace {

TEST(CmDev, IndexedDeviceKeysReadAndWritten) {
  Settings s;
  // Indices 3 and 16 are accepted, while 0, 17 and a non-number are rejected below.
  EXPECT_TRUE(SetSetting(s, QStringLiteral("CmDev3"), QStringLiteral("/dev/ttyUSB0")));
  EXPECT_TRUE(SetSetting(s, QStringLiteral("CmDev16"), QStringLiteral("/dev/ttyACM1")));
  EXPECT_EQ(s.CmDev[3], QStringLiteral("/dev/ttyUSB0"));
  for (const char* key : {"CmDev0", "CmDev17", "CmDevX"}) {
    QString problem;
    EXPECT_FALSE(SetSetting(s, QString::fromLatin1(key), QStringLiteral("/dev/x"), &problem)) << key;
  }
  const QString sections = SettingsSections(s);
  // Only the entries that were set are written, with CRLF line ends, and the CmDev section comes
  // right before [File].
  EXPECT_TRUE(sections.contains(QStringLiteral("[CmDev]\r\nCmDev3=/dev/ttyUSB0\r\nCmDev16=/dev/ttyACM1\r\n[File]")));
  Settings back;
  // Reading the sections back gives the same device table.
  ReadSettings(sections, back);
  EXPECT_EQ(back.CmDev, s.CmDev);
}

}  // namespace
}  // namespace zepta
