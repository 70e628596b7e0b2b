#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace corla
{

/** Transfer form of a curve: one record per point, in ascending x. */
struct PointsData
{
    /** One point with its relay point; coordinates in the unit square, y downwards. */
    struct Edit
    {
        bool d = false; // cannot be deleted
        bool h = true;  // movable horizontally
        bool v = true;  // movable vertically
        float x = 0.0f;
        float y = 0.0f;
        bool rd = false;
        bool rh = true;
        bool rv = true;
        float rx = 0.5f; // relay point, relative to the segment's box
        float ry = 0.5f;
    };

    std::vector<Edit> edits;

    /** Writes the records as properties named from prefix, without undo; message thread. */
    void save (juce::ValueTree& tree, const juce::String& prefix) const
    {
        tree.setProperty ("points_data" + prefix, true, nullptr);
        tree.setProperty (prefix + "size", static_cast<int> (edits.size()), nullptr);

        for (size_t i = 0; i < edits.size(); ++i)
        {
            const auto& e = edits[i];
            const auto p = prefix + juce::String (static_cast<juce::int64> (i));
            tree.setProperty (p + "x", static_cast<double> (e.x), nullptr);
            tree.setProperty (p + "y", static_cast<double> (e.y), nullptr);
            tree.setProperty (p + "d", e.d, nullptr);
            tree.setProperty (p + "h", e.h, nullptr);
            tree.setProperty (p + "v", e.v, nullptr);
            tree.setProperty (p + "rx", static_cast<double> (e.rx), nullptr);
            tree.setProperty (p + "ry", static_cast<double> (e.ry), nullptr);
            tree.setProperty (p + "rd", e.rd, nullptr);
            tree.setProperty (p + "rh", e.rh, nullptr);
            tree.setProperty (p + "rv", e.rv, nullptr);
        }
    }

    /** Reads the records that save wrote; empty when the tree holds no curve. A stored count
        larger than the points present stops at the first missing point, so a corrupt count
        cannot make us allocate without bound. Message thread. */
    static PointsData load (const juce::ValueTree& tree, const juce::String& prefix)
    {
        PointsData data;
        if (! tree.hasProperty ("points_data" + prefix))
            return data;

        const int count = tree.getProperty (prefix + "size", 0);
        for (int i = 0; i < count; ++i)
        {
            const auto p = prefix + juce::String (i);
            if (! tree.hasProperty (p + "x"))
                break;

            Edit e;
            e.x = static_cast<float> (static_cast<double> (tree.getProperty (p + "x")));
            e.y = static_cast<float> (static_cast<double> (tree.getProperty (p + "y")));
            e.d = tree.getProperty (p + "d");
            e.h = tree.getProperty (p + "h");
            e.v = tree.getProperty (p + "v");
            e.rx = static_cast<float> (static_cast<double> (tree.getProperty (p + "rx")));
            e.ry = static_cast<float> (static_cast<double> (tree.getProperty (p + "ry")));
            e.rd = tree.getProperty (p + "rd");
            e.rh = tree.getProperty (p + "rh");
            e.rv = tree.getProperty (p + "rv");
            data.edits.push_back (e);
        }

        return data;
    }

    /** The flat mid-height line whose two end points move only vertically and cannot be deleted. */
    static PointsData defaultCurve()
    {
        Edit first;
        first.d = true;
        first.h = false;
        first.v = true;
        first.x = 0.0f;
        first.y = 0.5f;

        Edit last = first;
        last.x = 1.0f;

        return PointsData { { first, last } };
    }
};

} // namespace corla
