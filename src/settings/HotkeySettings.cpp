/*
 * Builds the hotkeys page, with one shortcut recorder row for each application shortcut in three
 * titled sections and an untitled section holding a reset button. Each row's title widget also
 * holds a note label that starts hidden. showRefusals asks the shortcut registry whether each name
 * was refused and shows or hides that note. It runs once at the end of construction and again on
 * every registrationsChanged signal. refusalNote and recorder find a row's widgets by the
 * shortcut's raw name.
 */
#include "settings/HotkeySettings.h"

#include "ShortcutKit/AppShortcuts.h"
#include "ShortcutKit/Recorder.h"
#include "ShortcutKit/Registry.h"
#include "platform/Platform.h"
#include "settings/FormSection.h"
#include "settings/SettingsServices.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

HotkeySettings::HotkeySettings(const SettingsServices& services, QWidget* parent)
    : SettingsPage(SettingsTab::hotkeys, parent), m_services(services) {
    // Built once and handed to every recorder the lambda below creates.
    const ShortcutKit::RecorderServices recorderServices = ShortcutKit::RecorderServices::standard(
        services.shortcuts, services.notifications, *services.platform.host);
    // Each call appends to m_refusalNotes and m_recorders together, so entry i of each list
    // belongs to the same shortcut.
    const auto addRecorder = [&](FormSection& section, const QString& label, const ShortcutKit::Name& name) {
        // The title, with a note under it while the desktop refuses the shortcut.
        auto* titles = new QWidget;
        auto* lines = new QVBoxLayout(titles);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(1);
        auto* title = new QLabel(label);
        title->setTextFormat(Qt::PlainText);
        lines->addWidget(title);
        auto* note = new QLabel;
        // The suffix keeps the note's object name distinct from the recorder's, which uses the
        // bare raw name.
        note->setObjectName(name.rawValue + QStringLiteral("_refusal"));
        note->setTextFormat(Qt::PlainText);
        QFont small = note->font();
        small.setPixelSize(11);
        note->setFont(small);
        QPalette warning = note->palette();
        warning.setColor(QPalette::WindowText, QColor(200, 90, 0));
        note->setPalette(warning);
        // Stays hidden until showRefusals finds a refusal for this name.
        note->hide();
        lines->addWidget(note);
        m_refusalNotes.push_back({name, note});

        // The titles widget, with its note, goes inside the recorder, so the refusal shows within
        // that shortcut's own row.
        auto* recorder = new ShortcutKit::Recorder(recorderServices, titles, name);
        // recorder() matches on this object name.
        recorder->setObjectName(name.rawValue);
        section.addRow(recorder);
        m_recorders.push_back(recorder);
    };

    FormSection& sidebar = *addSection(QStringLiteral("Sidebar"));
    addRecorder(sidebar, QStringLiteral("Show / hide sidebar"), AppShortcuts::toggleSidebar());
    addRecorder(sidebar, QStringLiteral("Save current windows as workspace"), AppShortcuts::saveWorkspace());
    addRecorder(sidebar, QStringLiteral("Window switcher"), AppShortcuts::windowSwitcher());
    addRecorder(sidebar, QStringLiteral("Clipboard history"), AppShortcuts::clipboardHistory());

    FormSection& snapping = *addSection(QStringLiteral("Snapping"));
    for (const AppShortcuts::SnapActionEntry& entry : AppShortcuts::snapActionEntries())
        addRecorder(snapping, entry.title, entry.name);

    FormSection& workspaces = *addSection(QStringLiteral("Workspaces"));
    const auto& slots = AppShortcuts::restoreWorkspaceNames();
    // Labels count from 1: slots[0] is shown as "Restore workspace 1".
    for (size_t i = 0; i < slots.size(); ++i)
        addRecorder(workspaces, QStringLiteral("Restore workspace %1").arg(i + 1), slots[i]);

    FormSection& actions = *addSection();
    m_reset = new QPushButton(QStringLiteral("Reset All to Defaults"));
    // Keeps the reset button from becoming the dialog's default button, so pressing Enter never
    // resets every shortcut.
    m_reset->setAutoDefault(false);
    connect(m_reset, &QPushButton::clicked, this, &HotkeySettings::resetAllToDefaults);
    actions.addRow(m_reset);

    connect(&m_services.shortcuts, &ShortcutKit::Registry::registrationsChanged, this,
            &HotkeySettings::showRefusals);
    // First pass, so refusals already recorded before the page existed are shown without waiting
    // for a change signal.
    showRefusals();
}

// Maps each known refusal to its sentence; failed breaks out of the switch and shares the generic
// text below.
QString HotkeySettings::refusalText(HotKeys::Refusal refusal) {
    switch (refusal) {
    case HotKeys::Refusal::heldByAnotherProgram:
        return QStringLiteral("Held by another program: this shortcut does nothing");
    case HotKeys::Refusal::heldByOwnKeyTap:
        return QStringLiteral("Held by Corvane’s volume & brightness display: this shortcut does nothing");
    case HotKeys::Refusal::notOnThisKeyboard:
        return QStringLiteral("Not on this keyboard: this shortcut does nothing");
    case HotKeys::Refusal::takenByServer:
        return QStringLiteral("The display server acts on this key itself (the keyboard map ends the "
                              "session or switches terminals with it): this shortcut does nothing");
    case HotKeys::Refusal::failed:
        break;
    }
    // Reached for failed and for any value the switch does not return on.
    return QStringLiteral("Could not be registered: this shortcut does nothing");
}

void HotkeySettings::showRefusals() {
    for (const auto& [name, note] : m_refusalNotes) {
        const std::optional<HotKeys::Refusal> refusal = m_services.shortcuts.refusal(name);
        // Clears the text when there is no refusal, so a hidden note keeps no stale message.
        note->setText(refusal ? refusalText(*refusal) : QString());
        note->setVisible(refusal.has_value());
    }
}

// Linear search over the notes; returns nullptr when no row has that raw name.
QLabel* HotkeySettings::refusalNote(const QString& rawName) const {
    for (const auto& [name, note] : m_refusalNotes)
        if (name.rawValue == rawName)
            return note;
    return nullptr;
}

// Compares against the object name set when the recorder was created; returns nullptr if nothing
// matches.
ShortcutKit::Recorder* HotkeySettings::recorder(const QString& rawName) const {
    for (ShortcutKit::Recorder* recorder : m_recorders)
        if (recorder->objectName() == rawName)
            return recorder;
    return nullptr;
}

void HotkeySettings::resetAllToDefaults() {
    // At once and without asking; every recorder on the page follows the store's announcements.
    m_services.shortcuts.reset(AppShortcuts::allNames());
}

} // namespace corvane
