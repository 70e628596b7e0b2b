#include "BinaryData.h"
#include "MainContentComponent.h"

#include <gtest/gtest.h>

TEST (EmbeddedFont, IsNotoSansCjkJpMedium)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::NotoSansCJKjpMedium_subset_otf,
                                                                   static_cast<size_t> (BinaryData::NotoSansCJKjpMedium_subset_otfSize));
    ASSERT_NE (typeface, nullptr);
    // The weight is part of the legacy family name, so the style reads "Regular".
    EXPECT_EQ (typeface->getName(), "Noto Sans CJK JP Medium");
}

TEST (EmbeddedFont, DrawsTheJapaneseNotices)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::NotoSansCJKjpMedium_subset_otf,
                                                                   static_cast<size_t> (BinaryData::NotoSansCJKjpMedium_subset_otfSize));
    ASSERT_NE (typeface, nullptr);

    // Every character has an outline of its own: a missing glyph would draw nothing or a box.
    const auto text = MainContentComponent::mutedNoticeText();
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == ' ')
            continue;

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1) << static_cast<int> (c);

        juce::Path outline;
        EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline) && ! outline.isEmpty())
            << "no glyph for U+" << juce::String::toHexString (static_cast<int> (c)).toStdString();
    }
}
