// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A strip with a centred caption and a bevel, as the statistics window's panels are drawn.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace fragtally {

class Panel : public QLabel {
    Q_OBJECT
public:
    enum class Bevel { Raised, Lowered, None };

    Panel(const QString& caption, QColor textColour, Bevel bevel, QWidget* parent = nullptr);
    void SetGround(QColor colour);
};

// The title strip: its caption ends in the configured player's name, painted in the game's
// colours. text() stays the exact caption.
class TitlePanel : public Panel {
    Q_OBJECT
public:
    explicit TitlePanel(QWidget* parent = nullptr);
    void SetCaption(const QString& lead, const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString lead_;
    QString name_;
};

} // namespace fragtally
