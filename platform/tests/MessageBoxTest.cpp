// SPDX-License-Identifier: GPL-3.0-or-later
// The message box as a user sees it: the texts it is given are shown as they stand, so that a
// file named like markup ("<b>x</b>.cfg") reads as its name.

#include "platform/testsupport/WhenShown.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <optional>

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void textsAreShownAsTheyStand();
};

void MessageBoxTest::textsAreShownAsTheyStand() {
    // A box that really opens: this test answers it itself.
    qunsetenv("SUITE_UNATTENDED");
    const QString text = QStringLiteral("Cannot open file /q3/<b>x</b>.cfg: Permission denied");
    const QString detail = QStringLiteral("See <i>/q3/<b>x</b>.log</i>");
    // The format each text is shown in, found by the label that holds it.
    std::optional<Qt::TextFormat> textFormat, detailFormat;
    testsupport::WhenModalShown<QMessageBox>([&](QMessageBox& box) {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() == text) textFormat = label->textFormat();
            if (label->text() == detail) detailFormat = label->textFormat();
        }
        box.accept();
    });
    suite::ui::MessageBox::show(nullptr, QMessageBox::Warning, QStringLiteral("fragtally"), text,
                                QMessageBox::Ok, QMessageBox::Ok, detail);
    QCOMPARE(textFormat, std::optional(Qt::PlainText));
    QCOMPARE(detailFormat, std::optional(Qt::PlainText));
}

QTEST_MAIN(MessageBoxTest)
#include "MessageBoxTest.moc"
