// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Instance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace chromatag::ui {

namespace {

const QString Name = QStringLiteral("Chromatag Previous Instance");
constexpr int ConnectWait = 2000; // ms, for the running instance to listen
constexpr int AnswerWait = 10000; // ms, for it to handle the message
constexpr char Handled = '\x01';

QByteArray Message() {
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << InstanceMessage;
    return bytes;
}

} // namespace

PreviousInstance::PreviousInstance(QString folder, QObject* parent)
    : QObject(parent), path_(QDir(folder).filePath(Name)) {
    connect(&server_, &QLocalServer::newConnection, this, &PreviousInstance::Answer);
}

PreviousInstance::~PreviousInstance() = default;

QString PreviousInstance::RuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool PreviousInstance::CheckPreviousInstance() {
    lock_ = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale, however old it is.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        // A socket left by a crashed instance would keep the name taken.
        QLocalServer::removeServer(path_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(path_);
        return true;
    }
    if (lock_->error() != QLockFile::LockFailedError) {
        // The lock cannot be made at all (no runtime folder): no instance can hold it either, so
        // this one runs rather than never starting.
        lock_.reset();
        return true;
    }
    lock_.reset();
    Tell();
    return false;
}

void PreviousInstance::Tell() {
    QLocalSocket socket;
    // The running instance listens a moment after it took the lock.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        socket.connectToServer(path_);
        if (socket.waitForConnected(ConnectWait)) break;
        if (waited.elapsed() > ConnectWait) return;
        QThread::msleep(50);
    }
    socket.write(Message());
    if (!socket.waitForBytesWritten(ConnectWait)) return;
    socket.waitForReadyRead(AnswerWait);
}

void PreviousInstance::Answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < Message().size()) return;
            if (socket->read(Message().size()) == Message()) emit InstanceMessageReceived();
            socket->write(&Handled, 1);
            socket->disconnectFromServer();
        });
    }
}

} // namespace chromatag::ui
