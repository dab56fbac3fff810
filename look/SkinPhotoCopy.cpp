/*
 * Writes a user skin's photo as a JPEG, narrowed when too wide, under an unused name in a folder,
 * and makes skin names from a file name or typed text.
 */
#include "look/SkinPhotoCopy.h"

#include "look/Skins.h"

namespace quav::photoskin
{
namespace
{
constexpr size_t kWriteBufferBytes = 16384;
} // namespace

juce::Image imageForCopy (const juce::Image& photo)
{
    if (photo.getWidth() <= kMaxCopyWidth)
        return photo;
    const int height = juce::roundToInt ((double)photo.getHeight() * kMaxCopyWidth / photo.getWidth());
    // A 4000 x 3000 photo becomes 1600 x 1200; a 5000 x 1 one rounds to height 0 and is held at 1.
    return photo.rescaled (kMaxCopyWidth, std::max (1, height), juce::Graphics::highResamplingQuality);
}

juce::File freeCopyFile (const juce::File& folder)
{
    auto file = folder.getChildFile ("skin.jpg");
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile ("skin" + juce::String (n) + ".jpg");
    return file;
}

juce::String writePhotoCopy (const juce::Image& photo, const juce::File& folder)
{
    if (! photo.isValid() || ! folder.createDirectory().wasOk())
        return {};
    // FileOutputStream appends to an existing file, so the name must be a free one.
    const auto file = freeCopyFile (folder);
    bool written = false;
    {
        juce::FileOutputStream out (file, kWriteBufferBytes);
        if (! out.openedOk())
            return {};
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (kCopyQuality);
        written = jpeg.writeImageToStream (imageForCopy (photo), out);
        // Flushing first pushes buffered bytes to the file, so a late write error shows in the
        // status.
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    // A copy that failed part way would show a broken photo behind the panel: none is kept.
    if (! written)
    {
        // The stream's scope has ended, so the file is closed; Windows refuses to delete an open
        // one.
        file.deleteFile();
        return {};
    }
    return file.getFileName();
}

juce::String suggestedSkinName (const juce::File& photo)
{
    return photo.getFileNameWithoutExtension().toUpperCase().substring (0, kMaxSkinNameLength);
}

juce::String finalSkinName (const juce::String& typed)
{
    const auto name = typed.trim();
    return name.isEmpty() ? juce::String ("MY SKIN") : name;
}
} // namespace quav::photoskin
