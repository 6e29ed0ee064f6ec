// SPDX-License-Identifier: GPL-3.0-or-later
// The add-mod dialog on its own: its accepted flag across uses, the fields emptied whenever it
// becomes active, its focus and keys.

#include "gamerack/ui/Unit2.h"
#include "platform/testsupport/WhenShown.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using gamerack::ui::Taddmod;
using testsupport::WhenShown;

// Drives a fresh dialog in each slot through simulated keys and clicks, then reads back its
// outcome flag and its two texts. init builds the dialog before every slot and cleanup destroys it
// after, so the flag carries over between uses inside one slot but not into the next slot. Use
// runs one modal round; the slots that look at focus and activation show the dialog without exec
// instead, and first wait until its window is active, because keyboard focus depends on that.
class AddModTest : public QObject {
    Q_OBJECT

private slots:
    void init() { dialog = std::make_unique<Taddmod>(); }
    void cleanup() { dialog.reset(); }

    void theFlagLastsAcrossUses();
    void theFieldsAreEmptiedWheneverTheDialogBecomesActive();
    void okHasTheFocusTabGoesOkCancelNameFolderAndTheLabelsNameTheFields();
    void enterAndEscapeAloneDoNothing();

private:
    // Opens the dialog modally, as Browse does, and runs `act` in it.
    void Use(std::function<void()> act) {
        // The action is registered first because exec runs its own event loop and returns only
        // when the dialog closes. For the same reason each action has to end by closing the
        // dialog.
        WhenShown(dialog.get(), std::move(act));
        dialog->exec();
    }
    void Type(const QString& name, const QString& folder) {
        // Keys are added to what a field already holds, so this counts on both fields being empty;
        // an empty argument sends no key and leaves its field blank.
        QTest::keyClicks(dialog->modnameEdit, name);
        QTest::keyClicks(dialog->moddirnameEdit, folder);
    }

    std::unique_ptr<Taddmod> dialog;
};

void AddModTest::theFlagLastsAcrossUses() {
    QVERIFY(dialog->Accepted()); // set before the first Ok or Cancel
    Use([this] { dialog->close(); });
    QVERIFY(dialog->Accepted());

    Use([this] {
        Type("Action Quake 2", "action");
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    QVERIFY(dialog->Accepted());
    QCOMPARE(dialog->ModName(), QStringLiteral("Action Quake 2"));
    QCOMPARE(dialog->ModDirName(), QStringLiteral("action"));

    Use([this] {
        Type("Lithium", "");
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    QVERIFY(!dialog->Accepted());
    QCOMPARE(dialog->ModName(), QString()); // emptied by Ok without a folder

    // Ok on a blank form. The flag is already false from the round before, and this round must not
    // turn it back.
    Use([this] { QTest::mouseClick(dialog->okButton, Qt::LeftButton); });
    QVERIFY(!dialog->Accepted());
    Use([this] {
        Type("", "baseq3");
        QTest::mouseClick(dialog->okButton, Qt::LeftButton);
    });
    QVERIFY(dialog->Accepted()); // no name is fine

    // Both fields are filled, so only the Cancel click can explain the false flag; the round
    // before left it true.
    Use([this] {
        Type("x", "y");
        QTest::mouseClick(dialog->cancelButton, Qt::LeftButton);
    });
    QVERIFY(!dialog->Accepted());
    Use([this] { dialog->close(); }); // the close box keeps the last outcome
    QVERIFY(!dialog->Accepted());
}

void AddModTest::theFieldsAreEmptiedWheneverTheDialogBecomesActive() {
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    Type("typed", "folder");

    // Activation has to leave the dialog and return for a second emptying. Another top-level
    // window takes it while the dialog stays visible.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(dialog->ModName(), QStringLiteral("typed")); // leaving empties nothing

    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(dialog->ModName(), QString());
    QCOMPARE(dialog->ModDirName(), QString());
}

void AddModTest::okHasTheFocusTabGoesOkCancelNameFolderAndTheLabelsNameTheFields() {
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    QCOMPARE(QApplication::focusWidget(), dialog->okButton);
    // The walk starts on Ok, so the list begins with the widget after it, and the fourth Tab
    // closes the circle.
    const QWidget* order[] = {dialog->cancelButton, dialog->modnameEdit, dialog->moddirnameEdit,
                              dialog->okButton};
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // The labels name the fields.
    for (const auto& [field, name] :
         {std::pair<QWidget*, QString>{dialog->modnameEdit, "What should I call this mod:"},
          {dialog->moddirnameEdit, "The mods dirrectory name:"}})
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), name);
}

void AddModTest::enterAndEscapeAloneDoNothing() {
    dialog->show();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    Type("name", "folder");
    // The folder field is an editable combo box, so the keys go to the line edit inside it, where
    // typing lands.
    for (QWidget* field : {static_cast<QWidget*>(dialog->modnameEdit),
                           static_cast<QWidget*>(dialog->moddirnameEdit->lineEdit())}) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
    }
    // With both fields filled, Ok would leave the flag true as well, so the visibility checks rule
    // out Ok and this one rules out Cancel.
    QVERIFY(dialog->Accepted());
    // A focused button takes Enter.
    dialog->cancelButton->setFocus();
    QTest::keyClick(dialog->cancelButton, Qt::Key_Return);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->Accepted());
}

QTEST_MAIN(AddModTest)
#include "AddModTest.moc"
