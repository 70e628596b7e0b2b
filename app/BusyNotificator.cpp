/*
 * Polls the overload count ten times a second and, once it reaches the threshold, posts a Japanese
 * notice through the mediator, together with the click callback given at construction. The wording
 * follows the rate and block size the detector reports at that moment. Posting sets a flag that
 * makes later ticks return early, so a lasting overload does not repeat the notice.
 */
#include "CustomStandalonePluginHolder.h"

#include <iostream>

namespace
{
const char* const kFirstSentence = u8"処理が追いついていないためノイズが発生する場合があります。";
const char* const kLowerRateAdvice = u8"Option -> SampleRate を下げるか ";
const char* const kRaiseBufferAdvice = u8"Option -> BufferSize を上げるか ";
const char* const kLastSentence = u8"Config -> Quality を下げてみてください。";
constexpr std::uint64_t kSmallBlock = 128;
} // namespace

CustomStandalonePluginHolder::BusyNotificator::BusyNotificator (Notification::Mediator* mediatorToUse,
                                                                BusyDetector* detectorToWatch,
                                                                std::function<void()> onClickToRun)
    : mediator (mediatorToUse),
      detector (detectorToWatch),
      onClick (std::move (onClickToRun))
{
    std::cout << "created" << std::endl;
    startTimerHz (10);
}

CustomStandalonePluginHolder::BusyNotificator::~BusyNotificator()
{
    const std::lock_guard<std::mutex> lock (mutex);
    stopTimer();
}

// At 96000 Hz the advice is to lower the rate, whatever the block size; at 48000 Hz with 128
// samples it is to raise the buffer; at 44100 Hz with 512 neither is added.
juce::String CustomStandalonePluginHolder::BusyNotificator::noticeText (std::uint64_t sampleRate, std::uint64_t blockSize)
{
    auto text = juce::String::fromUTF8 (kFirstSentence);

    if (sampleRate != 48000 && sampleRate != 44100)
        text << juce::String::fromUTF8 (kLowerRateAdvice);
    else if (blockSize <= kSmallBlock)
        text << juce::String::fromUTF8 (kRaiseBufferAdvice);

    return text + juce::String::fromUTF8 (kLastSentence);
}

void CustomStandalonePluginHolder::BusyNotificator::timerCallback()
{
    // A tick that finds the mutex taken gives up instead of waiting; the next one comes 100 ms
    // later.
    const std::unique_lock<std::mutex> lock (mutex, std::try_to_lock);

    if (! lock.owns_lock())
        return;

    if (notified || detector->countOverloaded() < BusyDetector::kOverloadThreshold)
        return;

    key = mediator->setNotification (noticeText (detector->getSampleRate(), detector->getBlockSize()),
                                     Notification::Priority::Info,
                                     onClick,
                                     true);
    notified = true;
}
