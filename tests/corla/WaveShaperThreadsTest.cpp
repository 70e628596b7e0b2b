/*
 * Checks a curve of points that can be read in two ways: directly from the points, or from a table
 * that a sampler fills in the background. Both give 1 minus the curve's y. Moving points leaves
 * the table as it was until a refill is queued, so tests wait for idle before they compare table
 * values. tryValue picks the path: it reads the filled table while no listener reports an edit,
 * and during an edit it evaluates the points, or returns false if their mutex is taken.
 */
#include "CurveTestSupport.h"
#include "support/AllocationCounter.h"

#include <corla/WaveShaper.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using corla::WaveShaper;
using corla_test::makePoints;
using corla_test::waitUntil;

namespace
{
// The tests read the counts straight after the notifying call, so the callbacks must have run by
// the time it returns. updating can be relaxed because it guards no other data.
struct CountingListener : WaveShaper<float>::Listener
{
    void valueChanged() override { ++values; }
    void pointChanged() override { ++points; }
    bool isUpdating() override { return updating.load (std::memory_order_relaxed); }

    int values = 0;
    int points = 0;
    std::atomic<bool> updating { false };
};

struct NamedCurve
{
    const char* name;
    corla::PointsData points;
};

// Each point is x, y and, where given, the relay point's x and y. The last three curves are edge
// cases: one that ends at x = 0.8, and two with no segment at all. The allocation test takes the
// curve at index 2, so keep that position when adding entries.
std::vector<NamedCurve> curves()
{
    return {
        { "default", corla::PointsData::defaultCurve() },
        { "quadratic rise", makePoints ({ { 0.0f, 0.0f, 0.25f, 0.75f }, { 1.0f, 1.0f } }) },
        { "mixed", makePoints ({ { 0.0f, 0.8f, 0.1f, 0.9f }, { 0.3f, 0.2f, 0.7f, 0.2f }, { 0.55f, 0.6f }, { 0.7f, 0.1f, 0.8f, 0.3f }, { 1.0f, 0.9f } }) },
        { "last point inside", makePoints ({ { 0.0f, 0.3f, 0.6f, 0.2f }, { 0.8f, 0.7f } }) },
        { "one point", makePoints ({ { 0.5f, 0.3f } }) },
        { "no points", {} },
    };
}

void waitIdle (WaveShaper<float>& shaper)
{
    ASSERT_TRUE (waitUntil ([&] { return shaper.isSamplerIdle(); }));
}
} // namespace

TEST (WaveShaperThreads, DefaultCurveFillsTheTableWithHalf)
{
    WaveShaper<float> shaper (corla::PointsData::defaultCurve(), 1024);
    EXPECT_EQ (shaper.getTableSize(), 1024u);
    waitIdle (shaper);

    for (int j = 0; j < 1024; ++j)
        EXPECT_EQ (shaper.tableValue ((float)j / 1023.0f), 0.5f) << j;

    // The last entry holds what was drawn, so the formant factor stays 1 at the top of the range.
    EXPECT_EQ (shaper.tableValue (1.0f), 0.5f);
    EXPECT_EQ (shaper.directValue (1.0f), 0.5f);
}

TEST (WaveShaperThreads, TableMatchesDirectEvaluationAtEveryEntry)
{
    for (const auto& curve : curves())
    {
        for (size_t size : { 1024u, 1000u, 4096u })
        {
            // Built at 1024 and then resized, so the other sizes also cover the refill that
            // setTableSize starts itself; no refillAll is needed.
            WaveShaper<float> shaper (curve.points, 1024);
            shaper.setTransformType (2);
            if (size != 1024)
                shaper.setTableSize (size);
            waitIdle (shaper);
            ASSERT_EQ (shaper.getTableSize(), size);

            for (size_t j = 0; j < size; ++j)
            {
                // At x = j / (size - 1) the lookup lands on entry j, so the table must match to
                // float precision. The looser 2.0e-3 further down allows for straight lines drawn
                // between entries of a bent curve.
                const float x = (float)j / (float)(size - 1);
                ASSERT_FLOAT_EQ (shaper.tableValue (x), shaper.directValue (x)) << curve.name << ", size " << size << ", entry " << j;
            }

            // Between the entries the table interpolates the curve closely, and the batch
            // transform agrees with the single lookup.
            std::vector<float> in (3001), out (in.size());
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = ((float)i + 0.37f) / (float)in.size();
            shaper.processTable (in.data(), out.data(), (int)in.size());

            for (size_t i = 0; i < in.size(); ++i)
            {
                EXPECT_NEAR (shaper.tableValue (in[i]), shaper.directValue (in[i]), 2.0e-3f) << curve.name << ", x " << in[i];
                EXPECT_NEAR (out[i], shaper.tableValue (in[i]), 1.0e-6f) << curve.name << ", x " << in[i];
            }
        }
    }
}

// Fewer than two points make no segment. Both paths then give 1, the same as a curve with y = 0
// throughout.
TEST (WaveShaperThreads, PointsWithoutCurveReadAsOne)
{
    for (const auto& points : { corla::PointsData {}, makePoints ({ { 0.5f, 0.3f } }) })
    {
        WaveShaper<float> shaper (points, 64);
        waitIdle (shaper);
        for (float x : { 0.0f, 0.5f, 1.0f })
        {
            EXPECT_EQ (shaper.tableValue (x), 1.0f);
            EXPECT_EQ (shaper.directValue (x), 1.0f);
        }
    }
}

TEST (WaveShaperThreads, ConstructionKeepsTheRecordsInTheirOrder)
{
    // The records run 0, 1, 0.5 in x. The live list must keep that order rather than sort it, so
    // index 2 is the point at 0.5.
    auto data = makePoints ({ { 0.0f, 0.2f, 0.3f, 0.3f }, { 1.0f, 0.8f }, { 0.5f, 0.4f, 0.1f, 0.9f } });
    data.edits[0].d = true;
    data.edits[0].h = false;
    data.edits[1].rd = true;
    data.edits[1].rh = false;
    data.edits[1].rv = false;

    WaveShaper<float> shaper (data, 64);
    waitIdle (shaper);

    {
        const std::lock_guard<std::mutex> lock (shaper.getPointsMutex());
        const auto& points = shaper.getPoints();
        ASSERT_EQ (points.size(), 3u);
        EXPECT_EQ (points[2]->x, 0.5f);
        EXPECT_TRUE (points[0]->undeletable);
        EXPECT_FALSE (points[0]->xMovable);
        EXPECT_EQ (points[0]->highlighted, 0);

        // Live relay points always take the same flags, whatever the record says.
        EXPECT_FALSE (points[1]->relay->undeletable);
        EXPECT_TRUE (points[1]->relay->xMovable);
        EXPECT_TRUE (points[1]->relay->yMovable);
        EXPECT_EQ (points[2]->relay->x, 0.1f);
        EXPECT_EQ (points[2]->relay->y, 0.9f);
    }

    // The copy reflects the live points, so the relay flags of record 1 come back as the fixed
    // live ones (rd false, rh true), not as they were set above.
    const auto copy = shaper.copyPoints();
    ASSERT_EQ (copy.edits.size(), 3u);
    EXPECT_EQ (copy.edits[2].x, 0.5f);
    EXPECT_EQ (copy.edits[2].ry, 0.9f);
    EXPECT_TRUE (copy.edits[0].d);
    EXPECT_FALSE (copy.edits[1].rd);
    EXPECT_TRUE (copy.edits[1].rh);
}

TEST (WaveShaperThreads, ListenersAreNotifiedInOrderAndOnce)
{
    WaveShaper<float> shaper (corla::PointsData::defaultCurve(), 64);
    CountingListener a, b;

    shaper.addListener (&a);
    // Adding the same listener twice registers it once: a.values is 1, not 2, after refillAll.
    shaper.addListener (&a);
    shaper.addListener (&b);

    shaper.refillAll();
    shaper.notifyPointChanged();
    EXPECT_EQ (a.values, 1);
    EXPECT_EQ (b.values, 1);
    EXPECT_EQ (a.points, 1);

    shaper.setTableSize (128);
    EXPECT_EQ (a.values, 2) << "a resize refills and tells the listeners";

    EXPECT_FALSE (shaper.isAnyListenerUpdating());
    b.updating = true;
    EXPECT_TRUE (shaper.isAnyListenerUpdating());

    shaper.removeListener (&b);
    shaper.removeListener (&b);
    EXPECT_FALSE (shaper.isAnyListenerUpdating());
    shaper.notifyValueChanged();
    EXPECT_EQ (b.values, 2);
    EXPECT_EQ (a.values, 3);

    // The listeners are declared after the shaper and so are destroyed before it; removing them
    // first keeps it from holding dangling pointers.
    shaper.removeListener (&a);
    waitIdle (shaper);
}

TEST (WaveShaperThreads, TryValueUsesTheTableOnlyWhenItIsCurrent)
{
    WaveShaper<float> shaper (corla::PointsData::defaultCurve(), 256);
    CountingListener editor;
    shaper.addListener (&editor);
    waitIdle (shaper);

    // Move the curve without a refill, as a drag in progress does.
    shaper.replacePoints (makePoints ({ { 0.0f, 0.2f }, { 1.0f, 0.2f } }));

    float value = -1.0f;
    ASSERT_TRUE (shaper.tryValue (0.3f, value));
    EXPECT_EQ (value, 0.5f) << "no edit announced: the table is read";

    editor.updating = true;
    ASSERT_TRUE (shaper.tryValue (0.3f, value));
    EXPECT_FLOAT_EQ (value, 0.8f) << "an edit in progress: the curve is evaluated";

    // With the points locked elsewhere the reader reports failure instead of waiting.
    std::atomic<bool> locked { false }, release { false };
    // A second thread has to hold the mutex, because try_lock on a std::mutex that the calling
    // thread already owns is undefined behaviour.
    std::thread holder ([&] {
        const std::lock_guard<std::mutex> lock (shaper.getPointsMutex());
        locked = true;
        while (! release)
            std::this_thread::yield();
    });
    ASSERT_TRUE (waitUntil ([&] { return locked.load(); }));

    value = -1.0f;
    EXPECT_FALSE (shaper.tryValue (0.3f, value));
    EXPECT_FALSE (shaper.tryDirectValue (0.3f, value));
    EXPECT_EQ (value, -1.0f);

    editor.updating = false;
    EXPECT_TRUE (shaper.tryValue (0.3f, value)) << "the table path takes no lock";
    EXPECT_EQ (value, 0.5f);

    release = true;
    // Destroying a std::thread that is still joinable ends the program, so the join has to come
    // before the end of the test. After it the points mutex is free again.
    holder.join();

    shaper.refillAll();
    waitIdle (shaper);
    ASSERT_TRUE (shaper.tryValue (0.3f, value));
    EXPECT_FLOAT_EQ (value, 0.8f);
    shaper.removeListener (&editor);
}

TEST (WaveShaperThreads, TryValueWhileARefillRuns)
{
    // A flat curve gives 0.9 at every x, so one expected value fits both paths, while a table
    // entry not yet filled would read 0. The large size makes the refill long enough to be worth
    // polling; a false result is allowed and skipped.
    WaveShaper<float> shaper (makePoints ({ { 0.0f, 0.1f }, { 1.0f, 0.1f } }), 1 << 18);

    // Whatever the worker is doing, every answer is the curve's value, from table or curve.
    for (int i = 0; i < 2000 && ! shaper.isSamplerIdle(); ++i)
    {
        float value = -1.0f;
        if (shaper.tryValue (0.5f, value))
        {
            EXPECT_FLOAT_EQ (value, 0.9f);
        }
    }
    waitIdle (shaper);
}

TEST (WaveShaperThreads, TransformTypes)
{
    // y falls from 1 to 0, so the stored 1 - y equals x. Input 0.3 has position 0.3 * 4 = 1.2:
    // nearest reads entry 1, which is 0.25, and interpolation gives 0.25 + 0.2 * 0.25 = 0.3.
    WaveShaper<float> shaper (makePoints ({ { 0.0f, 1.0f }, { 1.0f, 0.0f } }), 5); // entries 0, .25, .5, .75, 1
    waitIdle (shaper);

    const std::vector<float> in { 0.0f, 0.3f, 0.5f, 1.0f };
    std::vector<float> out (in.size(), -1.0f);

    shaper.setTransformType (0);
    shaper.processTable (in.data(), out.data(), (int)in.size());
    EXPECT_EQ (out, (std::vector<float> (in.size(), -1.0f)));

    shaper.setTransformType (1);
    shaper.processTable (in.data(), out.data(), (int)in.size());
    EXPECT_EQ (out, (std::vector<float> { 0.0f, 0.25f, 0.5f, 1.0f }));

    shaper.setTransformType (2);
    shaper.processTable (in.data(), out.data(), (int)in.size());
    EXPECT_NEAR (out[1], 0.3f, 1.0e-6f);
    EXPECT_EQ (out[3], 1.0f);
}

TEST (WaveShaperThreads, DestructionDuringARefill)
{
    for (int i = 0; i < 20; ++i)
    {
        // Declared outside the shaper's scope so that its count can be read after the destructor.
        // The count is 1 because the constructor's fill came before addListener and the range
        // refill of 10..20 sends no valueChanged.
        CountingListener listener;
        {
            WaveShaper<float> shaper (corla::PointsData::defaultCurve(), 1 << 16);
            shaper.addListener (&listener);
            shaper.refillAll();
            shaper.asyncSampling (10, 20);
            shaper.removeListener (&listener);
        }
        EXPECT_EQ (listener.values, 1);
    }
}

TEST (WaveShaperThreads, AudioThreadReadersNeitherAllocateNorWait)
{
    WaveShaper<float> shaper (curves()[2].points, 4096);
    shaper.setTransformType (2);
    CountingListener editor;
    shaper.addListener (&editor);
    waitIdle (shaper);

    // Allocated before the counter starts, so the buffers' own storage is not counted.
    std::vector<float> in (2048, 0.3f), out (in.size());
    float value = 0.0f;
    {
        testing_support::ScopedAllocationCounter allocations;
        EXPECT_TRUE (shaper.tryValue (0.4f, value));
        // With the flag set, the second tryValue evaluates the points instead of reading the
        // table, so both paths are measured.
        editor.updating = true;
        EXPECT_TRUE (shaper.tryValue (0.4f, value));
        EXPECT_TRUE (shaper.tryDirectValue (0.6f, value));
        shaper.processTable (in.data(), out.data(), (int)in.size());
        EXPECT_EQ (allocations.count(), 0);
    }
    shaper.removeListener (&editor);
}
