// SPDX-License-Identifier: GPL-3.0-or-later
// chromatag as real processes: a second start tells the running one and ends without a window,
// the running one stays and shows its window, the lock of a crashed instance does not keep the
// next one from starting, and the desktop's end writes the settings and the last name, or, where
// they cannot be written, says so on standard error and ends all the same.

#include "chromatag/ui/Instance.h"

#include "chromatag/tests/ui/TestProgram.h"
#include "chromatag/ui/Main.h"
#include "platform/ui/TrayIcon.h"

#include <QProcess>
#include <QTest>
#include <memory>

using namespace chromatag::ui;
using chromatag::testing::Q;
using chromatag::testing::TestProgram;
namespace fs = std::filesystem;

class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSecondStartEndsAndTheFirstStays();
    void theRunningInstanceShowsItsWindow();
    void theDesktopsEndWritesTheSettingsAndTheLastName();
    void anExitWriteThatFailsAtTheDesktopsEndHoldsNothing();

private:
    QString Chromatag;
    std::unique_ptr<TestProgram> t;
    std::unique_ptr<testsupport::TempDir> runtime;
    std::unique_ptr<testsupport::ScopedEnv> runtimeEnv;
};

void InstanceTest::init() {
    t = std::make_unique<TestProgram>();
    runtime = std::make_unique<testsupport::TempDir>();
    runtimeEnv =
        std::make_unique<testsupport::ScopedEnv>("XDG_RUNTIME_DIR", runtime->path().string());
    // A copy of the program keeps its files (Chromatag.ini, LastUsedName.dat) in the test's folder.
    const fs::path copy = t->dir / "chromatag";
    fs::copy_file(CHROMATAG_PROGRAM, copy);
    Chromatag = Q(copy);
}

void InstanceTest::cleanup() {
    runtimeEnv.reset();
    runtime.reset();
    t.reset();
}

void InstanceTest::aSecondStartEndsAndTheFirstStays() {
    QProcess first;
    first.start(Chromatag, {QStringLiteral("-min")});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(runtime->path() / "Chromatag Previous Instance"), 15000);

    QProcess second;
    second.start(Chromatag, {});
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.kill(); // a crash: the lock file stays behind
    QVERIFY(first.waitForFinished());
    QVERIFY(fs::exists(runtime->path() / "Chromatag Previous Instance.lock"));
    PreviousInstance next(Q(runtime->path()));
    QVERIFY(next.CheckPreviousInstance());
}

void InstanceTest::theRunningInstanceShowsItsWindow() {
    suite::ui::TTrayIcon::SetNotificationAreaForTests(true);
    PreviousInstance instance(Q(runtime->path()));
    QVERIFY(instance.CheckPreviousInstance());
    TMainForm form(t->program);
    connect(&instance, &PreviousInstance::InstanceMessageReceived, &form, &TMainForm::AppShowForm);
    form.Start(chromatag::StartSwitch::Min);
    QVERIFY(!form.isVisible());

    QProcess second;
    second.start(Chromatag, {QStringLiteral("-show")});
    QVERIFY(second.waitForStarted());
    // This process answers from its event loop, which the wait keeps turning.
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(form.isVisible());
    suite::ui::TTrayIcon::SetNotificationAreaForTests(std::nullopt);
}

void InstanceTest::theDesktopsEndWritesTheSettingsAndTheLastName() {
    const fs::path settings = t->dir / "Chromatag.ini";
    testsupport::WriteFile(settings, "[General]\r\nRestoreLastName=1\r\n");
    QProcess running;
    running.start(Chromatag, {});
    QVERIFY(running.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(runtime->path() / "Chromatag Previous Instance"), 15000);
    running.terminate(); // SIGTERM, as a desktop ends its programs at log-out
    QVERIFY(running.waitForFinished(15000));
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    const std::string written = testsupport::ReadFile(settings);
    QVERIFY2(written.find("[Position]") != std::string::npos, written.c_str());
    QVERIFY(written.find("Quake3Folder=") != std::string::npos);
    QVERIFY(fs::exists(t->dir / "LastUsedName.dat"));
}

void InstanceTest::anExitWriteThatFailsAtTheDesktopsEndHoldsNothing() {
    const fs::path settings = t->dir / "Chromatag.ini";
    testsupport::WriteFile(settings, "[General]\r\n");
    testsupport::MakeReadOnly(settings);
    QProcess running;
    running.start(Chromatag, {});
    QVERIFY(running.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(runtime->path() / "Chromatag Previous Instance"), 15000);
    running.terminate();
    // A box would wait for a click at log-out (here, as in every window test, it would end the
    // program with an error instead).
    QVERIFY(running.waitForFinished(15000));
    QCOMPARE(running.exitStatus(), QProcess::NormalExit);
    QCOMPARE(running.exitCode(), 0);
    const QString told = QString::fromLocal8Bit(running.readAllStandardError());
    QVERIFY2(told.contains(QStringLiteral("Chromatag 1.0: Unable to write to ") + Q(settings)),
             qPrintable(told));
    QCOMPARE(testsupport::ReadFile(settings), std::string("[General]\r\n"));
}

QTEST_MAIN(InstanceTest)
#include "InstanceTest.moc"
