#pragma once

#include "runtime/Scheduler.h"
#include "snapping/SpringValue.h"

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace corvane {

// One permission on the onboarding window: its picture, name and what it is for, and on the
// trailing side either a green check (granted) or an "Allow…" button that runs `action`. The check
// grows in from nothing about its centre, fading in, when the permission is granted, and shrinks
// away, fading out, when it is taken back; "Allow…" goes and comes at once.
class PermissionRow : public QWidget {
    Q_OBJECT
public:
    PermissionRow(Scheduler& scheduler, const QString& symbol, const QString& title, const QString& detail,
                  bool granted, std::function<void()> action, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool isGranted() const { return m_granted; }
    void setGranted(bool granted);

    QPushButton& allowButton() const { return *m_allow; }
    QWidget& grantedMark() const { return *m_mark; }
    // The check as drawn now: its scale about its centre and its opacity.
    double markScale() const;
    double markOpacity() const;
    bool isAnimating() const { return m_frames.isValid(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step();

    Scheduler& m_scheduler;
    QString m_title;
    bool m_granted;
    std::function<void()> m_action;
    QPushButton* m_allow = nullptr;
    QWidget* m_mark = nullptr;
    // How far the check is in: 0 gone, 1 fully shown; the spring may pass 1 on the way in.
    SpringValue m_presence;
    TimerHandle m_frames;
    Instant m_lastFrame;
};

} // namespace corvane
