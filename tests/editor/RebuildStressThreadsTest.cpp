/*
 * Keeps a processor rendering audio on its own thread while the test thread opens the Config
 * window, drags a curve point, paints the views and closes the window again, which rebuilds the
 * engine. AudioThread supplies the load, and its block counter proves that it ran. Each of the 200
 * passes ends by checking that the dragged point survived the rebuild, and the next pass grabs the
 * point where the last one left it.
 */
#include "support/WaveEditorMouse.h"

#include "AnalyzerWindow.h"
#include "ConfigWindow.h"
#include "FormantShaping.h"
#include "MiniAnalyzer.h"
#include "SliderManager.h"
#include "WindowManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using wave_editor_test::Mouse;

namespace
{
// Walks the list of top-level windows from its end and returns the first whose dynamic type fits,
// or null. The list keeps ownership out of the caller's hands, so the pointer is good only while
// that window stays open.
template <typename WindowType>
WindowType* findWindow()
{
    for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
        if (auto* w = dynamic_cast<WindowType*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            return w;
    return nullptr;
}

/** Plays a voice-like tone through the processor on its own thread until stopped. */
class AudioThread
{
public:
    explicit AudioThread (VarnolithAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    // The flag must be set before the join, or run would loop forever; a std::thread destroyed
    // while still joinable would end the program.
    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int blocksProcessed() const { return blocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        double phase = 0.0;
        while (! stop.load())
        {
            // The tone is written anew for every block, since processBlock works in place and
            // leaves its output in the buffer.
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 256; ++n)
                    buffer.setSample (ch, n, 0.3f * static_cast<float> (std::sin (phase + 0.0628 * n)));
            // Advances by one block so the sine continues without a jump; 0.0628 radians per
            // sample is about 441 Hz at 44100 Hz.
            phase += 0.0628 * 256;
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    }

    VarnolithAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    // Declared last so that the flag, the counter and the processor reference are initialised
    // before run can touch them.
    std::thread thread;
};
} // namespace

TEST (FormantShapingThreads, ConfigRebuildsWhileProcessingAndDragging)
{
    constexpr int kRebuilds = 200;
    VarnolithAudioProcessor processor;
    testing_support::prepare (processor, 44100.0, 256);

    SliderManager sliders (236, processor);
    WindowManager windows (20, processor);
    FormantShaping shaping (processor, sliders);
    MiniAnalyzer mini (processor);
    shaping.setBounds (181, 10, 439, 267);
    mini.setBounds (181, 279, 439, 181);
    windows.setAnalyzerWindow(); // re-opened around every rebuild

    // Declared after the processor, so it is destroyed first and the thread is joined while the
    // processor still exists.
    AudioThread audio (processor);
    juce::Image image (juce::Image::ARGB, 439, 267, true);
    float firstY = 0.5f;

    for (int i = 0; i < kRebuilds; ++i)
    {
        SCOPED_TRACE (i);
        windows.setConfigWindow();
        auto* config = findWindow<ConfigWindow>();
        ASSERT_NE (config, nullptr);

        // Drag the first point while the audio thread evaluates the curve live.
        auto* editor = shaping.getWaveEditor();
        ASSERT_NE (editor, nullptr);
        Mouse m (*editor);
        // Cycles through 0.3, 0.4, 0.5, 0.6 and 0.7, so every pass moves the point to a new
        // height.
        const float y = 0.3f + 0.4f * static_cast<float> (i % 5) / 4.0f;
        m.enter (m.toScreen (0.0f, firstY));
        m.press (m.toScreen (0.0f, firstY), Mouse::left());
        m.drag (m.toScreen (0.0f, y), Mouse::left());
        {
            juce::Graphics g (image);
            shaping.paintEntireComponent (g, false);
        }
        mini.timerCallback();
        if (auto* analyzerWindow = findWindow<AnalyzerWindow>())
        {
            juce::Image big (juce::Image::ARGB, 64, 48, true);
            juce::Graphics g (big);
            analyzerWindow->getContent()->paint (g);
        }
        m.release (m.toScreen (0.0f, y));
        m.drag (m.toScreen (0.0f, 0.5f), Mouse::left()); // a stray drag with nothing grabbed
        firstY = y;

        // Closing the Config window deletes it and rebuilds the engine.
        config->closeButtonPressed();
        ASSERT_EQ (findWindow<ConfigWindow>(), nullptr);
        ASSERT_NE (findWindow<AnalyzerWindow>(), nullptr);

        // The rebuilt curve carries the drag over.
        const auto points = wave_editor_test::pointsOf (processor.engine->shaper);
        ASSERT_EQ (points.size(), 2u);
        ASSERT_NEAR (points[0].second, y, 1.0e-3f);

        // Lets queued messages run for 5 ms on every twentieth pass, ten times in all.
        if (i % 20 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    EXPECT_GT (audio.blocksProcessed(), 0);
}
