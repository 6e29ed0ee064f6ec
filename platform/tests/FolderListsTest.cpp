// SPDX-License-Identifier: GPL-3.0-or-later
// The forms' folder list as a user sees it: one folder's chain from its drive's root and the
// folders in it, nothing else, whole names, a click that only highlights and a double click or
// Enter that opens, a folder that comes in the open folder shown at once.

#include "platform/ui/FolderLists.h"

#include "platform/testsupport/Screenshot.h"
#include "platform/testsupport/TestSupport.h"

#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>

namespace fs = std::filesystem;
using suite::ui::FolderList;

namespace {

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// The rows as the list shows them, and the folder each stands for.
QStringList Rows(const FolderList& list) {
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows << list.item(row)->text();
    return rows;
}

// The chain's rows from the drive's root down to `folder`.
QStringList Chain(const FolderList& list, const fs::path& folder) {
    QStringList rows{QDir::toNativeSeparators(list.Drive())};
    const QString below = QDir(list.Drive()).relativeFilePath(Q(folder));
    rows << below.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return rows;
}

} // namespace

class FolderListsTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheChainAndTheSubFoldersOnly();
    void onlyAnOpenedFolderCounts();
    void aFolderMadeInTheOpenFolderShowsAndOneElsewhereDoesNot();
    void deepNamesAreWhole();
};

void FolderListsTest::showsTheChainAndTheSubFoldersOnly() {
    testsupport::TempDir root;
    const fs::path open = root / "games" / "baseq3";
    for (const char* name : {"models", "Maps", ".hidden", "zz"})
        fs::create_directories(open / name);
    fs::create_directories(root / "games" / "beside");
    fs::create_directories(root / "other");
    testsupport::WriteFile(open / "pak0.pk3", "a file");

    FolderList list;
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.Open(Q(open));
    QCOMPARE(list.Folder(), Q(open));
    QCOMPARE(Rows(list), Chain(list, open) + QStringList({".hidden", "Maps", "models", "zz"}));
    // The open folder is highlighted, and the rows name their folders in full.
    QCOMPARE(list.currentIndex(), list.IndexOf(Q(open)));
    QCOMPARE(list.item(list.currentRow())->toolTip(), QDir::toNativeSeparators(Q(open)));
    QVERIFY(!list.IndexOf(Q(root / "games" / "beside")).isValid());
    QVERIFY(!list.IndexOf(Q(root / "other")).isValid());
    testsupport::SaveScreenshot(list, QStringLiteral("platform-folder-list"));

    // A folder that does not exist shows its chain, with nothing in it.
    list.Open(Q(open / "gone"));
    QCOMPARE(Rows(list), Chain(list, open / "gone"));
}

void FolderListsTest::onlyAnOpenedFolderCounts() {
    testsupport::TempDir root;
    fs::create_directories(root / "a" / "b");
    FolderList list;
    list.resize(200, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.Open(Q(root / "a"));
    QSignalSpy changed(&list, &FolderList::Changed);

    const QRect b = list.visualRect(list.IndexOf(Q(root / "a" / "b")));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, b.center());
    QCOMPARE(list.currentIndex(), list.IndexOf(Q(root / "a" / "b")));
    QCOMPARE(list.Folder(), Q(root / "a"));
    QCOMPARE(changed.count(), 0);

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, b.center());
    QCOMPARE(list.Folder(), Q(root / "a" / "b"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Rows(list), Chain(list, root / "a" / "b"));

    // A folder of the chain opens with Enter once highlighted.
    list.setCurrentIndex(list.IndexOf(Q(root.path())));
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(list.Folder(), Q(root.path()));
    QCOMPARE(Rows(list), Chain(list, root.path()) + QStringList({"a"}));
}

void FolderListsTest::aFolderMadeInTheOpenFolderShowsAndOneElsewhereDoesNot() {
    testsupport::TempDir root;
    fs::create_directories(root / "open" / "first");
    FolderList list;
    list.Open(Q(root / "open"));
    const QStringList before = Rows(list);
    fs::create_directory(root / "elsewhere");
    fs::create_directory(root / "open" / "later");
    QTRY_COMPARE(Rows(list), before + QStringList({"later"}));
    QVERIFY(!list.IndexOf(Q(root / "elsewhere")).isValid());
    fs::remove(root / "open" / "first");
    QTRY_COMPARE(Rows(list), Chain(list, root / "open") + QStringList({"later"}));
}

void FolderListsTest::deepNamesAreWhole() {
    testsupport::TempDir root;
    fs::path deep = root.path();
    for (const char* name : {"one", "two", "three", "four", "five", "six", "seven"})
        deep /= name;
    const QString name = QStringLiteral("wzzip-command-line-tool");
    fs::create_directories(deep / name.toStdString());
    FolderList list;
    list.resize(160, 170);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.Open(Q(deep));
    const QModelIndex last = list.IndexOf(Q(deep / name.toStdString()));
    QVERIFY(last.isValid());
    QCOMPARE(list.itemFromIndex(last)->text(), name);
    // Wider than the list, the row scrolls sideways rather than cut the name.
    QVERIFY(list.visualRect(last).width() >= list.fontMetrics().horizontalAdvance(name));
    QVERIFY(list.horizontalScrollBar()->maximum() > 0);
}

QTEST_MAIN(FolderListsTest)
#include "FolderListsTest.moc"
