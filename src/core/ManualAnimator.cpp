/*
 * Holds every fade, move and property motion in a list instead of running it, so a test decides
 * when each one lands. `fade` sets the panel's target at once and queues the fade; `move` and
 * `animate` take the place of an older entry for the same panel or property. `stopMove` and `stop`
 * move a completion into `m_ended` instead of running it. `advanceMoves` and `advanceProperties`
 * set in-between frames and values without dropping anything, while `completeAll` lands and
 * empties every list.
 */
#include "core/ManualAnimator.h"

#include <algorithm>

namespace corvane {

void ManualAnimator::fade(FloatingPanel& panel, double alpha, Seconds duration, const QEasingCurve& curve,
                          std::function<void()> completion) {
    panel.setFadeTarget(alpha);
    m_pending.push_back(Fade{QPointer<FloatingPanel>(&panel), alpha, panel.fadeDuration(duration, alpha),
                             curve, std::move(completion)});
}

void ManualAnimator::move(FloatingPanel& panel, const QRect& frame, Seconds duration,
                          const QEasingCurve& curve, std::function<void()> completion) {
    // Ending the older move first keeps at most one move per live panel, and its completion waits
    // in `m_ended`.
    stopMove(panel);
    // `from` is the panel's frame at this call, so a move begun after `advanceMoves` starts where
    // that call left the panel.
    m_moves.push_back(
        Move{QPointer<FloatingPanel>(&panel), panel.frame(), frame, duration, curve, std::move(completion)});
}

void ManualAnimator::stopMove(FloatingPanel& panel) {
    std::erase_if(m_moves, [&](Move& move) {
        // A move whose panel is gone matches as well, so any `stopMove` also clears the moves of
        // destroyed panels.
        if (move.panel && move.panel != &panel)
            return false;
        if (move.completion)
            m_ended.push_back(std::move(move.completion));
        return true;
    });
}

void ManualAnimator::advanceMoves(Seconds elapsed) {
    for (const Move& move : m_moves) {
        if (!move.panel)
            continue;
        // Dividing two durations gives a plain ratio: with a duration of 0.2 s, an elapsed 0.05 s
        // gives t = 0.25 before the curve. A zero duration jumps straight to the end.
        const double t = move.duration.count() > 0 ? std::clamp(elapsed / move.duration, 0.0, 1.0) : 1.0;
        move.panel->setFrame(frameBetween(move.from, move.frame, move.curve.valueForProgress(t)));
    }
}

void ManualAnimator::animate(QObject& target, const QByteArray& property, const QVariant& value,
                             const Motion& motion, std::function<void()> completion) {
    std::function<void()> replaced;
    std::erase_if(m_properties, [&](PropertyMotion& waiting) {
        if (waiting.target != &target || waiting.property != property)
            return false;
        replaced = std::move(waiting.completion);
        return true;
    });
    // The older completion runs first, then the new one, both at the next `completeAll`.
    if (replaced) {
        completion = [replaced = std::move(replaced), completion = std::move(completion)] {
            replaced();
            if (completion)
                completion();
        };
    }
    // `from` is the property's value at this call.
    m_properties.push_back(PropertyMotion{QPointer<QObject>(&target), property, target.property(property),
                                          value, motion, std::move(completion)});
}

void ManualAnimator::stop(QObject& target, const QByteArray& property) {
    std::erase_if(m_properties, [&](PropertyMotion& waiting) {
        if (waiting.target != &target || waiting.property != property)
            return false;
        if (waiting.completion)
            m_ended.push_back(std::move(waiting.completion));
        return true;
    });
}

void ManualAnimator::advanceProperties(double fraction) {
    for (const PropertyMotion& waiting : m_properties) {
        if (!waiting.target)
            continue;
        // A spring's progress may pass 1, so the value can overshoot its target here.
        const double progress = waiting.motion.progressAt(waiting.motion.duration() * fraction);
        waiting.target->setProperty(waiting.property, valueBetween(waiting.from, waiting.to, progress));
    }
}

void ManualAnimator::completeAll() {
    // Lists are swapped out before anything runs, so a motion begun by a completion lands in a
    // fresh list and waits for the next call.
    std::vector<Move> moving;
    moving.swap(m_moves);
    std::vector<std::function<void()>> ended;
    ended.swap(m_ended);
    // `ended` already holds the earlier-ended completions, so those run before the completions of
    // these moves.
    for (const Move& move : moving) {
        if (move.panel)
            move.panel->setFrame(move.frame);
        if (move.completion)
            ended.push_back(move.completion);
    }
    for (const std::function<void()>& completion : ended)
        completion();
    std::vector<PropertyMotion> settling;
    settling.swap(m_properties);
    // Every property is set before any completion runs, so each completion sees all properties on
    // their targets.
    for (const PropertyMotion& waiting : settling)
        if (waiting.target)
            waiting.target->setProperty(waiting.property, waiting.to);
    for (const PropertyMotion& waiting : settling)
        if (waiting.completion)
            waiting.completion();
    std::vector<Fade> ending;
    ending.swap(m_pending);
    // Each fade shows its opacity and then runs its completion before the next fade is handled.
    for (Fade& fade : ending) {
        if (fade.panel)
            fade.panel->setShownOpacity(fade.alpha);
        if (fade.completion)
            fade.completion();
    }
}

} // namespace corvane
