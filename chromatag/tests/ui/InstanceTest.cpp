// One chromatag per user, with real processes: a second start tells the running one and ends
// without a window, the running one stays and shows its window, and the lock of a crashed
// instance does not keep the next one from starting.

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

namespace {

const QString Chromatag = QStringLiteral(CHROMATAG_PROGRAM);

} // namespace

class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSecondStartEndsAndTheFirstStays();
    void theRunningInstanceShowsItsWindow();

private:
    std::unique_ptr<TestProgram> t;
    std::unique_ptr<testsupport::TempDir> runtime;
    std::unique_ptr<testsupport::ScopedEnv> runtimeEnv;
};

void InstanceTest::init() {
    t = std::make_unique<TestProgram>();
    runtime = std::make_unique<testsupport::TempDir>();
    runtimeEnv =
        std::make_unique<testsupport::ScopedEnv>("XDG_RUNTIME_DIR", runtime->path().string());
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

QTEST_MAIN(InstanceTest)
#include "InstanceTest.moc"
