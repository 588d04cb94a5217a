#include "clipboard/ClipSearch.h"
#include "clipboard/ClipQuery.h"
#include "clipboard/ClipboardHistory.h"
#include "clipboard/ClipboardPanelModel.h"
#include "runtime/ManualExecutor.h"
#include "support/AppFixture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace corvane::testing {
namespace {

TEST(ClipQuery, FindsExactlyWhatQStringsCaseInsensitiveContainmentFinds) {
    // Among them the two characters outside ASCII that fold into it (long s, Kelvin sign), one
    // that folds to two letters elsewhere (sharp s), a letter pair outside the first plane and a
    // lone half of one
    const QString units[] = {
        "a",      "A",      "s",      "S", "k", "K",          "\u017F",     "\u212A",
        "\u00E9", "\u00C9", "\u00DF", "1", " ", "\U00010400", "\U00010428", QString(QChar(0xD801))};
    QRandomGenerator random(74);
    const auto text = [&](int most) {
        QString made;
        for (int n = random.bounded(most + 1); n > 0; --n)
            made += units[random.bounded(int(std::size(units)))];
        return made;
    };
    int found = 0;
    for (int i = 0; i < 40000; ++i) {
        // Long enough for the scan's eight-at-a-time steps and what is left after them
        const QString haystack = text(60);
        QString needle = text(4);
        if (i % 2 == 0 && !haystack.isEmpty()) {
            const qsizetype at = random.bounded(haystack.size());
            needle = haystack.mid(at, random.bounded(1, 14));
        }
        const bool expected = haystack.contains(needle, Qt::CaseInsensitive);
        found += expected;
        ASSERT_EQ(ClipQuery(needle).isFoundIn(haystack), expected)
            << haystack.toStdString() << " / " << needle.toStdString();
    }
    EXPECT_GT(found, 10000);
    EXPECT_TRUE(ClipQuery("KELVIN").isFoundIn(QString(1000, u'x') + "\u212Aelvin"));
    EXPECT_FALSE(ClipQuery("report\n").isFoundIn(u"a report"));
}

class ClipSearchTest : public AppFixture {
protected:
    ClipSearchTest() {
        settings = std::make_unique<Settings>(*platform->defaults, notifications);
        history =
            std::make_unique<ClipboardHistory>(*settings, scheduler, background, *platform->pasteboard,
                                               *platform->runningApplications, ClipboardStore(home.path()));
        history->setEnabled(true);
        for (const char* text : {"alpha", "Beta report", "gamma"})
            copy(text);
        search = std::make_unique<ClipSearch>(*history, model, &worker);
    }
    void copy(const QString& text) {
        platform->fakePasteboard->copyText(text);
        history->capture();
    }
    QStringList shown() const {
        QStringList texts;
        for (const ClipItem& item : search->shown())
            texts.append(item.kind == ClipItem::Kind::text ? item.text : item.searchText());
        return texts;
    }

    QTemporaryDir home;
    std::unique_ptr<ClipboardHistory> history;
    ClipboardPanelModel model;
    ManualExecutor worker{ManualExecutor::Mode::stepped};
    std::unique_ptr<ClipSearch> search;
};

TEST_F(ClipSearchTest, EachEditSearchesOnceAwayFromTheMainThreadAndAStaleAnswerIsDropped) {
    const QStringList all{"gamma", "Beta report", "alpha"};
    ASSERT_EQ(shown(), all);
    // Typed: nothing is looked through here; the whole history shows until the answer comes
    model.setSearchText("m");
    EXPECT_FALSE(search->isCurrent());
    EXPECT_EQ(shown(), all);
    EXPECT_EQ(worker.pendingWork(), 1);
    // Blanks around it ask nothing new
    model.setSearchText(" m\t");
    EXPECT_EQ(worker.postedCount(), 1);
    // The answer for "m" comes back only after "ma" was typed: it is dropped
    ASSERT_TRUE(worker.runNextWork());
    model.setSearchText("ma");
    worker.deliverAll();
    EXPECT_FALSE(search->isCurrent());
    EXPECT_EQ(shown(), all);
    worker.drain();
    EXPECT_TRUE(search->isCurrent());
    EXPECT_EQ(shown(), QStringList{"gamma"});

    // A copy comes in before the answer for "BETA": that answer is dropped, the search made anew
    // over the history with the copy, and meanwhile what shows is the last answer
    model.setSearchText("BETA");
    ASSERT_TRUE(worker.runNextWork());
    copy("beta two");
    worker.deliverAll();
    EXPECT_EQ(shown(), QStringList{"gamma"});
    worker.drain();
    EXPECT_EQ(shown(), (QStringList{"beta two", "Beta report"}));
    // Entries deleted while a search is under way never show
    model.setSearchText("a");
    history->remove(history->items()[0].id);
    EXPECT_EQ(shown(), QStringList{"Beta report"});
    worker.drain();
    EXPECT_EQ(shown(), all);
    // An empty query shows the whole history at once
    model.setSearchText("x");
    model.setSearchText("");
    EXPECT_TRUE(search->isCurrent());
    EXPECT_EQ(shown(), all);
}

TEST_F(ClipSearchTest, AFileListIsFoundByAnyOfItsNamesButNotByItsFolders) {
    platform->fakePasteboard->copy({{"text/uri-list", "file:///tmp/a.txt\r\nfile:///srv/Report.pdf\r\n"}});
    history->capture();
    ASSERT_EQ(history->items()[0].kind, ClipItem::Kind::files);
    model.setSearchText("report.PDF");
    worker.drain();
    EXPECT_EQ(shown(), QStringList{"a.txt Report.pdf"});
    model.setSearchText("srv");
    worker.drain();
    EXPECT_TRUE(shown().isEmpty());
}

} // namespace
} // namespace corvane::testing
