// SPDX-License-Identifier: GPL-3.0-or-later
// The end requests of the system reach the program's quit command, for real: the test sends the
// signals to itself. From then on no box may hold the end.

#include "platform/ui/OrderlyShutdown.h"

#include "platform/testsupport/TestSupport.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

using suite::ui::MessageBox;
using suite::ui::OrderlyShutdown;

namespace {

bool HasDefaultMeaning(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}

// What this process writes to standard error while it is in scope.
class CapturedStandardError {
public:
    CapturedStandardError() : file_(dir_ / "stderr") {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        std::FILE* into = std::fopen(file_.c_str(), "w");
        ::dup2(::fileno(into), STDERR_FILENO);
        std::fclose(into);
    }
    ~CapturedStandardError() { Restore(); }
    std::string Text() {
        Restore();
        return testsupport::ReadFile(file_);
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    testsupport::TempDir dir_;
    std::filesystem::path file_;
    int saved_ = -1;
};

} // namespace

class OrderlyShutdownTest : public QObject {
    Q_OBJECT

private slots:
    void init();

    void eachEndSignalRunsTheQuitCommandOnce_data();
    void eachEndSignalRunsTheQuitCommandOnce();
    void aSignalThatCameDuringStartUpIsAnsweredOnceReady();
    void afterwardsTheSignalsHaveTheirDefaultMeaning();
    void quittingRunsTheQuitCommand();
    void aBoxAtTheSystemsEndGoesToStandardError();
    void aBoxOpenWhenTheSystemEndsTheProgramIsClosed();
};

void OrderlyShutdownTest::init() {
    MessageBox::setSystemEnding(false);
    MessageBox::clearHistory();
}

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
    QVERIFY(!HasDefaultMeaning(signal));
    ::raise(signal);
    QCOMPARE(ended, 0); // not inside the signal handler: from the event loop
    QTRY_COMPARE(ended, 1);
    QVERIFY(MessageBox::systemEnding());
    // A second request would end the program at once, whatever its exit writes are doing.
    for (int each : {SIGTERM, SIGHUP, SIGINT})
        QVERIFY(HasDefaultMeaning(each));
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
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        QVERIFY(HasDefaultMeaning(signal));
}

void OrderlyShutdownTest::quittingRunsTheQuitCommand() {
    int ended = 0;
    OrderlyShutdown shutdown([&] { ++ended; });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QCOMPARE(ended, 1);
    QVERIFY(!MessageBox::systemEnding()); // its own quit: boxes are still boxes
}

void OrderlyShutdownTest::aBoxAtTheSystemsEndGoesToStandardError() {
    // The program's quit command fails to write its settings, as with a read-only file.
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    CapturedStandardError standardError;
    OrderlyShutdown shutdown([&] {
        answer = MessageBox::show(nullptr, QMessageBox::Critical, QStringLiteral("Chromatag 1.0"),
                                  QStringLiteral("Unable to write to /q3/Chromatag.ini"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    });
    ::raise(SIGTERM);
    // Unanswered boxes end a window test at once: this one was never shown.
    QTRY_COMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(answer, QMessageBox::No);
    QCOMPARE(standardError.Text(),
             std::string("Chromatag 1.0: Unable to write to /q3/Chromatag.ini\n"));
}

void OrderlyShutdownTest::aBoxOpenWhenTheSystemEndsTheProgramIsClosed() {
    qunsetenv("SUITE_UNATTENDED"); // this box really opens
    CapturedStandardError standardError;
    OrderlyShutdown shutdown([] {});
    QTimer::singleShot(0, [] { ::raise(SIGHUP); });
    const QMessageBox::StandardButton answer =
        MessageBox::show(nullptr, QMessageBox::Critical, QStringLiteral("gamerack"),
                         QStringLiteral("Cannot create file /q3/Gamerack.reg"));
    QCOMPARE(answer, QMessageBox::NoButton);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(standardError.Text(), std::string("gamerack: Cannot create file /q3/Gamerack.reg\n"));
    qputenv("SUITE_UNATTENDED", "1");
}

QTEST_MAIN(OrderlyShutdownTest)
#include "OrderlyShutdownTest.moc"
