#pragma once
// Driving fragtally's windows from a test: acting on a modal dialog while its own event loop
// runs, and writing the settings file a test starts from.

#include "fragtally/core/Setup.h"
#include "platform/testsupport/TestSupport.h"

#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

namespace fragtally::testing {

// Runs `act` as soon as `dialog` is on screen; a modal dialog's exec() keeps the timer going.
// A dialog that `act` leaves open is cancelled.
inline void WhenShown(QWidget* dialog, std::function<void()> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, dialog, act = std::move(act)] {
        if (!dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act();
        // A check that failed inside `act` must not leave the test waiting on an open dialog.
        if (auto* modal = qobject_cast<QDialog*>(dialog); modal && modal->isVisible())
            modal->reject();
    });
    poll->start();
}

inline void WriteSettingsFile(const std::filesystem::path& dataFolder,
                              const std::string& logDirectory, const std::string& playerName) {
    testsupport::WriteFile(dataFolder / SettingsFileName,
                           EncodeSettings(SetupRecord{logDirectory, playerName}));
}

} // namespace fragtally::testing
