/*
 * Makes one palette role of a widget follow a colour derived from its parent's WindowText colour.
 * A filter owned by the widget watches the widget for parent changes and the current parent for
 * palette changes, and recomputes the role on each.
 */
#include "core/SecondaryText.h"

#include "core/Colors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

namespace corvane {

namespace {

// Keeps one colour of a widget's palette made from its parent's text colour.
class TextColourFollower final : public QObject {
public:
    TextColourFollower(QWidget& widget, QPalette::ColorRole role, std::function<QColor(const QColor&)> colour)
        : QObject(&widget), m_widget(widget), m_role(role), m_colour(std::move(colour)) {
        widget.installEventFilter(this);
        watchParent();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_widget && event->type() == QEvent::ParentChange)
            watchParent();
        else if (watched == m_parent && event->type() == QEvent::PaletteChange)
            apply();
        // Returns false, so every event still reaches its usual handlers.
        return false;
    }

private:
    void watchParent() {
        // The old parent stops being watched, so its palette no longer rewrites this widget.
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = m_widget.parentWidget();
        if (m_parent)
            m_parent->installEventFilter(this);
        apply();
    }

    void apply() {
        if (!m_parent)
            return;
        const QColor wanted = m_colour(m_parent->palette().color(QPalette::WindowText));
        QPalette palette = m_widget.palette();
        // Nothing is set when the role already holds the wanted colour.
        if (palette.color(m_role) == wanted)
            return;
        palette.setColor(m_role, wanted);
        m_widget.setPalette(palette);
    }

    QWidget& m_widget;
    QPalette::ColorRole m_role;
    std::function<QColor(const QColor&)> m_colour;
    // QPointer, so a deleted parent reads as null instead of dangling.
    QPointer<QWidget> m_parent;
};

} // namespace

void followSecondaryText(QWidget& widget) {
    // The follower is a child of the widget and dies with it; each call adds another follower.
    new TextColourFollower(widget, QPalette::WindowText,
                           [](const QColor& text) { return secondaryColor(text); });
}

void followTextTint(QWidget& widget, double opacity) {
    // For example, black text at opacity 0.1 gives a background of black at 10 % alpha.
    new TextColourFollower(widget, QPalette::Window, [opacity](QColor text) {
        text.setAlphaF(opacity);
        return text;
    });
}

} // namespace corvane
