// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Pressable.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QVariant>

namespace suite::ui {

namespace {

// Lives as the control's child: runs the press for its keys and for screen readers.
class Presser : public QObject {
public:
    Presser(QWidget* control, QAccessible::Role asRole, std::function<void()> run)
        : QObject(control), role(asRole), press(std::move(run)) {
        // The filter sees the control's events before the control does, so a press works without
        // subclassing it.
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !IsPressKey(static_cast<QKeyEvent*>(event)))
            return false;
        // A press key is consumed and does not reach the control; every other event passes through
        // untouched.
        press();
        return true;
    }

    QAccessible::Role role;
    const std::function<void()> press;
};

constexpr char PresserProperty[] = "suite_presser";

// Null for a control that was never made pressable. The cast relies on MakePressable being the one
// writer of this property, and it stores nothing but a Presser.
Presser* PresserOf(const QObject* control) {
    return static_cast<Presser*>(control->property(PresserProperty).value<QObject*>());
}

class AccessiblePressable : public QAccessibleWidget {
public:
    AccessiblePressable(QWidget* control, QAccessible::Role role)
        : QAccessibleWidget(control, role) {}

    QAccessible::Role role() const override {
        // Looked up at each call instead of kept from construction, so a role changed by
        // SetPressableRole shows without a new interface.
        const Presser* presser = PresserOf(widget());
        return presser ? presser->role : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text kind) const override {
        QString own = QAccessibleWidget::text(kind);
        // Only an empty name falls back to the label's text; an accessible name set on the control
        // wins.
        if (kind == QAccessible::Name && own.isEmpty())
            if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        return own;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action != pressAction()) return;
        if (Presser* presser = PresserOf(widget())) presser->press();
    }
};

// Qt calls this factory for objects of every class, so it goes by the attached Presser and not by
// the class name; null leaves the object to Qt's other factories.
QAccessibleInterface* Pressables(const QString& /*className*/, QObject* object) {
    if (!object->isWidgetType()) return nullptr;
    const Presser* presser = PresserOf(object);
    return presser ? new AccessiblePressable(static_cast<QWidget*>(object), presser->role)
                   : nullptr;
}

} // namespace

bool IsPressKey(const QKeyEvent* event) {
    const int key = event->key();
    // Qt marks the keypad's Enter with KeypadModifier, so that one is masked out; Shift+Enter or
    // Ctrl+Space keeps a bit set and is no press.
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

void MakePressable(QWidget* control, QAccessible::Role role, std::function<void()> press) {
    // A static's initialiser runs once, so the factory is registered a single time however many
    // controls are made pressable.
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(Pressables), true);
    auto* presser = new Presser(control, role, std::move(press));
    // Must come before the query below: that query may run the factory, which recognises the
    // control by this property. An interface made there already has the new role and is kept.
    control->setProperty(PresserProperty, QVariant::fromValue<QObject*>(presser));
    // An interface made while the control was built (as its text was set) would keep its old role.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(control);
        made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    control->setFocusPolicy(Qt::TabFocus);
}

void SetPressableRole(QWidget* control, QAccessible::Role role) {
    if (Presser* presser = PresserOf(control)) presser->role = role;
}

} // namespace suite::ui
