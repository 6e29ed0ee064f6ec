// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One chromatag per user: the first start holds a lock named "Chromatag Previous Instance" for
// as long as it runs and listens on a local socket of the same name; a second start finds the
// lock taken, sends InstanceMessage through the socket, waits until it is handled and ends. A
// lock left by a crashed instance names a process that is gone and is taken over.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace chromatag::ui {

inline constexpr quint16 InstanceMessage = 0x060A;

class PreviousInstance : public QObject {
    Q_OBJECT
public:
    // `folder` holds the lock and the socket: the user's runtime folder by default.
    explicit PreviousInstance(QString folder = RuntimeFolder(), QObject* parent = nullptr);
    ~PreviousInstance() override;

    // True when this is the only instance; it then keeps the lock and answers later starts.
    // Otherwise the running instance has been told.
    bool CheckPreviousInstance();

    static QString RuntimeFolder();

signals:
    // A second start; handled before that start ends.
    void InstanceMessageReceived();

private:
    void Answer();
    void Tell();

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace chromatag::ui
