/*
 * Builds the real editor, bends its curve with mouse drags, renders a synthetic voice through the
 * processor and saves pictures of the main window and the analyzer window as PNG files. The order
 * matters: the curve is edited and its sampler awaited before the audio runs, and the analyzers
 * are fed and ticked by hand before the snapshots are taken. The files are for looking at; the
 * test itself checks the layout and that the three drawing areas are not blank.
 */
#include "support/WaveEditorMouse.h"

#include "AnalyzerWindow.h"
#include "FormantShaping.h"
#include "MiniAnalyzer.h"
#include "PluginEditor.h"
#include "VarnolithPlugin.h"
#include <measure/SyntheticVoice.h>

#include <gtest/gtest.h>

using wave_editor_test::Mouse;

namespace
{
// Uses the folder named by the environment variable, or the working directory if it is unset or
// empty, and creates the editor subfolder on demand.
juce::File outputFolder()
{
    const auto root = juce::SystemStats::getEnvironmentVariable ("TAVROSEN_TEST_OUTPUT", {});
    auto folder = (root.isNotEmpty() ? juce::File (root) : juce::File::getCurrentWorkingDirectory()).getChildFile ("editor");
    folder.createDirectory();
    return folder;
}

void save (const juce::Image& image, const juce::String& name)
{
    const auto file = outputFolder().getChildFile (name + ".png");
    // A JUCE FileOutputStream appends to an existing file, so an older picture has to go first or
    // the new data would land behind it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Looks at direct children only and returns the first of the type, or null. The parent keeps
// ownership.
template <typename T>
T* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*> (child))
            return found;
    return nullptr;
}

// Opaque backdrop in the default look-and-feel's window colour, as the standalone window gives.
juce::Image onBackground (const juce::Image& image)
{
    juce::Image out (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g (out);
    g.fillAll (juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    g.drawImageAt (image, 0, 0);
    return out;
}

// Any pixel with some opacity counts. This is meaningful on the raw snapshots but not on the
// results of onBackground, which are opaque everywhere.
bool hasInk (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}
} // namespace

TEST (EditorSnapshot, MainWindowWithAnEditedCurveAndTheAnalyzerWithAVoice)
{
    VarnolithPlugin processor;
    testing_support::prepare (processor, 44100.0, 512);
    // Declared after the processor so that the editor is destroyed first, as JUCE requires.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    auto* shaping = findChild<FormantShaping> (*editor);
    auto* mini = findChild<MiniAnalyzer> (*editor);
    ASSERT_NE (shaping, nullptr);
    ASSERT_NE (mini, nullptr);
    EXPECT_EQ (shaping->getBounds(), juce::Rectangle<int> (181, 10, 439, 267));
    EXPECT_EQ (mini->getBounds(), juce::Rectangle<int> (181, 279, 439, 181));

    // A curve with a raised middle and a bent first segment.
    Mouse m (*shaping->getWaveEditor());
    m.leftDrag (m.toScreen (0.45f, 0.6f), { m.toScreen (0.45f, 0.25f) });
    m.leftDrag (m.toScreen (0.995f, 0.5f), { m.toScreen (0.995f, 0.65f) });
    // Read after both drags, since they have reshaped the curve. The offset added below is in
    // screen pixels, whereas toScreen takes curve coordinates.
    const auto relay = shaping->getWaveEditor()->getScreenRelays()[0];
    m.leftDrag (relay, { relay + juce::Point<float> (30.0f, -10.0f) });
    ASSERT_TRUE (wave_editor_test::waitForSampler (processor.engine->shaper));

    // A voice gliding 150 -> 220 Hz.
    const auto voice = measure::makeVoice (44100.0, { { 1.0, 150.0, 220.0 } });
    testing_support::render (processor, voice.samples, 512);

    AnalyzerWindow window (processor, [] {});
    auto& content = *window.getContent();
    // Two feeds and ticks, as the 60 Hz repaints would do.
    for (int i = 0; i < 2; ++i)
    {
        juce::Image scratch (juce::Image::ARGB, 640, 480, true);
        juce::Graphics g (scratch);
        // Painting comes before the analyzer's tick in each round, and the mini panel's own timer
        // before that of the analyzer inside it. The scratch image is thrown away.
        content.paint (g);
        content.getAnalyzer()->timerCallback();
        mini->timerCallback();
        mini->getAnalyzer()->timerCallback();
    }

    const auto main = editor->createComponentSnapshot (editor->getLocalBounds(), false);
    const auto analyzer = content.createComponentSnapshot (content.getLocalBounds(), false);
    save (onBackground (main), "main-window");
    save (onBackground (analyzer), "analyzer-window");

    // Something is drawn in the curve area, in the mini spectrum and across the analyzer.
    EXPECT_TRUE (hasInk (main, { 250, 60, 300, 180 }));
    EXPECT_TRUE (hasInk (main, { 250, 300, 300, 140 }));
    EXPECT_TRUE (hasInk (analyzer, { 100, 20, 400, 400 }));
}
