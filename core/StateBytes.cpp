/*
 * Checks the nesting depth of XML text with a plain byte scan, before any parser sees it.
 */
#include "StateBytes.h"

namespace StateBytes
{
namespace
{
    // A real state nests two levels deep.
    constexpr int kMaxXmlDepth = 16;
} // namespace

bool nestsShallowly (const void* data, int sizeInBytes)
{
    const auto* text = static_cast<const char*> (data);
    int depth = 0;
    // Stops one byte early because text[i + 1] is read; "<a/>" adds one level and takes it back.
    for (int i = 0; i + 1 < sizeInBytes; ++i)
    {
        if (text[i] == '<')
        {
            const char next = text[i + 1];
            if (next == '/')
                --depth;
            else if (next != '?' && next != '!' && ++depth > kMaxXmlDepth)
                return false;
        }
        else if (text[i] == '/' && text[i + 1] == '>')
            --depth;
    }
    return true;
}
} // namespace StateBytes
