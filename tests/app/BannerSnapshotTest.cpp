/*
 * Renders the banner over a plain editor background, saves each picture as a PNG and checks single
 * pixels in it. The expected colours are computed by blending the notice's translucent colour over
 * the background, so a change of palette needs no new numbers here. Each case builds its own
 * window, posts an entry, steps frames to a known moment and only then takes the picture. The PNGs
 * are for people to look at: no test reads them back.
 */
#include "BannerHarness.h"

#if __has_include(<BinaryData.h>)
#include <BinaryData.h>
#endif

using namespace banner_test;

namespace
{
// Opaque, so a blend over it has one definite result that the pixel checks can predict.
const juce::Colour kEditorColour (0xff202428);

// Written as UTF-8 bytes so that the text doesn't depend on the encoding the compiler assumes for
// the source. CharPointer_UTF8 is needed because a plain char pointer given to juce::String is
// taken as ASCII.
const juce::String kMutedText = juce::String (juce::CharPointer_UTF8 (
    "\xe3\x83\x9f\xe3\x83\xa5\xe3\x83\xbc\xe3\x83\x88\xe7\x8a\xb6\xe6\x85\x8b\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82"
    "\xe8\xa7\xa3\xe9\x99\xa4\xe3\x81\x99\xe3\x82\x8b\xe3\x81\xab\xe3\x81\xaf Mute audio input "
    "\xe3\x83\x81\xe3\x82\xa7\xe3\x83\x83\xe3\x82\xaf\xe3\x82\x92\xe5\xa4\x96\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82"));

const juce::String kOverload96kText = juce::String (juce::CharPointer_UTF8 (
    "\xe5\x87\xa6\xe7\x90\x86\xe3\x81\x8c\xe8\xbf\xbd\xe3\x81\x84\xe3\x81\xa4\xe3\x81\x84\xe3\x81\xa6\xe3\x81\x84\xe3\x81\xaa\xe3\x81\x84"
    "\xe3\x81\x9f\xe3\x82\x81\xe3\x83\x8e\xe3\x82\xa4\xe3\x82\xba\xe3\x81\x8c\xe7\x99\xba\xe7\x94\x9f\xe3\x81\x99\xe3\x82\x8b\xe5\xa0\xb4\xe5\x90\x88"
    "\xe3\x81\x8c\xe3\x81\x82\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"
    "Option -> SampleRate \xe3\x82\x92\xe4\xb8\x8b\xe3\x81\x92\xe3\x82\x8b\xe3\x81\x8b "
    "Config -> Quality \xe3\x82\x92\xe4\xb8\x8b\xe3\x81\x92\xe3\x81\xa6\xe3\x81\xbf\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3\x81\x95\xe3\x81\x84\xe3\x80\x82"));

/** Makes the embedded Japanese font the default sans-serif typeface, as the application does. */
bool installEmbeddedFont()
{
#if __has_include(<BinaryData.h>)
    // Static, so the typeface is created on the first call and reused by later ones.
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::NotoSansCJKjpMedium_subset_otf,
                                                                          BinaryData::NotoSansCJKjpMedium_subset_otfSize);
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (typeface);
    return typeface != nullptr;
#else
    // Built without the font data, the tests still run with the default typeface. The caller only
    // prints a note.
    return false;
#endif
}

juce::File outputFolder()
{
    // The environment variable picks the root folder; unset or empty, the working directory is
    // used.
    const auto root = juce::SystemStats::getEnvironmentVariable ("TAVROSEN_TEST_OUTPUT", {});
    auto folder = (root.isNotEmpty() ? juce::File (root) : juce::File::getCurrentWorkingDirectory()).getChildFile ("banner");
    folder.createDirectory();
    return folder;
}

/** The editor's top edge with the banner over it, in a real window. */
struct BannerWindow : juce::Component
{
    BannerWindow()
    {
        banner.notification.setVisible (true);
        addAndMakeVisible (banner.notification);
        setSize (kBannerWidth, 120);
        banner.notification.setBounds (0, 0, kBannerWidth, kBannerHeight);
        banner.notification.setHoverOpeningSize (kHoverOpening);
        // Gives the component a native window of its own, with no style flags and so no title bar.
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (kEditorColour); }

    juce::Image snapshot (const juce::String& name)
    {
        auto image = createComponentSnapshot (getLocalBounds(), false);
        juce::PNGImageFormat png;
        const auto file = outputFolder().getChildFile (name + ".png");
        // FileOutputStream appends to an existing file, so without the delete a second run would
        // write its picture behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        png.writeImageToStream (image, out);
        return image;
    }

    Banner banner;
};

juce::Colour over (juce::Colour top, juce::Colour bottom)
{
    // JUCE calls this on the lower colour and passes the upper one, the reverse of this helper's
    // argument order. At 87 % opacity a channel becomes about 0.87 of top plus 0.13 of bottom.
    return bottom.overlaidWith (top);
}

::testing::AssertionResult colourNear (const juce::Image& image, int x, int y, juce::Colour expected)
{
    const auto got = image.getPixelAt (x, y);
    // Up to 3 steps of 255 per channel are accepted, which absorbs rounding in the blending. Alpha
    // is not compared.
    const auto off = [] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) > 3; };

    if (off (got.getRed(), expected.getRed()) || off (got.getGreen(), expected.getGreen()) || off (got.getBlue(), expected.getBlue()))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got.toDisplayString (false)
                                             << ", expected " << expected.toDisplayString (false);

    return ::testing::AssertionSuccess();
}

/** Pixels in a region darker than the face's own colour by a wide margin: the black text. */
int textPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour face)
{
    // The area's right and bottom edges are exclusive. Brightness runs from 0 to 1, so a pixel
    // counts when it is more than 0.3 darker than the face; fainter edges of glyphs are left out.
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < face.getPerceivedBrightness() - 0.3f)
                ++count;

    return count;
}

struct SnapshotCase
{
    const char* name;
    // Points at one of the file's constant strings, which outlive the cases.
    const juce::String* text;
    Notification::Priority priority;
    bool autoMinimize;
    bool hovered;
};
} // namespace

TEST (BannerSnapshots, MutedAndOverloadNotices)
{
    if (! installEmbeddedFont())
        std::cout << "the embedded font is not built in; the default typeface draws the text\n";

    const SnapshotCase cases[] = {
        { "muted", &kMutedText, Notification::Priority::Warning, false, false },
        { "muted-hovered", &kMutedText, Notification::Priority::Warning, false, true },
        { "overload-96k", &kOverload96kText, Notification::Priority::Info, true, false },
        { "overload-96k-hovered", &kOverload96kText, Notification::Priority::Info, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BannerWindow window;
        auto& banner = window.banner;
        banner.post (*c.text, c.priority, c.autoMinimize);
        // 45 frames open the banner and 60 more pass while Open. For an entry that minimizes
        // itself, 60 / 600 of the 640 pixels makes a countdown part of 64. A text too wide for the
        // face has just ended its rest of 60 frames, so its beginning is still in view.
        banner.frames (45 + 60);
        ASSERT_EQ (banner.state(), State::Open);

        if (c.hovered)
        {
            // The handler is called directly because no real pointer is over the window. 12 frames
            // are enough for the face to grow from 30 to 38 pixels.
            banner.face().mouseEnter (mouseEventOn (banner.face()));
            banner.frames (12);
        }

        const auto image = window.snapshot (c.name);
        const auto solid = notificationColour (c.priority).withAlpha (1.0f);
        const auto resting = over (notificationColour (c.priority), kEditorColour);
        const auto faceHeight = c.hovered ? kBannerHeight : kFaceHeight;

        EXPECT_EQ (banner.face().getHeight(), faceHeight);
        // At rest this is row 32, inside the banner's bounds but below its face. Hovered it is row
        // 40, below the banner itself.
        EXPECT_TRUE (colourNear (image, 320, faceHeight + 2, kEditorColour)) << "the editor shows below the face";
        EXPECT_TRUE (colourNear (image, 320, 60, kEditorColour));

        // Row 2 and the row above the bottom edge hold no glyphs.
        for (const int y : { 2, faceHeight - 2 })
        {
            // Tested before autoMinimize because hovering wins: a hovered entry that minimizes
            // itself is opaque over its countdown part too.
            if (c.hovered)
            {
                EXPECT_TRUE (colourNear (image, 5, y, solid)) << "opaque under the mouse";
                EXPECT_TRUE (colourNear (image, 635, y, solid));
            }
            else if (c.autoMinimize)
            {
                // 60 of 600 open frames have passed: the left 64 pixels are translucent again.
                EXPECT_TRUE (colourNear (image, 5, y, resting)) << "countdown part";
                EXPECT_TRUE (colourNear (image, 60, y, resting));
                // Columns 60 and 70 lie on either side of the edge at 64, with a few pixels to
                // spare for smoothing.
                EXPECT_TRUE (colourNear (image, 70, y, solid)) << "time still to run";
                EXPECT_TRUE (colourNear (image, 635, y, solid));
            }
            else
            {
                EXPECT_TRUE (colourNear (image, 5, y, resting)) << "87 % opaque at rest";
                EXPECT_TRUE (colourNear (image, 635, y, resting));
            }
        }

        EXPECT_GT (textPixels (image, { 5, 5, 300, 20 }, resting), 100) << "the text is drawn";
        // The brighter reference is needed here. The editor colour is so dark that its own
        // brightness minus 0.3 is negative, and no pixel could ever count.
        EXPECT_EQ (textPixels (image, { 0, faceHeight + 1, kBannerWidth, 10 }, kEditorColour.brighter()), 0);
    }
}

TEST (BannerSnapshots, MinimizedStripShowsTheOpenButtonGradient)
{
    BannerWindow window;
    auto& banner = window.banner;
    banner.post (kMutedText);
    banner.frames (45);
    banner.controller().closeBanner();
    ASSERT_TRUE (banner.runUntil (State::Minimized));
    // The strip is read one frame into Minimized, not at the very change of state.
    banner.frames (1);

    const auto image = window.snapshot ("minimized");
    const auto colour = notificationColour (Notification::Priority::Warning);
    // The 15-pixel strip fades out over its top 3 pixels: row 0 carries most of the colour.
    const auto top = image.getPixelAt (320, 0);
    const auto full = over (colour, kEditorColour);
    // Row 0 has to be at least 60 % of the way from the editor colour to the full blend. The
    // margin is there because the fade already begins within that row.
    EXPECT_GT (top.getRed(), kEditorColour.getRed() + 0.6f * float (full.getRed() - kEditorColour.getRed()));
    EXPECT_LE (top.getRed(), full.getRed());
    // The gradient ends at 15 / 4, cut to 3, so row 5 shows the bare editor.
    EXPECT_TRUE (colourNear (image, 320, 5, kEditorColour)) << "faded out below a quarter of the strip";
    EXPECT_TRUE (colourNear (image, 320, 20, kEditorColour));
}
