#include "ProjectFiles.h"

#include "SafeXml.h"
#include "StateDocumentShape.h"
#include "StateEncoding.h"
#include "StateReader.h"
#include "StateWriter.h"

#include "platform/PlatformFiles.h"
#include "platform/WholeFileReads.h"
#include "processor/PluginProcessor.h"
#include "project/SafeFileWriter.h"

#include <limits>

namespace quav::state
{
bool hasProjectExtension (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (kProjectExtension);
}

juce::File withProjectExtension (const juce::File& file)
{
    return hasProjectExtension (file) ? file : file.withFileExtension (kProjectExtension);
}

bool isStateBlob (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() == 0 || bytes.getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return false;
    const auto root = parseStateDocument (bytes.getData(), bytes.getSize());
    return root != nullptr && isStateRoot (*root);
}

juce::String projectFileProblem (const juce::File& file)
{
    return platform::refusalSuffix (platform::checkWholeFileRead (file, platform::kProjectFileCap),
                                    platform::kProjectFileCap);
}
} // namespace quav::state

bool QUAVAudioProcessor::saveProject (const juce::File& file)
{
    if (file == juce::File())
        return false;
    const auto target = quav::state::withProjectExtension (file);

    juce::MemoryBlock bytes;
    getStateInformation (bytes);
    if (bytes.getSize() == 0)
        return false;
    // Through a checked temporary file: a full disk or a failed rename leaves the old
    // project byte for byte as it was.
    return quav::files::replaceFileContents (target, bytes);
}

bool QUAVAudioProcessor::loadProject (const juce::File& file)
{
    if (file == juce::File() || ! quav::state::hasProjectExtension (file))
        return false;

    // Only an ordinary file of a plausible size: a FIFO or device would block, a huge
    // sparse file would be allocated whole before anything could look at it.
    juce::MemoryBlock bytes;
    if (quav::platform::readWholeFile (file, quav::platform::kProjectFileCap, bytes) !=
        quav::platform::ReadRefusal::none)
        return false;

    // The load checks the blob and its root before it changes anything (what isStateBlob
    // checks), so the bytes are parsed once. A read that fails part way puts the state from
    // before back and says so.
    return quav::state::readStateBlob (*this, bytes.getData(), static_cast<int> (bytes.getSize()));
}
