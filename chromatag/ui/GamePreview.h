// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A strip that shows a name as the game shows it: in the game's colours, codes hidden, on its
// dark ground.

#include <QString>
#include <QWidget>

namespace chromatag::ui {

class GamePreview : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // `name` holds the game's colour codes.
    void SetName(const QString& name);
    const QString& Name() const { return name_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

} // namespace chromatag::ui
