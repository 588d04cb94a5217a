#include "core/SecondaryText.h"

#include "core/Colors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace corvane {

namespace {

class SecondaryTextFollower final : public QObject {
public:
    explicit SecondaryTextFollower(QWidget& widget) : QObject(&widget), m_widget(widget) {
        widget.installEventFilter(this);
        watchParent();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_widget && event->type() == QEvent::ParentChange)
            watchParent();
        else if (watched == m_parent && event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

private:
    void watchParent() {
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
        const QColor wanted = secondaryColor(m_parent->palette().color(QPalette::WindowText));
        QPalette palette = m_widget.palette();
        if (palette.color(QPalette::WindowText) == wanted)
            return;
        palette.setColor(QPalette::WindowText, wanted);
        m_widget.setPalette(palette);
    }

    QWidget& m_widget;
    QPointer<QWidget> m_parent;
};

} // namespace

void followSecondaryText(QWidget& widget) {
    new SecondaryTextFollower(widget);
}

} // namespace corvane
