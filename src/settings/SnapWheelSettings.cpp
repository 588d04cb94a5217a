/*
 * Builds the snap-wheel settings page: a live demonstration of the wheel beside a headline and
 * explanation, then sections for behaviour and feedback whose controls are bound to setting keys.
 * A warning row is shown only while accessibility permission is missing, and the bound rows are
 * refreshed when that permission changes. The demonstration follows the accent setting, and any
 * setting change rewrites the headline and explanation from the trigger key and the centre action.
 * The demonstration runs only while the page is visible: it starts on show and stops on hide.
 */
#include "settings/SnapWheelSettings.h"

#include "core/Colors.h"
#include "core/PermissionManager.h"
#include "settings/BoundComboBox.h"
#include "settings/BoundRow.h"
#include "settings/BoundSlider.h"
#include "settings/BoundToggle.h"
#include "settings/FormSection.h"
#include "settings/SettingsChoices.h"
#include "settings/SnapWheelLabels.h"
#include "snapping/RadialRingView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

namespace Keys = SettingKeys;

SnapWheelSettings::SnapWheelSettings(Settings& settings, Scheduler& scheduler, PermissionManager& permissions,
                                     QWidget* parent)
    : SettingsPage(SettingsTab::snapWheel, parent), m_settings(settings), m_demo(scheduler) {
    FormSection& top = *addSection();
    top.addRow(makeDemonstration());
    top.addRow(new BoundToggle(settings, Keys::radialEnabled, QStringLiteral("Enable snap wheel")));
    // The row returned by addRow is kept so that its visibility can follow the permission.
    m_permissionWarning =
        top.addRow(warningLabel(QStringLiteral("Needs a window manager that follows EWMH.")));
    // The predicate captures the permission manager by reference, so the manager must outlive this
    // page.
    showWhile(settings, m_permissionWarning, [&permissions] { return !permissions.accessibilityGranted(); });
    connect(&permissions, &PermissionManager::accessibilityGrantedChanged, this,
            [this] { refreshBoundRows(this); });

    FormSection& behaviour = *addSection(QStringLiteral("Behaviour"));
    behaviour.addRow(QStringLiteral("Trigger key"),
                     new BoundComboBox(settings, Keys::radialTrigger, triggerChoices()));
    behaviour.addRow(
        QStringLiteral("Hold before showing"),
        new BoundSlider(settings, Keys::radialHoldDelay, SettingRanges::radialHoldDelay, "0.05s", "0.5s"));
    behaviour.addRow(QStringLiteral("Middle of the wheel"),
                     new BoundComboBox(settings, Keys::radialCenterAction, centerActionChoices()));
    behaviour.addRow(
        QStringLiteral("Moves"),
        new BoundComboBox(settings, Keys::radialTarget,
                          Choices<RadialTarget>{{RadialTarget::focused, "Focused window"},
                                                {RadialTarget::underCursor, "Window under the cursor"}}));

    FormSection& feedback = *addSection(QStringLiteral("Feedback"));
    feedback.addRow(new BoundToggle(settings, Keys::radialShowPreview,
                                    QStringLiteral("Show where the window will land")));
    // Stored for a pointer that can give a tick; none here can, so the wheel's ticks are not felt.
    feedback.addRow(
        new BoundToggle(settings, Keys::radialHaptics, QStringLiteral("Haptic feedback (trackpad)")));
    feedback.addRow(QStringLiteral("Color"),
                    new BoundComboBox(settings, Keys::radialAccent, accentChoices()));

    // Only a change of the accent setting recolours the demonstration's model.
    followSetting(settings, Keys::radialAccent, this,
                  [this] { m_demo.model().setAccent(accentColor(m_settings.radialAccent())); });
    followSettings(settings, this, [this] { explain(); });
}

QWidget* SnapWheelSettings::makeDemonstration() {
    auto* demonstration = new QWidget;
    auto* row = new QHBoxLayout(demonstration);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(20);
    auto* ring = new RadialRingView(m_demo.model(), m_demo.scheduler());
    // The ring view is given its own square side as a fixed size.
    ring->setFixedSize(RadialRingView::side, RadialRingView::side);
    row->addWidget(ring, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_headline = new QLabel;
    m_headline->setTextFormat(Qt::PlainText);
    QFont font = m_headline->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    m_headline->setFont(font);
    texts->addWidget(m_headline);
    m_explanation = secondaryLabel(QString(), 12);
    texts->addWidget(m_explanation);
    // The stretch keeps the headline and explanation at the top of their column.
    texts->addStretch(1);
    auto* column = new QWidget;
    column->setLayout(texts);
    row->addWidget(column, 1, Qt::AlignVCenter);
    return demonstration;
}

void SnapWheelSettings::explain() {
    m_headline->setText(
        QStringLiteral("Hold %1 and move the mouse").arg(triggerKeyName(m_settings.radialTrigger())));
    m_explanation->setText(
        QStringLiteral(
            "Pick a direction on the wheel and let go \u2014 the window snaps there. Edges give halves, "
            "corners give quarters, staying in the middle gives %1. Press Esc to cancel.")
            .arg(centerActionLabel(m_settings.radialCenterAction()).toLower()));
}

void SnapWheelSettings::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    // Each showing restarts the demonstration with the accent currently stored.
    m_demo.start(accentColor(m_settings.radialAccent()));
}

void SnapWheelSettings::hideEvent(QHideEvent* event) {
    SettingsPage::hideEvent(event);
    // The demonstration stops whenever the page is hidden, so no animation runs off-screen.
    m_demo.stop();
}

} // namespace corvane
