// libzepta_serialport.so: the serial-port module. Qt SerialPort drives a
// device of the system for the link's DevicePort (serial/port.h).

#include "serial/port.h"

#include <QFileInfo>

#include <sys/ioctl.h>

namespace zepta {

namespace {

// Wraps one QSerialPort. The line queries and setDtr/setRts depend on a probe, made once per open,
// of whether the device can report its pinout signals.
class QtSerialPort : public SerialPort {
 public:
  bool open(const QString& device, const LineSettings& line, QString* reason) override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  qint64 bytesAvailable() override { return port_.bytesAvailable(); }
  QByteArray readAll() override { return port_.readAll(); }
  void write(const QByteArray& bytes) override;
  qint64 bytesToWrite() override { return port_.bytesToWrite(); }
  void discardOutput() override { port_.clear(QSerialPort::Output); }
  void setDtr(bool on) override;
  void setRts(bool on) override;
  bool dsrHolding() override { return lines(QSerialPort::DataSetReadySignal); }
  bool ctsHolding() override { return lines(QSerialPort::ClearToSendSignal); }
  bool cdHolding() override { return lines(QSerialPort::DataCarrierDetectSignal); }
  bool reportsLines() override;
  void flush() override;
  qint64 queuedOutput() override;

 private:
  bool lines(QSerialPort::PinoutSignal signal);
  QSerialPort port_;
  // Set back to -1 by each open, so a newly opened device is probed again.
  int reportsLines_ = -1;   // -1 not yet asked, then 0 or 1
};

// How long one flush waits for the device to take more bytes.
constexpr int kFlushWaitMs = 10;

// Maps the handshaking number of LineSettings to Qt's flow control; any value outside 1 to 3 means
// no flow control.
QSerialPort::FlowControl flowOf(int handshaking) {
  switch (handshaking) {
    case 1: return QSerialPort::SoftwareControl;
    case 2:
    case 3: return QSerialPort::HardwareControl;   // RTS/CTS wins when both are asked for
    default: return QSerialPort::NoFlowControl;
  }
}

bool QtSerialPort::open(const QString& device, const LineSettings& line, QString* reason) {
  const QFileInfo info(device);
  if (!info.exists()) {
    *reason = device + QStringLiteral(": no such device");
    return false;
  }
  // The canonical path resolves symbolic links, so the port is opened under the device's real
  // name.
  port_.setPortName(info.canonicalFilePath());
  reportsLines_ = -1;
  if (!port_.open(QIODevice::ReadWrite)) {
    *reason = device + QStringLiteral(": ") + port_.errorString();
    return false;
  }
  // The setters run in order and stop at the first that fails, whose error text becomes the
  // reason; the port is then closed, so a failed open leaves it closed.
  const bool set = port_.setBaudRate(line.speed) && port_.setParity(line.parity) && port_.setDataBits(line.dataBits) &&
                   port_.setStopBits(line.stopBits) && port_.setFlowControl(flowOf(line.handshaking));
  if (!set) {
    *reason = device + QStringLiteral(": ") + port_.errorString();
    port_.close();
    return false;
  }
  port_.setReadBufferSize(line.inBuffer);
  port_.clearError();
  return true;
}

void QtSerialPort::close() {
  if (port_.isOpen()) port_.close();
}

void QtSerialPort::write(const QByteArray& bytes) {
  if (port_.isOpen()) port_.write(bytes);
}

void QtSerialPort::setDtr(bool on) {
  if (port_.isOpen() && reportsLines()) port_.setDataTerminalReady(on);
}

void QtSerialPort::setRts(bool on) {
  // Under RTS/CTS handshaking the driver owns the line.
  if (port_.isOpen() && reportsLines() && port_.flowControl() != QSerialPort::HardwareControl) port_.setRequestToSend(on);
}

// The probe reads the pinout signals once and treats any resulting error as no reporting. Errors
// are cleared before and after, so neither an older error nor the probe's own stays on the port.
// Asked while the port is closed and before any probe, it returns false and probes on a later
// call.
bool QtSerialPort::reportsLines() {
  if (reportsLines_ < 0 && port_.isOpen()) {
    port_.clearError();
    port_.pinoutSignals();
    reportsLines_ = port_.error() == QSerialPort::NoError ? 1 : 0;
    port_.clearError();
  }
  return reportsLines_ == 1;
}

bool QtSerialPort::lines(QSerialPort::PinoutSignal signal) {
  if (!port_.isOpen()) return false;
  // A device without line reporting reads as holding each line asked for, CD included.
  if (!reportsLines()) return true;
  return port_.pinoutSignals().testFlag(signal);
}

void QtSerialPort::flush() {
  // Waits at most kFlushWaitMs, and only when output is pending, so an idle poll does not block.
  if (port_.isOpen() && port_.bytesToWrite() > 0) port_.waitForBytesWritten(kFlushWaitMs);
}

qint64 QtSerialPort::queuedOutput() {
  if (!port_.isOpen()) return 0;
  int queued = 0;
  // What the driver still holds for the line; a device that cannot tell counts as empty.
  if (ioctl(static_cast<int>(port_.handle()), TIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  // For example, 100 bytes still in QSerialPort and 40 in the driver give 140.
  return port_.bytesToWrite() + queued;
}

}  // namespace

}  // namespace zepta

// The unmangled name matches kSerialPortModuleEntry; the caller takes ownership of the new port.
extern "C" __attribute__((visibility("default"))) zepta::SerialPort* ZeptaSerialPort() {
  return new zepta::QtSerialPort();
}
