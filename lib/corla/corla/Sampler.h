#pragma once

#include "UnitClamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace corla
{

/** Lookup table of a curve, refilled on a worker thread that runs the queued refill jobs.
    Entry j holds 1 - f (j / (size - 1)) for the function f handed to the refill.

    Thread safety: requests, resizing and destruction come from one thread (the message
    thread); the worker writes entries; any thread may read entries and the idle flag without
    a lock. Entries are atomics, so a reader sees an entry either before or after a rewrite. */
template <typename T>
class Sampler
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "table entries are read on the audio thread");

    /** The function sampled for x in [0, 1]; called on the worker thread. */
    using Function = std::function<T (T)>;

    /** Fewer than two entries would leave no step between x = 0 and x = 1. */
    static constexpr std::size_t kMinimumSize = 2;

    /** Makes an idle sampler with a zeroed table of tableSize entries (at least 2); message thread. */
    explicit Sampler (std::size_t tableSize)
        : size (std::max (tableSize, kMinimumSize)),
          table (makeTable (size.load()))
    {
    }

    /** Stops the running job after its current entry, joins the worker; queued jobs are dropped. */
    ~Sampler()
    {
        cancel.store (true);
        if (worker.joinable())
            worker.join();
    }

    Sampler (const Sampler&) = delete;
    Sampler& operator= (const Sampler&) = delete;

    /** Queues a refill of entries first to last inclusive (clipped to the table) and makes sure
        a worker runs it; returns at once. Message thread. */
    void asyncSampling (Function func, std::size_t first, std::size_t last)
    {
        const std::lock_guard<std::mutex> lock (stateMutex);

        boost::asio::post (ioContext, [this, f = std::move (func), first, last] { runJob (f, first, last); });
        pendingJobs.fetch_add (1);

        if (! idle.load())
            return; // the running worker takes the job after the ones before it

        // An idle worker has left its loop and only returns, so this join is immediate.
        if (worker.joinable())
            worker.join();

        cancel.store (false);
        idle.store (false);

        try
        {
            worker = std::thread ([this] { workerBody(); });
        }
        catch (...)
        {
            idle.store (true); // the job stays queued for the next request
            throw;
        }
    }

    /** Stops and joins the worker, then replaces the table by n (at least 2) zeroed entries and
        reports idle. Message thread, before the table is visible to the audio thread. */
    void setTableSize (std::size_t n)
    {
        cancel.store (true);
        if (worker.joinable())
            worker.join();

        size.store (std::max (n, kMinimumSize));
        table = makeTable (size.load());
        idle.store (true, std::memory_order_release);
    }

    /** Number of table entries; any thread. */
    [[nodiscard]] std::size_t getTableSize() const noexcept { return size.load (std::memory_order_relaxed); }

    /** True when no worker runs and the table reflects every refill requested; any thread. */
    [[nodiscard]] bool isIdle() const noexcept { return idle.load (std::memory_order_acquire); }

    /** True once a resize or destruction has asked running jobs to stop, until the next worker starts. */
    [[nodiscard]] bool isCancelled() const noexcept { return cancel.load(); }

    /** Entry j (clipped to the table); any thread, lock-free. */
    [[nodiscard]] T getEntry (std::size_t j) const noexcept
    {
        const auto last = size.load (std::memory_order_relaxed) - 1;
        return table[std::min (j, last)].load (std::memory_order_relaxed);
    }

    /** Table value at x in [0, 1] (clamped, NaN as 0), linear between neighbouring entries;
        any thread, lock-free. */
    [[nodiscard]] T lookup (T x) const noexcept
    {
        const auto last = size.load (std::memory_order_relaxed) - 1;
        x = detail::clampToUnit (x);
        if (x >= T (1))
            return getEntry (last);

        const T scaled = x * static_cast<T> (last);
        const auto i = static_cast<std::size_t> (scaled);
        const T phi = scaled - static_cast<T> (i);
        return (T (1) - phi) * getEntry (i) + phi * getEntry (i + 1);
    }

private:
    static std::unique_ptr<std::atomic<T>[]> makeTable (std::size_t n) {
        auto entries = std::make_unique<std::atomic<T>[]> (n);
        for (std::size_t j = 0; j < n; ++j)
            entries[j].store (T (0), std::memory_order_relaxed);

        return entries;
    }

    void workerBody()
    {
        const juce::ScopedNoDenormals noDenormals;

        for (;;)
        {
            ioContext.run();

            const std::lock_guard<std::mutex> lock (stateMutex);
            ioContext.restart();

            // A job posted after run() found the queue empty must still run before we go idle.
            if (pendingJobs.load() > 0)
                continue;

            // A cancelled sampler never reports idle: its owner resets the state itself.
            idle.store (! cancel.load(), std::memory_order_release);
            return;
        }
    }

    void runJob (const Function& func, std::size_t first, std::size_t last) noexcept
    {
        pendingJobs.fetch_sub (1);

        if (cancel.load())
            return;

        // The size cannot change under a running job: resizing joins the worker first.
        const auto n = size.load (std::memory_order_relaxed);
        last = std::min (last, n - 1);
        const auto steps = static_cast<T> (n - 1);

        try
        {
            for (auto j = first; j <= last; ++j)
            {
                const T x = static_cast<T> (j) / steps;
                table[j].store (T (1) - func (x), std::memory_order_relaxed);

                if (cancel.load())
                    return;
            }
        }
        catch (const std::exception&)
        {
            // A curve that cannot be read now (its lock failed) keeps its previous entries.
        }
    }

    std::atomic<bool> idle { true };
    std::atomic<bool> cancel { false };
    std::atomic<std::size_t> size;              // written by the message thread only while no worker runs
    std::unique_ptr<std::atomic<T>[]> table;    // written by the worker, read by any thread
    boost::asio::io_context ioContext;          // the queue of refill jobs
    std::thread worker;                         // the current or last worker; message thread
    std::mutex stateMutex;                      // serialises requests against a finishing worker
    std::atomic<std::size_t> pendingJobs { 0 }; // posted and not yet started
};

} // namespace corla
