#pragma once

#include "runtime/Scheduler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class X11Pasteboard;

// Pastes a text into a program that pastes from the keyboard only the primary selection: the
// text is lent to the primary selection for that one paste, and once the program has taken it
// (or after `returnLimit`) what the selection held before comes back: its text, offered by this
// program from then on, or no selection at all when there was none. The text held before is read
// first, as the clipboard is (in parts when large, Latin-1 or UTF-8), without waiting; when it
// cannot be had within `readLimit` nothing is lent. Main thread only.
class X11PrimaryLoan final : public QObject {
    Q_OBJECT
public:
    // However its owner answers (slowly, in many parts), the text held before is in within this.
    static constexpr Seconds readLimit{3.0};
    static constexpr Seconds returnLimit{2.0};
    // How long, and how many times at the least, the lent text is offered while the server
    // refuses it to the toolkit (a main thread kept from the processors offers it seldom).
    static constexpr Seconds offerLimit{0.5};
    static constexpr int offerTries = 10;

    X11PrimaryLoan(Scheduler& scheduler, const QByteArray& displayName);
    ~X11PrimaryLoan() override;

    // Lends `text` and calls `lent(true)` once it is the primary selection, or `lent(false)` once
    // the paste is dropped (the text held before unreadable, the selection refused, or a later
    // paste in its place). `answered` runs once the program that asked has been answered with the
    // lent text (the answer is with the server), or once it no longer will be: the loan's time up
    // or the paste dropped.
    void paste(const QString& text, std::function<void(bool)> lent, std::function<void()> answered = {});

private:
    struct Paste {
        QString text;
        std::function<void(bool)> lent;
        std::function<void()> answered;
    };

    void readBefore();
    void cannotRead();
    void lend(std::optional<QString> before);
    // Makes the paste's text the primary selection and calls its `lent`, or tries again shortly
    // while the server refuses it, until `until`.
    void offer(Instant until, int tries = 1);
    // Ends the paste under way: `lent(false)` and `answered`, when it has not been lent yet.
    void drop();
    void giveBack(quint64 loan);
    void answered();

    Scheduler& m_scheduler;
    // Reads the primary selection as the clipboard is read.
    std::unique_ptr<X11Pasteboard> m_reader;
    // The paste waiting for the text held before, or offered again.
    std::optional<Paste> m_paste;
    TimerHandle m_readTimer;
    TimerHandle m_offerTimer;
    // While a text is lent: what comes back then, and the word for the answer.
    std::optional<std::optional<QString>> m_before;
    std::function<void()> m_answered;
    TimerHandle m_returnTimer;
    // The lent content as the toolkit holds it; it tells of the program taking it. Loans are
    // counted: word of a loan taken comes late, perhaps after the next.
    const QObject* m_lent = nullptr;
    quint64 m_loans = 0;
};

} // namespace corvane
