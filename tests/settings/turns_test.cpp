// Writers of one store that wait for each other: each gets its turn before the writer ahead of it
// writes again, and a writer kept out for ten seconds says so and changes nothing.

#include "platform/core/error.h"
#include "platform/settings/store.h"
#include "tests/harness/file_layer.h"
#include "tests/harness/held_commit.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

using platform::PlatformError;
using platform::settings::Store;

namespace {

// What the call failed with: its error number and text; 0 and nothing when it did not fail.
struct Outcome {
    int number = 0;
    std::string text;
};

Outcome outcomeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const PlatformError& e) {
        return {e.number(), e.text().toStdString()};
    }
    return {};
}

class StoreTurns : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::file_layer::install(); } // before any store is opened

    QTemporaryDir dir;
    QString file = dir.filePath("settings.db");
};

// SQLite alone lets the writer that just committed take the lock again at once, while the waiting
// one sleeps between looks; in turn, the waiting one goes first.
TEST_F(StoreTurns, AWaitingWriterGoesBeforeTheOneAheadOfItWritesAgain) {
    Store ahead(file), behind(file);
    Outcome aheadOutcome, behindOutcome;
    std::jthread writingAhead, writingBehind; // joined after the commit is let go
    harness::HeldCommit held;
    writingAhead = std::jthread([&] {
        aheadOutcome = outcomeOf([&] {
            ahead.write("Vasto", "Vasto.ini", "Title", "first");
            ahead.write("Vasto", "Vasto.ini", "Title", "again");
        });
    });
    ASSERT_TRUE(held.waitUntilHeld());
    writingBehind = std::jthread(
        [&] { behindOutcome = outcomeOf([&] { behind.write("Vasto", "Vasto.ini", "Title", "behind"); }); });
    ASSERT_TRUE(held.waitUntilRefused(1)); // it waits for the lock
    held.release();
    writingAhead.join();
    writingBehind.join();

    EXPECT_EQ(aheadOutcome.text, "");
    EXPECT_EQ(behindOutcome.text, "");
    // The last write is the second one of the writer that was ahead.
    EXPECT_EQ(Store(file).read("Vasto", "Vasto.ini", "Title", "Z").toStdString(), "again");
}

TEST_F(StoreTurns, WritersKeptOutForTheirWholeWaitSaySoAndChangeNothing) {
    // The programs wait ten seconds; a quarter of a second shows the same.
    const std::chrono::milliseconds wait(250);
    const QString locked = u"another program kept it locked for 0.25 seconds"_s;
    const QString name = QDir::toNativeSeparators(file);
    std::unique_ptr<Store> ahead = std::make_unique<Store>(file);
    ahead->write("Vasto", "Vasto.ini", "Title", "before");
    Store writer(file, wait), deleter(file, wait);

    struct Waiter {
        const char* what;
        std::function<void()> call;
        QString message;
    };
    const std::vector<Waiter> waiters = {
        {"a write", [&] { writer.write("Vasto", "Vasto.ini", "Other", "behind"); },
         u"Cannot save to the settings file %1: %2"_s.arg(name, locked)},
        {"a deletion", [&] { deleter.deleteSection("Vasto", "Vasto.ini"); },
         u"Cannot save to the settings file %1: %2"_s.arg(name, locked)},
        {"a program starting", [&] { Store opening(file, wait); },
         u"Cannot open the settings file %1: %2"_s.arg(name, locked)},
    };
    std::vector<Outcome> outcomes(waiters.size());
    Outcome aheadOutcome;
    {
        std::vector<std::jthread> threads; // joined after the commit is let go
        harness::HeldCommit held;
        threads.emplace_back(
            [&] { aheadOutcome = outcomeOf([&] { ahead->write("Vasto", "Vasto.ini", "Title", "held"); }); });
        ASSERT_TRUE(held.waitUntilHeld());
        for (std::size_t i = 0; i < waiters.size(); ++i)
            threads.emplace_back([&, i] { outcomes[i] = outcomeOf(waiters[i].call); });
        // Every waiter gives up by itself while the commit is still held.
        for (std::size_t i = 1; i < threads.size(); ++i)
            threads[i].join();
    }
    for (std::size_t i = 0; i < waiters.size(); ++i) {
        SCOPED_TRACE(waiters[i].what);
        EXPECT_EQ(outcomes[i].number, platform::err::PathFileAccess);
        EXPECT_EQ(outcomes[i].text, waiters[i].message.toStdString());
    }
    EXPECT_EQ(aheadOutcome.text, "");

    ahead.reset();
    Store after(file);
    EXPECT_EQ(after.read("Vasto", "Vasto.ini", "Title", "Z").toStdString(), "held");
    EXPECT_EQ(after.read("Vasto", "Vasto.ini", "Other", "Z").toStdString(), "Z");
}

} // namespace
