#pragma once

#include "CurveEvaluation.h"
#include "EditPoint.h"
#include "PointsData.h"
#include "SIMDTransform.h"
#include "Sampler.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace corla
{

/** The formant-shaping curve: points in the unit square (x = F0 position, y downwards) joined by
    straight or quadratic segments, with a lookup table of 1 - f (curve) refilled on a worker.

    Thread safety: the points are guarded by getPointsMutex(), always the last lock taken.
    Construction, listener changes, edits, refill requests and resizing happen on the message
    thread; the listener list changes only while no audio block is processed. The audio thread
    uses only the noexcept readers (isSamplerIdle, isAnyListenerUpdating, tableValue,
    tryDirectValue, tryValue, processTable), which never wait and never throw. */
template <typename T>
class WaveShaper
{
public:
    /** Observer of the curve; callbacks come on the message thread unless stated. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** After every request to refill the table. */
        virtual void valueChanged() {}

        /** After every interactive edit of the points. */
        virtual void pointChanged() {}

        /** Audio thread: true while an edit is in progress and the table may lag behind. Must not lock. */
        virtual bool isUpdating() { return false; }
    };

    using Point = detail::EditPoint<T>;
    using Points = detail::EditPoints<T>;

    /** Builds the curve from the records (kept in the order given) and fills a table of
        tableSize entries on the worker; message thread. */
    WaveShaper (const PointsData& points, std::size_t tableSize);
    ~WaveShaper();

    WaveShaper (const WaveShaper&) = delete;
    WaveShaper& operator= (const WaveShaper&) = delete;

    /** Appends the listener unless present; message thread, no block in progress. */
    void addListener (Listener* listener);
    /** Removes the listener's first occurrence; message thread, no block in progress. */
    void removeListener (Listener* listener);

    /** The live points; read and write them only with getPointsMutex() held, keep ascending x. */
    [[nodiscard]] Points& getPoints() noexcept;
    /** Guards the points and every point field. */
    [[nodiscard]] std::mutex& getPointsMutex() noexcept;

    /** The records of the live points, in order; takes the points mutex. Message thread. */
    [[nodiscard]] PointsData copyPoints();
    /** Replaces all points by the records (in the order given; relay points get fixed flags:
        deletable, movable both ways); takes the points mutex, requests no refill. Message thread. */
    void replacePoints (const PointsData& points);

    /** Curve value at x (0..1, finite); the caller holds the points mutex. */
    [[nodiscard]] T evaluateCurve (T x) const noexcept;
    /** f (x) for the sampler: locks the points mutex once, evaluates, applies the value function. */
    [[nodiscard]] std::function<T (T)> createSamplerFunc();
    /** 1 - f (x) at once; blocks on the points mutex, so not for the audio thread. */
    [[nodiscard]] T directValue (T x);
    /** 1 - f (x) if the points mutex is free right now; false (value untouched) if not. Any thread. */
    [[nodiscard]] bool tryDirectValue (T x, T& value) noexcept;
    /** Table value at x (clamped to 0..1, NaN as 0), linear between entries; lock-free. */
    [[nodiscard]] T tableValue (T x) const noexcept;
    /** The engine's reader: the table when no refill or edit is pending, else tryDirectValue.
        False (value untouched) when the points are locked; keep the previous value then. Audio thread. */
    [[nodiscard]] bool tryValue (T x, T& value) noexcept;
    /** Batch table lookup through the current transform; inputs clamped to 0..1. Audio thread. */
    void processTable (const T* in, T* out, int count) noexcept;

    /** Queues a refill of table entries first to last inclusive; message thread. */
    void asyncSampling (std::size_t first, std::size_t last);
    /** Refills the whole table, then valueChanged() to every listener; message thread. */
    void refillAll();
    /** valueChanged() to every listener in order; message thread. */
    void notifyValueChanged();
    /** pointChanged() to every listener in order; message thread. */
    void notifyPointChanged();
    /** True as soon as one listener is updating; no lock. Audio thread. */
    [[nodiscard]] bool isAnyListenerUpdating() const noexcept;

    /** Replaces the batch transform (0 off, 1 nearest, 2 linear), keeping its buffer size; message thread. */
    void setTransformType (int type);
    /** Resizes the table (at least 2 entries) and refills it; message thread, before audio use. */
    void setTableSize (std::size_t n);
    /** Number of table entries; any thread. */
    [[nodiscard]] std::size_t getTableSize() const noexcept;
    /** True when no refill is pending and the table matches the points; any thread. */
    [[nodiscard]] bool isSamplerIdle() const noexcept;

private:
    struct PImpl;
    std::unique_ptr<PImpl> pimpl;
};

template <typename T>
struct WaveShaper<T>::PImpl
{
    explicit PImpl (std::size_t tableSize)
        : sampler (tableSize),
          transform (std::make_unique<detail::SIMDTransformRound<T>> (sampler, kInitialBufferSize))
    {
    }

    static constexpr std::size_t kInitialBufferSize = 1024;

    std::vector<Listener*> listeners; // message thread; read by the audio thread
    Points points;                    // guarded by pointsMutex
    std::mutex pointsMutex;
    std::function<T (T, T, T)> function_ = [] (T value, T, T) { return value; };
    Sampler<T> sampler; // destroyed (joined) before the points
    std::unique_ptr<detail::SIMDTransform<T>> transform;
    T functionHigh = T (1);
    T functionLow = T (0);
};

template <typename T>
WaveShaper<T>::WaveShaper (const PointsData& points, std::size_t tableSize)
    : pimpl (std::make_unique<PImpl> (tableSize))
{
    replacePoints (points);
    refillAll();
}

template <typename T>
WaveShaper<T>::~WaveShaper() = default;

template <typename T>
void WaveShaper<T>::addListener (Listener* listener)
{
    auto& list = pimpl->listeners;
    if (std::find (list.begin(), list.end(), listener) == list.end())
        list.push_back (listener);
}

template <typename T>
void WaveShaper<T>::removeListener (Listener* listener)
{
    auto& list = pimpl->listeners;
    if (auto it = std::find (list.begin(), list.end(), listener); it != list.end())
        list.erase (it);
}

template <typename T>
typename WaveShaper<T>::Points& WaveShaper<T>::getPoints() noexcept
{
    return pimpl->points;
}

template <typename T>
std::mutex& WaveShaper<T>::getPointsMutex() noexcept
{
    return pimpl->pointsMutex;
}

template <typename T>
PointsData WaveShaper<T>::copyPoints()
{
    PointsData data;
    const std::lock_guard<std::mutex> lock (pimpl->pointsMutex);
    data.edits.reserve (pimpl->points.size());

    for (const auto& p : pimpl->points)
    {
        PointsData::Edit e;
        e.d = p->undeletable;
        e.h = p->xMovable;
        e.v = p->yMovable;
        e.x = static_cast<float> (p->x);
        e.y = static_cast<float> (p->y);
        e.rd = p->relay->undeletable;
        e.rh = p->relay->xMovable;
        e.rv = p->relay->yMovable;
        e.rx = static_cast<float> (p->relay->x);
        e.ry = static_cast<float> (p->relay->y);
        data.edits.push_back (e);
    }

    return data;
}

template <typename T>
void WaveShaper<T>::replacePoints (const PointsData& points)
{
    // Built outside the lock so the audio thread's try-lock is refused as briefly as possible.
    Points fresh;
    fresh.reserve (points.edits.size());

    for (const auto& e : points.edits)
    {
        auto p = std::make_unique<Point>();
        p->undeletable = e.d;
        p->xMovable = e.h;
        p->yMovable = e.v;
        p->x = static_cast<T> (e.x);
        p->y = static_cast<T> (e.y);
        p->relay->x = static_cast<T> (e.rx);
        p->relay->y = static_cast<T> (e.ry);
        fresh.push_back (std::move (p));
    }

    const std::lock_guard<std::mutex> lock (pimpl->pointsMutex);
    pimpl->points.swap (fresh);
}

template <typename T>
T WaveShaper<T>::evaluateCurve (T x) const noexcept
{
    return detail::evaluateCurve (pimpl->points, x);
}

template <typename T>
std::function<T (T)> WaveShaper<T>::createSamplerFunc()
{
    return [impl = pimpl.get()] (T x) {
        T c;
        {
            const std::lock_guard<std::mutex> lock (impl->pointsMutex);
            c = detail::evaluateCurve (impl->points, x);
        }
        return impl->function_ (c, impl->functionLow, impl->functionHigh);
    };
}

template <typename T>
T WaveShaper<T>::directValue (T x)
{
    return T (1) - createSamplerFunc() (x);
}

template <typename T>
bool WaveShaper<T>::tryDirectValue (T x, T& value) noexcept
{
    std::unique_lock<std::mutex> lock (pimpl->pointsMutex, std::try_to_lock);
    if (! lock.owns_lock())
        return false;

    const T c = detail::evaluateCurve (pimpl->points, x);
    lock.unlock();
    value = T (1) - pimpl->function_ (c, pimpl->functionLow, pimpl->functionHigh);
    return true;
}

template <typename T>
T WaveShaper<T>::tableValue (T x) const noexcept
{
    return pimpl->sampler.lookup (x);
}

template <typename T>
bool WaveShaper<T>::tryValue (T x, T& value) noexcept
{
    // The listeners are asked only when the table itself is current.
    if (isSamplerIdle() && ! isAnyListenerUpdating())
    {
        value = tableValue (x);
        return true;
    }

    return tryDirectValue (x, value);
}

template <typename T>
void WaveShaper<T>::processTable (const T* in, T* out, int count) noexcept
{
    pimpl->transform->process (in, out, count);
}

template <typename T>
void WaveShaper<T>::asyncSampling (std::size_t first, std::size_t last)
{
    pimpl->sampler.asyncSampling (createSamplerFunc(), first, last);
}

template <typename T>
void WaveShaper<T>::refillAll()
{
    asyncSampling (0, getTableSize() - 1);
    notifyValueChanged();
}

template <typename T>
void WaveShaper<T>::notifyValueChanged()
{
    for (auto* l : pimpl->listeners)
        l->valueChanged();
}

template <typename T>
void WaveShaper<T>::notifyPointChanged()
{
    for (auto* l : pimpl->listeners)
        l->pointChanged();
}

template <typename T>
bool WaveShaper<T>::isAnyListenerUpdating() const noexcept
{
    const auto& list = pimpl->listeners;
    return std::any_of (list.begin(), list.end(), [] (Listener* l) { return l->isUpdating(); });
}

template <typename T>
void WaveShaper<T>::setTransformType (int type)
{
    auto& t = pimpl->transform;
    t = detail::makeTransform (type, pimpl->sampler, t->getBufferSize());
}

template <typename T>
void WaveShaper<T>::setTableSize (std::size_t n)
{
    pimpl->sampler.setTableSize (n);
    refillAll();
}

template <typename T>
std::size_t WaveShaper<T>::getTableSize() const noexcept
{
    return pimpl->sampler.getTableSize();
}

template <typename T>
bool WaveShaper<T>::isSamplerIdle() const noexcept
{
    return pimpl->sampler.isIdle();
}

} // namespace corla
