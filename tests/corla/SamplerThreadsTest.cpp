/*
 * Checks a lookup table that a background worker fills from a posted function. asyncSampling
 * queues a function with an inclusive index range; entry j then holds 1 minus the function's value
 * at x = j / (size - 1). Completion shows through isIdle, so the tests poll it with waitUntil
 * before they read entries. Tests that must catch a refill mid-run block inside the sampled
 * function on an atomic flag or on isCancelled, which fixes the order of events without sleeping.
 */
#include "CurveTestSupport.h"

#include <corla/Sampler.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using corla::Sampler;
using corla_test::waitUntil;

namespace
{
std::vector<float> entries (const Sampler<float>& s)
{
    std::vector<float> v (s.getTableSize());
    for (size_t j = 0; j < v.size(); ++j)
        v[j] = s.getEntry (j);
    return v;
}

// The table stores 1 minus the sampled value, so constant (0.25f) reads back as 0.75. The counter
// is held by raw pointer and must outlive the jobs that use it.
Sampler<float>::Function constant (float value, std::atomic<int>* calls = nullptr)
{
    return [value, calls] (float) {
        if (calls != nullptr)
            ++*calls;
        return value;
    };
}
} // namespace

TEST (SamplerThreads, StartsIdleAndZeroed)
{
    Sampler<float> s (64);
    EXPECT_TRUE (s.isIdle());
    EXPECT_EQ (s.getTableSize(), 64u);
    for (float v : entries (s))
        EXPECT_EQ (v, 0.0f);
}

TEST (SamplerThreads, TooSmallTablesGetTwoEntries)
{
    // Size 1 would make the divisor in x = j / (size - 1) zero, and size 0 would wrap it. With two
    // entries x is 0 and 1, which stores 1 and 0.
    for (size_t n : { 0u, 1u })
    {
        Sampler<float> s (n);
        ASSERT_EQ (s.getTableSize(), 2u);
        s.asyncSampling ([] (float x) { return x; }, 0, 1);
        ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); }));
        EXPECT_EQ (s.getEntry (0), 1.0f);
        EXPECT_EQ (s.getEntry (1), 0.0f);
    }
}

TEST (SamplerThreads, FullRefillWritesEveryEntry)
{
    // With 257 entries the divisor is 256, so x, x * x and 1 - x * x are exact in float and
    // EXPECT_EQ can be used. Entry 128 has x = 0.5 and holds 0.75.
    constexpr size_t kSize = 257;
    Sampler<float> s (kSize);
    s.asyncSampling ([] (float x) { return x * x; }, 0, kSize - 1);
    ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); }));

    for (size_t j = 0; j < kSize; ++j)
    {
        const float x = (float)j / (float)(kSize - 1);
        EXPECT_EQ (s.getEntry (j), 1.0f - x * x) << j;
    }
    EXPECT_EQ (s.getEntry (kSize - 1), 0.0f);
}

TEST (SamplerThreads, PartialRanges)
{
    constexpr size_t kSize = 16;
    struct Case
    {
        const char* name;
        size_t first, last;
        size_t writtenFirst, writtenLast; // writtenFirst > writtenLast: nothing written
    };
    const std::vector<Case> cases {
        { "one entry", 5, 5, 5, 5 },
        { "first entry only", 0, 0, 0, 0 },
        { "last entry only", 15, 15, 15, 15 },
        { "first after last writes nothing", 7, 3, 1, 0 },
        { "last past the table is clipped", 10, 1000, 10, 15 },
        { "range wholly past the table writes nothing", 20, 30, 1, 0 },
    };

    for (const auto& c : cases)
    {
        // A new sampler per case starts zeroed, so an entry outside the written range must still
        // read 0.
        Sampler<float> s (kSize);
        s.asyncSampling (constant (0.25f), c.first, c.last);
        ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); })) << c.name;

        for (size_t j = 0; j < kSize; ++j)
        {
            const bool written = j >= c.writtenFirst && j <= c.writtenLast;
            EXPECT_EQ (s.getEntry (j), written ? 0.75f : 0.0f) << c.name << ", entry " << j;
        }
    }
}

TEST (SamplerThreads, RefillsDuringARunAreDoneInOrderAndIdleComesAfterBoth)
{
    constexpr size_t kSize = 8;
    Sampler<float> s (kSize);

    std::atomic<bool> started { false }, release { false };
    std::mutex logMutex;
    std::vector<int> log;
    const auto logged = [&] (int job, float value, bool block) {
        return [&, job, value, block] (float) {
            {
                const std::lock_guard<std::mutex> lock (logMutex);
                log.push_back (job);
            }
            if (block)
            {
                started = true;
                while (! release)
                    std::this_thread::yield();
            }
            return value;
        };
    };

    s.asyncSampling (logged (1, 0.1f, true), 0, 0);
    ASSERT_TRUE (waitUntil ([&] { return started.load(); }));

    s.asyncSampling (logged (2, 0.5f, false), 1, 4);
    s.asyncSampling (logged (3, 0.2f, false), 3, 6);
    EXPECT_FALSE (s.isIdle());

    release = true;
    ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); }));

    {
        const std::lock_guard<std::mutex> lock (logMutex);
        EXPECT_EQ (log, (std::vector<int> { 1, 2, 2, 2, 2, 3, 3, 3, 3 }));
    }
    const float a = 1.0f - 0.1f, b = 1.0f - 0.5f, c = 1.0f - 0.2f;
    EXPECT_EQ (entries (s), (std::vector<float> { a, b, b, c, c, c, c, 0.0f }));
}

TEST (SamplerThreads, ARefillPostedAsTheWorkerFinishesStillRuns)
{
    // Each round posts the second refill while the first one writes its only entry, so the
    // request lands around the moment the worker finds its queue empty.
    constexpr int kRounds = 1000;
    Sampler<float> s (4);

    for (int round = 0; round < kRounds; ++round)
    {
        std::atomic<bool> firstRunning { false };
        // The flag is raised before the function returns, so at that moment the worker has yet to
        // write the entry and look at its queue again. The flag is captured by reference, so the
        // round must wait for idle before it goes out of scope.
        s.asyncSampling ([&] (float) { firstRunning = true; return 0.0f; }, 0, 0);
        ASSERT_TRUE (waitUntil ([&] { return firstRunning.load(); }));

        // The value changes from round to round so that a lost refill shows: in round 5 entry 1
        // must read 0.995, while a leftover from round 4 would read 0.996.
        const float value = (float)round / (float)kRounds;
        s.asyncSampling (constant (value), 1, 1);
        ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); })) << round;
        ASSERT_EQ (s.getEntry (1), 1.0f - value) << "round " << round;
    }
}

TEST (SamplerThreads, SetTableSizeDuringALongRefill)
{
    constexpr size_t kLongSize = 1 << 16;
    Sampler<float> s (kLongSize);

    std::atomic<int> longCalls { 0 }, queuedCalls { 0 };
    s.asyncSampling ([&] (float) {
        ++longCalls;
        // Holds the refill inside its first entry until the resize has asked it to stop.
        while (! s.isCancelled())
            std::this_thread::yield();
        return 0.5f;
    },
                     0, kLongSize - 1);
    ASSERT_TRUE (waitUntil ([&] { return longCalls.load() > 0; }));
    s.asyncSampling (constant (0.5f, &queuedCalls), 0, kLongSize - 1);

    // Must return only after the worker has stopped, since the counts, the idle state and the new
    // table are checked below with no wait in between.
    s.setTableSize (100);

    EXPECT_EQ (longCalls.load(), 1) << "the running refill stops after its current entry";
    EXPECT_EQ (queuedCalls.load(), 0) << "queued refills write nothing";
    EXPECT_TRUE (s.isIdle());
    ASSERT_EQ (s.getTableSize(), 100u);
    for (float v : entries (s))
        EXPECT_EQ (v, 0.0f);

    s.asyncSampling (constant (0.25f), 0, 99);
    ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); }));
    for (float v : entries (s))
        EXPECT_EQ (v, 0.75f);
}

TEST (SamplerThreads, DestructionDuringARefillJoinsTheWorker)
{
    constexpr size_t kLongSize = 1 << 16;
    auto s = std::make_unique<Sampler<float>> (kLongSize);
    // The sampled function goes through a raw pointer because unique_ptr::reset clears its own
    // pointer before it deletes the object, while the worker still has to call isCancelled on it.
    auto* raw = s.get();

    std::atomic<int> calls { 0 }, queuedCalls { 0 };
    s->asyncSampling ([&calls, raw] (float) {
        ++calls;
        while (! raw->isCancelled())
            std::this_thread::yield();
        return 0.5f;
    },
                      0, kLongSize - 1);
    ASSERT_TRUE (waitUntil ([&] { return calls.load() > 0; }));
    s->asyncSampling (constant (0.5f, &queuedCalls), 0, kLongSize - 1);
    s->asyncSampling (constant (0.5f, &queuedCalls), 0, 10);

    s.reset();

    // The worker has been joined: nothing runs any more, and the queued jobs never ran.
    EXPECT_EQ (calls.load(), 1);
    EXPECT_EQ (queuedCalls.load(), 0);
}

// The test passes by getting to its end: neither a sampler with no refill posted nor one whose
// refill is done may hang in its destructor.
TEST (SamplerThreads, DestructionWhileIdleAndNeverStarted)
{
    {
        Sampler<float> neverStarted (16);
    }

    Sampler<float> s (16);
    s.asyncSampling (constant (0.5f), 0, 15);
    ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); }));
}

TEST (SamplerThreads, LookupInterpolatesAndClampsItsInput)
{
    Sampler<float> s (5);
    s.asyncSampling ([] (float x) { return x; }, 0, 4); // entries 1, 0.75, 0.5, 0.25, 0
    ASSERT_TRUE (waitUntil ([&] { return s.isIdle(); }));

    // The table position is x * 4: 0.125 lands halfway between the entries 1 and 0.75 and gives
    // 0.875, and 0.9 lands at 3.6 and gives 0.1. Inputs outside 0..1 clamp to the ends, and NaN
    // reads like 0.
    const std::vector<std::pair<float, float>> cases {
        { 0.0f, 1.0f },
        { 0.5f, 0.5f },
        { 0.125f, 0.875f },
        { 0.9f, 0.1f },
        { 1.0f, 0.0f },
        { -3.0f, 1.0f },
        { 7.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f },
        { std::numeric_limits<float>::infinity(), 0.0f },
        { -std::numeric_limits<float>::infinity(), 1.0f },
    };
    for (const auto& [x, expected] : cases)
        EXPECT_NEAR (s.lookup (x), expected, 1.0e-6f) << "x = " << x;

    EXPECT_EQ (s.getEntry (1000), 0.0f) << "indices past the table read the last entry";
}
