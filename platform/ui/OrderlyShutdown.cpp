// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/OrderlyShutdown.h"

#include "platform/ui/Dialogs.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace suite::ui {

#ifndef _WIN32
namespace {

constexpr std::array<int, 3> EndSignals{SIGTERM, SIGHUP, SIGINT};

// The write end of the live object's socket pair, -1 while there is none. It stands outside the
// class because a signal handler is given nothing but the signal's number.
int wakeFd = -1;

// Only what is safe inside a signal handler: one write to a socket that never blocks.
extern "C" void WakeOnSignal(int) {
    // The handler can interrupt code that is about to read errno, and write may change it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeFd, &byte, 1);
    errno = saved;
}

void DefaultMeaning() {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (int signal : EndSignals)
        ::sigaction(signal, &fallback, nullptr);
}

sigset_t EndSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : EndSignals)
        sigaddset(&set, signal);
    return set;
}

} // namespace
#endif

OrderlyShutdown::OrderlyShutdown(std::function<void()> end, QObject* parent)
    : QObject(parent), end_(std::move(end)) {
#ifndef _WIN32
    // Non-blocking on both ends: the handler can never hang on a full socket, and the read loop
    // below stops once the socket is empty. Close-on-exec keeps both ends out of programs started
    // from this one.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, wake_) == 0) {
        wakeFd = wake_[1];
        notifier_ = new QSocketNotifier(wake_[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            // Empties the socket, or the notifier would fire again for the bytes left; several
            // signals that arrive together thus become one call of End.
            while (::read(wake_[0], bytes, sizeof bytes) > 0) {
            }
            End(true);
        });
        struct sigaction action {};
        action.sa_handler = WakeOnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        // Installed only after wakeFd is set, so the handler has a socket to write to from its
        // first run.
        for (int signal : EndSignals)
            ::sigaction(signal, &action, nullptr);
        // Unblocked last: a signal held since HoldEndRequests is delivered here, finds its handler
        // and leaves a byte that the event loop reads later.
        const sigset_t set = EndSignalSet();
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
#endif
    // The session manager asks first and may end the program afterwards; a program that is told
    // to quit by the platform gets its own quit command as well.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { End(true); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { End(false); });
}

OrderlyShutdown::~OrderlyShutdown() {
#ifndef _WIN32
    // Without a socket pair no handler was installed, so there is nothing to undo.
    if (wake_[0] < 0) return;
    delete notifier_;
    // The handlers go before the descriptor they write to is reset and closed.
    DefaultMeaning();
    wakeFd = -1;
    ::close(wake_[0]);
    ::close(wake_[1]);
#endif
}

void OrderlyShutdown::HoldEndRequests() {
#ifndef _WIN32
    const sigset_t set = EndSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
#endif
}

void OrderlyShutdown::End(bool bySystem) {
    if (bySystem) {
        MessageBox::setSystemEnding(true);
#ifndef _WIN32
        // From here on a second signal is no longer caught and ends the process by its default
        // action.
        DefaultMeaning();
#endif
    }
    if (ended_) return;
    // Set before the quit command runs, because quitting emits aboutToQuit, which calls End again.
    // A system request that follows the program's own quit stops here too, but has already
    // redirected the boxes above.
    ended_ = true;
    end_();
}

} // namespace suite::ui
