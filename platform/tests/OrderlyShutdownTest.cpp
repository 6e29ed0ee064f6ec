// SPDX-License-Identifier: GPL-3.0-or-later
// The end requests of the system reach the program's quit command, for real: the test sends the
// signals to itself.

#include "platform/ui/OrderlyShutdown.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

using suite::ui::OrderlyShutdown;

class OrderlyShutdownTest : public QObject {
    Q_OBJECT

private slots:
    void eachEndSignalRunsTheQuitCommandOnce_data();
    void eachEndSignalRunsTheQuitCommandOnce();
    void aSignalThatCameDuringStartUpIsAnsweredOnceReady();
    void afterwardsTheSignalsHaveTheirDefaultMeaning();
    void quittingRunsTheQuitCommand();
};

void OrderlyShutdownTest::eachEndSignalRunsTheQuitCommandOnce_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
}

void OrderlyShutdownTest::eachEndSignalRunsTheQuitCommandOnce() {
    QFETCH(int, signal);
    int ended = 0;
    OrderlyShutdown shutdown([&] { ++ended; });
    ::raise(signal);
    QCOMPARE(ended, 0); // not inside the signal handler: from the event loop
    QTRY_COMPARE(ended, 1);
    ::raise(signal);
    QTest::qWait(50);
    QCOMPARE(ended, 1);
}

void OrderlyShutdownTest::aSignalThatCameDuringStartUpIsAnsweredOnceReady() {
    OrderlyShutdown::HoldEndRequests();
    ::raise(SIGTERM); // held: the program is not ready to end in order yet

    int ended = 0;
    OrderlyShutdown shutdown([&] { ++ended; });
    QTRY_COMPARE(ended, 1);
}

void OrderlyShutdownTest::afterwardsTheSignalsHaveTheirDefaultMeaning() {
    {
        OrderlyShutdown shutdown([] {});
    }
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_DFL);
    }
}

void OrderlyShutdownTest::quittingRunsTheQuitCommand() {
    int ended = 0;
    OrderlyShutdown shutdown([&] { ++ended; });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QCOMPARE(ended, 1);
}

QTEST_MAIN(OrderlyShutdownTest)
#include "OrderlyShutdownTest.moc"
