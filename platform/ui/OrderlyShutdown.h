// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop ends its programs at log-out with SIGTERM (SIGHUP where their terminal goes away) or
// through its session manager, and Ctrl+C in a terminal sends SIGINT. A program that keeps what
// the user typed until it ends must then end the normal way too, so that its save at exit runs:
// each of these requests runs the program's own quit command, once, from the event loop. Nobody
// is there to answer a box then, and a box left open would hold the log-out: from a request of
// the system on, the program's boxes (an exit write that failed) go to standard error, and a
// second request ends the program at once.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace suite::ui {

class OrderlyShutdown : public QObject {
    Q_OBJECT
public:
    // `end` is the program's quit command. One object at a time; destroying it gives the signals
    // their default meaning back. A program started with the signals blocked hears them from
    // here on, so a request that came during start-up is answered as soon as the program can end
    // in order.
    explicit OrderlyShutdown(std::function<void()> end, QObject* parent = nullptr);
    ~OrderlyShutdown() override;

    // Holds the end requests that come before the program can end in order (say while it reads
    // its settings and builds its windows); the OrderlyShutdown made afterwards answers them. The
    // first call of main, before anything the program must save exists.
    static void HoldEndRequests();

private:
    // `bySystem`: the system asked (a signal, the session's end), not the program's own quit.
    void End(bool bySystem);

    std::function<void()> end_;
    bool ended_ = false;
#ifndef _WIN32
    int wake_[2] = {-1, -1}; // the signal handler writes a byte to [1], the event loop reads [0]
    QSocketNotifier* notifier_ = nullptr;
#endif
};

} // namespace suite::ui
