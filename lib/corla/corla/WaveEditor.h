#pragma once

#include "WaveEditorMouse.h"
#include "WaveEditorPaintMethod.h"
#include "WaveShaper.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace corla
{

/** A component for drawing a curve with the mouse inside an edit area: add, drag and delete
    points, bend segments by their relay points. After each edit it tells the curve's listeners
    and asks for the refill of only the table entries the edit touched.

    Thread safety: everything runs on the message thread except isUpdating(), which the audio
    thread calls and which reads one atomic flag. Lock order: the paint lock, then the points
    mutex; paint only tries both. */
template <typename T>
class WaveEditor : public juce::Component
{
public:
    /** Edits shaper, which must outlive the editor; message thread. */
    explicit WaveEditor (WaveShaper<T>& shaper);
    ~WaveEditor() override;

    /** The rectangle the unit square maps to, in this component's coordinates; message thread. */
    void setEditArea (juce::Rectangle<int> area);
    [[nodiscard]] juce::Rectangle<int> getEditArea() const noexcept { return editArea; }

    /** Replaces the drawing strategy; message thread. */
    void setPaintMethod (std::unique_ptr<WaveEditorPaintMethod> method);

    /** Screen positions of the points and of the relay points of every point but the last. */
    [[nodiscard]] const std::vector<juce::Point<float>>& getScreenPoints() const noexcept;
    [[nodiscard]] const std::vector<juce::Point<float>>& getScreenRelays() const noexcept;

    /** The mouse handling attached to this component, for owners that forward events to it. */
    [[nodiscard]] juce::MouseListener& getMouseMethod() noexcept { return *pimpl->mouseMethod; }

    /** True while a left press holds a point or relay point; any thread. */
    [[nodiscard]] bool isGrabbing() const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct PImpl;

    juce::Rectangle<int> editArea;
    std::unique_ptr<PImpl> pimpl;
    // Tried by paint, taken by the destructor so no paint is half way when the parts go.
    std::mutex paintMutex;

    JUCE_DECLARE_NON_COPYABLE (WaveEditor)
};

template <typename T>
struct WaveEditor<T>::PImpl : public WaveShaper<T>::Listener
{
    PImpl (WaveEditor& ownerEditor, WaveShaper<T>& curve)
        : owner (ownerEditor),
          shaper (curve),
          points (curve.getPoints()),
          pointsMutex (curve.getPointsMutex()),
          paintMethod (std::make_unique<WaveEditorPaintMethod>())
    {
        shaper.addListener (this);
        mouseMethod = std::make_unique<detail::MouseMethod_type1<PImpl, T>> (*this);
        owner.addMouseListener (mouseMethod.get(), true);
    }

    ~PImpl() override
    {
        owner.removeMouseListener (mouseMethod.get());
        shaper.removeListener (this);
    }

    void valueChanged() override
    {
        setAbsolutePosition();
        owner.repaint();
    }

    bool isUpdating() override { return grabbing.load (std::memory_order_relaxed); }

    /** Recomputes the screen lists from the points and the edit area. */
    void setAbsolutePosition()
    {
        const std::lock_guard<std::mutex> lock (pointsMutex);
        screenPoints.clear();
        screenRelays.clear();

        const auto a = owner.getEditArea().toFloat();
        const auto toScreen = [&a] (T x, T y) {
            return juce::Point<float> (a.getX() + a.getWidth() * static_cast<float> (x),
                                       a.getY() + a.getHeight() * static_cast<float> (y));
        };

        for (std::size_t j = 0; j < points.size(); ++j)
        {
            const auto& p = *points[j];
            const auto screen = toScreen (p.x, p.y);
            screenPoints.push_back (screen);

            if (j + 1 < points.size())
            {
                const auto next = toScreen (points[j + 1]->x, points[j + 1]->y);
                screenRelays.push_back ({ screen.x + (next.x - screen.x) * static_cast<float> (p.relay->x),
                                          screen.y + (next.y - screen.y) * static_cast<float> (p.relay->y) });
            }
        }
    }

    WaveEditor& owner;
    WaveShaper<T>& shaper;
    detail::EditPoints<T>& points;
    std::mutex& pointsMutex;
    std::unique_ptr<detail::MouseMethod_type1<PImpl, T>> mouseMethod;

    // Drag state: written with the points mutex held.
    detail::EditTarget<T> grabbed;
    std::atomic<bool> grabbing { false }; // mirrors grabbed for the audio thread
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;

    // Hover state, message thread only.
    bool xOut = false;
    bool yOut = false;
    bool inside = false;
    juce::Point<float> cur, last, down;
    bool grabRecorded = false;
    bool grabbedIsMain = false;
    int grabbedIndex = 0;

    std::vector<juce::Point<float>> screenPoints;
    std::vector<juce::Point<float>> screenRelays;
    const float hitRadius = 0.04f;
    const float fineFactor = 0.2f;
    std::unique_ptr<WaveEditorPaintMethod> paintMethod;
};

template <typename T>
WaveEditor<T>::WaveEditor (WaveShaper<T>& shaper)
    : pimpl (std::make_unique<PImpl> (*this, shaper))
{
}

template <typename T>
WaveEditor<T>::~WaveEditor()
{
    {
        const std::lock_guard<std::mutex> lock (paintMutex);
    }
    pimpl.reset();
}

template <typename T>
void WaveEditor<T>::setEditArea (juce::Rectangle<int> area)
{
    editArea = area;
    resized();
}

template <typename T>
void WaveEditor<T>::setPaintMethod (std::unique_ptr<WaveEditorPaintMethod> method)
{
    if (method != nullptr)
        pimpl->paintMethod = std::move (method);
}

template <typename T>
const std::vector<juce::Point<float>>& WaveEditor<T>::getScreenPoints() const noexcept
{
    return pimpl->screenPoints;
}

template <typename T>
const std::vector<juce::Point<float>>& WaveEditor<T>::getScreenRelays() const noexcept
{
    return pimpl->screenRelays;
}

template <typename T>
bool WaveEditor<T>::isGrabbing() const noexcept
{
    return pimpl->grabbing.load (std::memory_order_relaxed);
}

template <typename T>
void WaveEditor<T>::resized()
{
    if (editArea.getWidth() <= 0 || editArea.getHeight() <= 0)
        editArea = getLocalBounds();

    pimpl->setAbsolutePosition();
}

template <typename T>
void WaveEditor<T>::paint (juce::Graphics& g)
{
    std::unique_lock<std::mutex> paintLock (paintMutex, std::try_to_lock);
    if (! paintLock.owns_lock())
        return;

    auto& impl = *pimpl;
    auto& method = *impl.paintMethod;
    method.drawBackGround (g, getLocalBounds().toFloat(), editArea.toFloat());

    if (impl.inside)
        method.drawAreaHover (g, impl.cur, editArea.toFloat(), impl.xOut, impl.yOut);

    if (! impl.screenPoints.empty())
        method.drawLine (g, impl.screenPoints, impl.screenRelays);

    // Without the points the frame shows the line but no marks.
    std::unique_lock<std::mutex> pointsLock (impl.pointsMutex, std::try_to_lock);
    if (! pointsLock.owns_lock())
        return;

    const auto& points = impl.points;
    for (std::size_t j = 0; j < impl.screenPoints.size() && j < points.size(); ++j)
        method.drawPoint (g, impl.screenPoints[j], points[j]->highlighted != 0);
    for (std::size_t j = 0; j < impl.screenRelays.size() && j < points.size(); ++j)
        method.drawRelayPoint (g, impl.screenRelays[j], points[j]->relay->highlighted != 0);
}

} // namespace corla
