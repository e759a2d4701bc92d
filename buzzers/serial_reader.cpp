// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/serial_reader.h"

#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include <pthread.h>

// Opens the port on its own thread, passes what it reads to the decoder and calls back with each
// press. run() holds the port and the retry timer on its stack and lends them to the other methods
// as pointers. Its event loop then drives the rest: arriving bytes lead to read(), an error to
// lost(), the timer to try_open(). send() queues its work to waker, so the port is touched on this
// thread only.
struct SerialReader::Thread final : QThread {
    Events events;
    Options options;
    // Lives on the thread, so that a call queued to it runs there.
    QObject waker;
    QSerialPort* port = nullptr;
    QTimer* retry = nullptr;
    std::unique_ptr<SerialDecoder> decoder;
    bool reported_open = false;
    // Lets the first report through even when it is false, the value reported_open starts with.
    bool reported_once = false;

    void run() override;
    void try_open();
    void read();
    void lost();
    void report(bool open);
};

void SerialReader::Thread::run()
{
    pthread_setname_np(pthread_self(), "velundra-serial");
    QSerialPort serial;
    serial.setPortName(options.port);
    serial.setReadBufferSize(READ_BUFFER);
    QTimer again;
    again.setSingleShot(true);
    QObject::connect(&again, &QTimer::timeout, &waker, [this] { try_open(); });
    QObject::connect(&serial, &QSerialPort::readyRead, &waker, [this] { read(); });
    // A pulled cable is a read or resource error, raised again at every wake-up until the port
    // closes: the port is given up at the first, and tried again later.
    QObject::connect(&serial, &QSerialPort::errorOccurred, &waker,
                     [this](QSerialPort::SerialPortError error) {
                         if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
                             lost();
                     });
    decoder = std::make_unique<SerialDecoder>(options.protocol);
    // Set before the first try: a failing open() raises errorOccurred, and lost() then looks at
    // port.
    port = &serial;
    retry = &again;
    try_open();
    exec();
    retry = nullptr;
    port = nullptr;
}

void SerialReader::Thread::try_open()
{
    if (port->isOpen()) return;
    const bool opened =
        port->open(QIODevice::ReadWrite) && port->setBaudRate(options.speed) &&
        port->setDataBits(QSerialPort::Data8) && port->setParity(QSerialPort::NoParity) &&
        port->setStopBits(QSerialPort::OneStop) && port->setFlowControl(QSerialPort::NoFlowControl);
    if (!opened) {
        // The error of a refused setting may already have closed the port through lost(). It must
        // not stay open, or the next try would return at its first line.
        if (port->isOpen()) port->close();
        report(false);
        retry->start(options.retry_ms);
        return;
    }
    // What the box sent before it was opened belongs to no race.
    port->clear(QSerialPort::Input);
    // Half a line from before the cable was pulled would otherwise spoil the first new one: "B"
    // and "B3" would join to "BB3".
    decoder->restart();
    report(true);
}

void SerialReader::Thread::read()
{
    if (!port || !port->isOpen()) return;
    // Taken once, before reading, so all presses found in one wake-up share a time.
    const PressTime at = PressTime::clock::now();
    char buffer[READ_BUFFER];
    for (;;) {
        const qint64 got = port->read(buffer, sizeof buffer);
        if (got <= 0) break;
        for (const int team : decoder->feed(QByteArrayView(buffer, got), at))
            if (events.pressed) events.pressed(team, at);
    }
}

void SerialReader::Thread::lost()
{
    // An error from a failed open() also lands here; try_open() reports and retries that one
    // itself.
    if (!port->isOpen()) return;
    port->close();
    report(false);
    retry->start(options.retry_ms);
}

void SerialReader::Thread::report(bool open)
{
    // A port missing through many retries is reported once.
    if (reported_once && reported_open == open) return;
    reported_once = true;
    reported_open = open;
    if (events.changed) events.changed(open);
}

SerialReader::SerialReader(Events events, Options options)
    : thread_(std::make_unique<Thread>())
{
    thread_->events = std::move(events);
    thread_->options = std::move(options);
    thread_->waker.moveToThread(thread_.get());
}

SerialReader::~SerialReader()
{
    thread_->quit();
    // Ends the callbacks before events and the decoder go; a reader never started does not wait.
    thread_->wait();
}

void SerialReader::start()
{
    if (!thread_->isRunning()) thread_->start();
}

void SerialReader::send(const QByteArray& message)
{
    QMetaObject::invokeMethod(
        &thread_->waker,
        [thread = thread_.get(), message] {
            if (!thread->port || !thread->port->isOpen()) return;
            // A message goes whole or not at all: with 254 bytes waiting, the three of "L1\n"
            // would make 257 and are dropped.
            if (thread->port->bytesToWrite() + message.size() > MAX_PENDING_WRITE) return;
            thread->port->write(message);
        },
        Qt::QueuedConnection);
}
