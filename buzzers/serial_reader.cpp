// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/serial_reader.h"

#include "buzzers/serial_port_worker.h"
#include "threads/handoff.h"

#include <QSerialPort>
#include <QTimer>

void SerialPortWorker::start()
{
    // Children: made here, on the thread, and closed with the worker as the thread ends.
    port_ = new QSerialPort(this);
    port_->setPortName(options_.port);
    port_->setReadBufferSize(SerialReader::READ_BUFFER);
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, &SerialPortWorker::try_open);
    connect(port_, &QSerialPort::readyRead, this, &SerialPortWorker::read);
    // A pulled cable is a read or resource error, raised again at every wake-up until the port
    // closes: the port is given up at the first, and tried again later.
    connect(port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) lost();
    });
    try_open();
}

SerialPortWorker::~SerialPortWorker()
{
    thread_ending(this);
}

void SerialPortWorker::try_open()
{
    if (port_->isOpen()) return;
    const bool opened = port_->open(QIODevice::ReadWrite) && port_->setBaudRate(options_.speed) &&
                        port_->setDataBits(QSerialPort::Data8) &&
                        port_->setParity(QSerialPort::NoParity) &&
                        port_->setStopBits(QSerialPort::OneStop) &&
                        port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!opened) {
        if (port_->isOpen()) port_->close();
        report(false);
        retry_->start(options_.retry_ms);
        return;
    }
    // What the box sent before it was opened belongs to no race.
    port_->clear(QSerialPort::Input);
    decoder_.restart();
    report(true);
}

void SerialPortWorker::read()
{
    if (!port_->isOpen()) return;
    const PressTime at = PressTime::clock::now();
    char buffer[SerialReader::READ_BUFFER];
    for (;;) {
        const qint64 got = port_->read(buffer, sizeof buffer);
        if (got <= 0) break;
        for (const SerialPress& press : decoder_.feed(QByteArrayView(buffer, got), at))
            emit pressed(press.team, press.player, at);
    }
}

void SerialPortWorker::write(const QByteArray& message)
{
    if (!port_ || !port_->isOpen()) return;
    if (port_->bytesToWrite() + message.size() > SerialReader::MAX_PENDING_WRITE) return;
    port_->write(message);
}

void SerialPortWorker::lost()
{
    if (!port_->isOpen()) return;
    port_->close();
    report(false);
    retry_->start(options_.retry_ms);
}

void SerialPortWorker::report(bool open)
{
    if (reported_once_ && reported_open_ == open) return;
    reported_once_ = true;
    reported_open_ = open;
    emit changed(open);
}

SerialReader::SerialReader(Options options, QObject* parent)
    : QObject(parent)
    , worker_(new SerialPortWorker(std::move(options)))
{
    thread_.setObjectName(QStringLiteral("velundra-serial"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    // Queued to this object: whatever of them is still waiting goes with it.
    connect_across(worker_, &SerialPortWorker::changed, this, &SerialReader::changed);
    connect_across(worker_, &SerialPortWorker::pressed, this, &SerialReader::pressed);
}

SerialReader::~SerialReader()
{
    if (!thread_.isRunning()) {
        // Never started, or its thread is over (and the worker deleted as it ended).
        if (!thread_.isFinished()) delete worker_;
        return;
    }
    thread_.quit();
    thread_.wait();
    thread_ended(&thread_);
}

void SerialReader::start()
{
    if (thread_.isRunning() || thread_.isFinished()) return;
    // Waiting for the thread's loop, and handed over with the thread's start.
    post_call(worker_, [worker = worker_] { worker->start(); });
    thread_.start();
}

void SerialReader::send(const QByteArray& message)
{
    post_call(worker_, [worker = worker_, message] { worker->write(message); });
}
