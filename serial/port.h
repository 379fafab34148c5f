#pragma once
// The serial port as the link uses it: the few operations of a serial
// communications control. DevicePort drives a real device through the
// serial-port module; the tests put a double in its place to drop the other
// side's lines on cue.

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <memory>

namespace zepta {

// The line settings of a port (field 5 of CmSet and the handshaking).
struct LineSettings {
  qint32 speed = 19200;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;
  int handshaking = 0;   // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both
  // What the port holds of received bytes until they are read; more waits
  // in the device, so a flood of data never grows the workbench's memory.
  qint64 inBuffer = 32500;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens device with the settings; false with the system's reason.
  virtual bool open(const QString& device, const LineSettings& line, QString* reason) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual qint64 bytesAvailable() = 0;      // InBufferCount
  virtual QByteArray readAll() = 0;         // Input: everything buffered
  virtual void write(const QByteArray& bytes) = 0;   // Output
  virtual qint64 bytesToWrite() = 0;        // OutBufferCount
  virtual void discardOutput() = 0;         // OutBufferCount = 0
  virtual void setDtr(bool on) = 0;
  virtual void setRts(bool on) = 0;
  // The other side's lines. A device that cannot report them (a
  // pseudo-terminal) holds DSR and CTS and says so in reportsLines.
  virtual bool dsrHolding() = 0;
  virtual bool ctsHolding() = 0;
  virtual bool cdHolding() = 0;
  virtual bool reportsLines() = 0;
  // Lets buffered output leave and input come in (the event loop does this
  // for a real port; a test double needs nothing).
  virtual void flush() {}
  // Bytes written and not yet on the line: those still buffered by the
  // workbench and those queued in the device.
  virtual qint64 queuedOutput() { return bytesToWrite(); }
};

// A device port: the serial-port module (libzepta_serialport.so, Qt
// SerialPort) drives the device. The module is loaded at the first open, so
// that a workbench that never opens a port never loads it; a module that
// cannot be loaded is a failed open with the loader's reason.
class DevicePort : public SerialPort {
 public:
  DevicePort();
  ~DevicePort() override;

  bool open(const QString& device, const LineSettings& line, QString* reason) override;
  void close() override;
  bool isOpen() const override;
  qint64 bytesAvailable() override;
  QByteArray readAll() override;
  void write(const QByteArray& bytes) override;
  qint64 bytesToWrite() override;
  void discardOutput() override;
  void setDtr(bool on) override;
  void setRts(bool on) override;
  bool dsrHolding() override;
  bool ctsHolding() override;
  bool cdHolding() override;
  bool reportsLines() override;
  void flush() override;
  qint64 queuedOutput() override;

 private:
  std::unique_ptr<SerialPort> port_;   // the module's port; null until the first open
};

// The module's entry: a new port on a device of the system.
using SerialPortEntry = SerialPort* (*)();
constexpr const char* kSerialPortModuleFile = "libzepta_serialport.so";
constexpr const char* kSerialPortModuleEntry = "ZeptaSerialPort";

}  // namespace zepta
