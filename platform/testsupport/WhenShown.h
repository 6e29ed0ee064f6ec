// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Acting on a modal dialog from a window test while the dialog's own event loop runs: its exec()
// keeps a timer going that finds the dialog on screen and runs the test's steps on it.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testsupport {

// Runs `act` with the first window that `find` gives once it is visible. A modal dialog that
// `act` leaves open is cancelled, so a check that failed inside it cannot leave the test waiting.
inline void WhenVisible(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, find = std::move(find), act = std::move(act)] {
        QWidget* dialog = find();
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
        if (auto* modal = qobject_cast<QDialog*>(dialog); modal && modal->isVisible())
            modal->reject();
    });
    poll->start();
}

// Runs `act` as soon as `dialog` is on screen.
inline void WhenShown(QWidget* dialog, std::function<void()> act) {
    WhenVisible([dialog] { return dialog; }, [act = std::move(act)](QWidget*) { act(); });
}

// Runs `act` on the next modal dialog of type T, which a click is about to open.
template <class T> void WhenModalShown(std::function<void(T&)> act) {
    WhenVisible([] { return qobject_cast<T*>(QApplication::activeModalWidget()); },
                [act = std::move(act)](QWidget* dialog) { act(*static_cast<T*>(dialog)); });
}

} // namespace testsupport
