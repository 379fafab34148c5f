/*
 * DevicePort passes each SerialPort operation on to a port object that the serial-port module's
 * entry function creates at the first open, and it keeps that object for every later open. Until
 * that object exists, queries report closed, zero or false, and commands do nothing. Callers may
 * therefore use a DevicePort before its first open or after a failed one.
 */
#include "serial/port.h"

#include "base/library.h"

namespace zepta {

namespace {

Module& serialPortModule() {
  // Constructed on the first call and then shared by every DevicePort.
  static Module module(kSerialPortModuleFile, kSerialPortModuleEntry);
  return module;
}

}  // namespace

DevicePort::DevicePort() = default;
DevicePort::~DevicePort() = default;

bool DevicePort::open(const QString& device, const LineSettings& line, QString* reason) {
  if (!port_) {
    const auto make = serialPortModule().entry<SerialPortEntry>();
    // A missing entry leaves port_ null, so the next open asks the module for the entry again.
    if (!make) {
      *reason = serialPortModule().error();
      return false;
    }
    port_.reset(make());
  }
  return port_->open(device, line, reason);
}

// Before the first open there is no port: closed, nothing buffered, no lines.
void DevicePort::close() {
  if (port_) port_->close();
}
bool DevicePort::isOpen() const { return port_ && port_->isOpen(); }
qint64 DevicePort::bytesAvailable() { return port_ ? port_->bytesAvailable() : 0; }
QByteArray DevicePort::readAll() { return port_ ? port_->readAll() : QByteArray(); }
void DevicePort::write(const QByteArray& bytes) {
  if (port_) port_->write(bytes);
}
qint64 DevicePort::bytesToWrite() { return port_ ? port_->bytesToWrite() : 0; }
void DevicePort::discardOutput() {
  if (port_) port_->discardOutput();
}
void DevicePort::setDtr(bool on) {
  if (port_) port_->setDtr(on);
}
void DevicePort::setRts(bool on) {
  if (port_) port_->setRts(on);
}
bool DevicePort::dsrHolding() { return port_ && port_->dsrHolding(); }
bool DevicePort::ctsHolding() { return port_ && port_->ctsHolding(); }
bool DevicePort::cdHolding() { return port_ && port_->cdHolding(); }
bool DevicePort::reportsLines() { return port_ && port_->reportsLines(); }
void DevicePort::flush() {
  if (port_) port_->flush();
}
qint64 DevicePort::queuedOutput() { return port_ ? port_->queuedOutput() : 0; }

}  // namespace zepta
