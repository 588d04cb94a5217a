/*
 * Builds the Keep Awake page: a tray icon toggle, a mode picker with a caption describing the
 * chosen mode, a lid permission row, a notch indicator toggle, a status row with a start or stop
 * button, and one clickable row for each preset duration. refresh rewrites every dynamic part
 * (mode caption, status text and its fading, failure caption, button label, duration check marks)
 * from Settings and the AwakeController. It runs on any settings change and on the controller's
 * statusChanged signal. Duration rows are stored in the same order as
 * AwakeController::durations(), and refresh uses that order to place the check mark.
 */
#include "settings/KeepAwakeSettings.h"

#include "core/Settings.h"
#include "settings/BoundComboBox.h"
#include "settings/BoundToggle.h"
#include "settings/FormSection.h"
#include "settings/LidPermissionRow.h"
#include "system/AwakeController.h"
#include "system/AwakeSymbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

KeepAwakeSettings::KeepAwakeSettings(Settings& settings, AwakeController& awake, QWidget* parent)
    : SettingsPage(SettingsTab::keepAwake, parent), m_settings(settings), m_awake(awake) {
    FormSection& main = *addSection(QStringLiteral("Keep Awake"));
    m_showIcon = new BoundToggle(
        settings, SettingKeys::showAwakeIcon, QStringLiteral("Show Keep Awake in the system tray"),
        QStringLiteral(
            "A cup while your computer is kept awake, zzz when it may sleep. Click it for durations "
            "and mode."));
    main.addRow(m_showIcon);

    // One choice for each AwakeMode case, in EnumCases order, titled by the controller.
    Choices<AwakeMode> modes;
    for (const auto& [mode, raw] : EnumCases<AwakeMode>::cases)
        modes.emplace_back(mode, AwakeController::title(mode));
    m_mode = new BoundComboBox(settings, SettingKeys::awakeMode, modes);
    // Icons are set by index, so item i must be the mode at modes[i], which holds because the
    // combo is filled from that list.
    for (int i = 0; i < m_mode->count(); ++i)
        m_mode->setItemIcon(i, awakeMenuIcon(modeSymbol(modes[size_t(i)].first)));
    auto* modeRow = new QWidget;
    auto* modeLayout = new QVBoxLayout(modeRow);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->setSpacing(4);
    auto* pickerLine = new QHBoxLayout;
    // Stretch factor 1 lets the label take the spare width, which pushes the combo box to the
    // right edge.
    pickerLine->addWidget(new QLabel(QStringLiteral("Mode")), 1);
    pickerLine->addWidget(m_mode);
    modeLayout->addLayout(pickerLine);
    // Starts empty; refresh fills in the current mode's description.
    m_modeDescription = captionLabel({});
    m_modeDescription->setObjectName(QStringLiteral("modeDescription"));
    modeLayout->addWidget(m_modeDescription);
    main.addRow(modeRow);

    main.addRow(new LidPermissionRow(awake.canHoldLid()));
    // Shown whatever the screens: the choice is stored, and without a notch the indicator simply
    // never shows.
    main.addRow(new BoundToggle(settings, SettingKeys::notchAwakeIndicator,
                                QStringLiteral("Keep Awake indicator next to the notch"),
                                QStringLiteral("A small cup with a ring that shows the time left.")));
    addStatusRow(main);
    addDurationRows(*addSection(QStringLiteral("Keep awake for")));

    // Both sources feed the same refresh, so the page follows both stored preferences and the live
    // hold state.
    followSettings(settings, this, [this] { refresh(); });
    connect(&m_awake, &AwakeController::statusChanged, this, &KeepAwakeSettings::refresh);
}

void KeepAwakeSettings::addStatusRow(FormSection& section) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("awakeStatus"));
    texts->addWidget(m_status);
    // Said when the system refused the hold against sleep: the page must not claim more than it holds.
    m_failure = captionLabel(QStringLiteral(
        "The system did not agree to keep this computer awake: no login service took the hold."));
    m_failure->setObjectName(QStringLiteral("awakeFailure"));
    texts->addWidget(m_failure);
    layout->addLayout(texts, 1);
    m_toggle = new QPushButton;
    m_toggle->setObjectName(QStringLiteral("awakeToggle"));
    m_toggle->setAutoDefault(false);
    connect(m_toggle, &QPushButton::clicked, this, [this] { m_awake.toggle(); });
    layout->addWidget(m_toggle, 0, Qt::AlignVCenter);
    section.addRow(row);
}

void KeepAwakeSettings::addDurationRows(FormSection& section) {
    for (const AwakeDuration& entry : AwakeController::durations()) {
        // The whole row takes the click.
        auto* button = new QPushButton;
        // Each button is named after its duration's title; entry.title is read as a Latin-1
        // string.
        button->setObjectName(QString::fromLatin1(entry.title));
        button->setFlat(true);
        button->setMinimumHeight(22);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; }"));
        // The layout sits on the button itself, so the label and the check mark are children of
        // the button and a click anywhere on the row reaches it.
        auto* line = new QHBoxLayout(button);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(QString::fromLatin1(entry.title)), 1);
        auto* check = new QLabel(QStringLiteral("✓"));
        // The row's style sheet reaches its labels, so the accent goes the same way.
        check->setStyleSheet(
            QStringLiteral("color: palette(highlight); font-weight: bold; font-size: 14px;"));
        line->addWidget(check);
        // Indefinite entries pass nullopt and timed entries pass their seconds; an entry of 1800
        // seconds, for example, calls start(1800.0).
        const std::optional<double> length =
            entry.indefinite ? std::nullopt : std::optional<double>(entry.seconds);
        connect(button, &QPushButton::clicked, this, [this, length] { m_awake.start(length); });
        section.addRow(button);
        // Appended in table order, so m_durations[i] matches durations()[i] in refresh.
        m_durations.push_back({button, check});
    }
}

// index must be below the number of duration rows; it is not checked.
bool KeepAwakeSettings::isDurationChecked(size_t index) const {
    // Uses isHidden rather than isVisible, so the answer reflects the check's own state even while
    // the page itself is not shown.
    return !m_durations[index].check->isHidden();
}

void KeepAwakeSettings::refresh() {
    // The description gets a full stop appended here.
    m_modeDescription->setText(AwakeController::description(m_settings.awakeMode()) + QLatin1Char('.'));

    const bool active = m_awake.isActive();
    m_status->setText(active ? QStringLiteral("Keeping your computer awake")
                             : QStringLiteral("Off — your computer can sleep"));
    QPalette palette = m_status->palette();
    // Starts from the Text colour and writes it as WindowText: full opacity while active, 60% when
    // off.
    QColor colour = palette.color(QPalette::Text);
    colour.setAlphaF(active ? 1.0f : 0.6f);
    palette.setColor(QPalette::WindowText, colour);
    m_status->setPalette(palette);
    // A screen-only hold replaces the status line set just above and switches the caption to the
    // warning that sleep is still possible.
    if (m_awake.holdsScreenOnly()) {
        m_status->setText(QStringLiteral("Keeping your screen on"));
        m_failure->setText(QStringLiteral("Only the screen saver is held: no login service took the hold "
                                          "against sleep, so the computer may still go to sleep."));
    } else {
        m_failure->setText(QStringLiteral(
            "The system did not agree to keep this computer awake: no login service took the hold."));
    }
    // Shown when the page is inactive and the controller could not hold, or at any time only the
    // screen is held.
    m_failure->setVisible((!active && m_awake.couldNotHold()) || m_awake.holdsScreenOnly());
    m_toggle->setText(active ? QStringLiteral("Stop") : QStringLiteral("Keep Awake"));

    const double last = m_settings.awakeLastDuration();
    const auto& table = AwakeController::durations();
    for (size_t i = 0; i < table.size(); ++i) {
        // A stored last duration of 0 stands for the indefinite row; otherwise it must equal a
        // row's seconds exactly. For example, last = 1800 marks only the 1800-second row.
        const bool chosen = table[i].indefinite ? last == 0 : last == table[i].seconds;
        // Check marks show only while keeping awake, so all of them are hidden when off.
        m_durations[i].check->setVisible(active && chosen);
    }
}

} // namespace corvane
