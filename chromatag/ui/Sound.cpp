// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace chromatag::ui {

namespace {

constexpr int LongestWait = 5000; // ms

// One player for the whole run, as the system has one for the program.
QSoundEffect* Player() {
    // Made on first use, so the QApplication must exist by then. The application owns the player
    // and deletes it, and the pointer must not be used after that.
    static QSoundEffect* player = new QSoundEffect(qApp);
    return player;
}

bool Play(const QString& path) {
    // False means that nothing was started, which lets PlayWaveFileToEnd return at once instead of
    // waiting for an end that never comes.
    if (path.isEmpty() || !QFileInfo(path).isFile() || QMediaDevices::audioOutputs().isEmpty())
        return false;
    QSoundEffect* player = Player();
    player->stop();
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
    return true;
}

} // namespace

void PlayWaveFile(const QString& path) {
    Play(path);
}

// Events go on being handled during the wait. The connections and the timer are tied to the local
// loop, so they vanish with it although the player lives on.
void PlayWaveFileToEnd(const QString& path) {
    if (!Play(path)) return;
    QEventLoop wait;
    QSoundEffect* player = Player();
    // The signal comes at the start of playing as well, hence the check.
    QObject::connect(player, &QSoundEffect::playingChanged, &wait, [&] {
        if (!player->isPlaying()) wait.quit();
    });
    QObject::connect(player, &QSoundEffect::statusChanged, &wait, [&] {
        if (player->status() == QSoundEffect::Error) wait.quit();
    });
    QTimer::singleShot(LongestWait, &wait, &QEventLoop::quit);
    wait.exec();
}

} // namespace chromatag::ui
