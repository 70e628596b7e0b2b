#pragma once

#include <juce_graphics/juce_graphics.h>

/** Colours shared by the editor's panels. */
namespace Editor
{
// Internal linkage: each source file that includes this holds its own copy.
static const juce::Colour kTextColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 1.0f);
static const juce::Colour kVersionTextColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.5f);
static const juce::Colour kLineColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 1.0f);
static const juce::Colour kSubLineColour = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.5f);
} // namespace Editor
