#pragma once

#include "platform/ApplicationHost.h"

namespace corvane {

class PanelWindowing;

// The application as Qt runs it. Its activation policy is whether taskbars, docks and pagers list
// its windows: an accessory program is one they leave out, as they do a background helper.
class QtApplicationHost final : public ApplicationHost {
public:
    explicit QtApplicationHost(PanelWindowing& windowing) : m_windowing(windowing) {}
    void setActivationPolicy(ActivationPolicy policy) override;
    void activate() override;
    void beep() override;
    void terminate() override;
    bool isTerminating() const override;
    ActivationPolicy activationPolicy() const { return m_policy; }

private:
    PanelWindowing& m_windowing;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    bool m_terminating = false;
};

} // namespace corvane
