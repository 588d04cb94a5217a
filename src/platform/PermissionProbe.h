#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace corvane {

// The two permissions the product needs, as this desktop answers them. On X11 with an EWMH
// window manager, reading and moving other programs' windows is allowed; with the Composite
// extension, capturing them is. Both questions may be asked from any thread and never prompt.
class PermissionProbe {
public:
    virtual ~PermissionProbe() = default;
    virtual bool isAccessibilityTrusted() = 0;
    virtual bool isScreenCaptureAllowed() = 0;
    // Asks for screen capture where the desktop can ask; answers whether it is now allowed.
    virtual bool requestScreenCapture() = 0;
    // What is missing for each permission and how the user gets it, in a few plain sentences, for
    // a desktop with no prompt or settings pane that could give it. Asked on the main thread when
    // the user wants to know; may open a short connection to look.
    virtual QString accessibilityHelp() = 0;
    virtual QString screenCaptureHelp() = 0;
    // A number that moves on whenever what the two answers read may have changed; none where that
    // cannot be told (then every answer may differ). Cheap: asks the desktop nothing and never
    // waits, so the main thread may ask.
    virtual std::optional<uint64_t> changeCount() { return std::nullopt; }
};

} // namespace corvane
