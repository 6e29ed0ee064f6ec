#pragma once
// Driving gamerack's windows from a test: acting on a modal dialog while it runs, and the key
// file a test starts from.

#include "platform/testsupport/TestSupport.h"

#include <QDialog>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

namespace gamerack::testing {

// Runs `act` as soon as `dialog` is on screen; a modal dialog's exec() keeps the timer going.
// A dialog that `act` leaves open is closed, so a failed check never leaves a test waiting.
inline void WhenShown(QDialog* dialog, std::function<void()> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, dialog, act = std::move(act)] {
        if (!dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act();
        if (dialog->isVisible()) dialog->reject();
    });
    poll->start();
}

inline const std::string StoreHead = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n";

inline std::filesystem::path StoreFile(const testsupport::IsolatedHome& home) {
    return home.configHome() / "Gamerack.reg";
}

// The key with `values`, lines of the export ("\"Top\"=\"100\"\r\n"...).
inline void WriteStore(const testsupport::IsolatedHome& home, const std::string& values) {
    testsupport::WriteFile(StoreFile(home), StoreHead + values);
}

} // namespace gamerack::testing
