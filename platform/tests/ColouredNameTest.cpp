// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ColouredName.h"

#include <gtest/gtest.h>

using suite::ui::NameSegment;
using suite::ui::NameSegments;

TEST(ColouredName, CodesColourWhatFollowsAndAreHidden) {
    struct Case {
        QString name;
        QList<NameSegment> segments;
    };
    // QColor ignores the alpha byte of a QRgb, so these are opaque although their top byte is
    // zero.
    const QColor white(QRgb(0xFFFFFF)), red(QRgb(0xFF0000)), blue(QRgb(0x0000FF)),
        black(QRgb(0x000000));
    // A code yields no segment of its own: the closing ^7 of "^1Bob^7" has no text after it and
    // adds nothing. The escape byte 0x1B is a marker like the caret; its literal is split because
    // "\x1B0" would be read as one longer hex escape.
    const Case cases[] = {
        {QStringLiteral("Bob"), {{QStringLiteral("Bob"), white}}},
        {QStringLiteral("^1Bob^7"), {{QStringLiteral("Bob"), red}}},
        {QStringLiteral("^4Sar^1ge"), {{QStringLiteral("Sar"), blue}, {QStringLiteral("ge"), red}}},
        {QStringLiteral("\x1B"
                        "0X"),
         {{QStringLiteral("X"), black}}},
        // Only a marker with a colour digit is a code.
        {QStringLiteral("a^9b^"), {{QStringLiteral("a^9b^"), white}}},
        {QStringLiteral("^^1x"), {{QStringLiteral("^"), white}, {QStringLiteral("x"), red}}},
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QList<NameSegment> got = NameSegments(c.name);
        // Stops here on a wrong count, as the loop would otherwise index past the shorter list.
        ASSERT_EQ(got.size(), c.segments.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.segments[i].text);
            EXPECT_EQ(got[i].colour, c.segments[i].colour);
        }
    }
}
