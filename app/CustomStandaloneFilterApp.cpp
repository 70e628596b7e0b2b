#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
class PlaceholderApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Tavrosen"; }
    const juce::String getApplicationVersion() override { return "0.1.0"; }
    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::StandaloneFilterWindow> ("Tavrosen", juce::Colours::black, nullptr, true);
        window->setVisible (true);
    }
    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new PlaceholderApp();
}
