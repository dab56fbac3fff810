#include "browser/QuavBrowser.h"

#include "browser/BrowserHearing.h"
#include "browser/DragText.h"
#include "browser/FolderAudioFiles.h"
#include "browser/KitCardGeometry.h"
#include "browser/PreviewOpener.h"
#include "browser/PreviewText.h"
#include "platform/CloudFiles.h"
#include "platform/PlatformFiles.h"
#include "processor/PluginProcessor.h"
#include "project/SafeFileWriter.h"
#include "state/Folders.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"

#include <algorithm>

// The kit card: reading a kit file into 16 pads, hearing and dragging a pad, putting
// samples on pads (one dropped, or a folder's worth) and making an empty kit. The kit file
// on disk is the only state; after every change the card is read back from it.

using namespace quav::browser;

namespace
{
constexpr int kDragStartDistance = 8;
constexpr const char* kKitVersion = "0.0.252";
const juce::String kNoKitLine { "KIT  |  NO KIT SELECTED  |  CLICK ONE IN THE LIST, THEN LOAD KIT" };

bool padHasFile (const std::vector<KitTrackRef>& card, int pad, juce::File& file)
{
    for (const auto& ref : card)
        if (ref.pad == pad)
        {
            file = ref.file;
            return file != juce::File() && file.existsAsFile();
        }
    return false;
}

bool padIsFilled (const std::vector<KitTrackRef>& card, int pad)
{
    for (const auto& ref : card)
        if (ref.pad == pad)
            return ref.name.isNotEmpty();
    return false;
}
} // namespace

void QuavBrowser::readKitCard (const juce::File& kitFile)
{
    quav::browser::stopHearing (*this);
    playKey.setButtonText ("PLAY");
    kitCardFile = kitFile;
    lastKitFile = kitFile;

    std::vector<KitTrackRef> card;
    if (const auto root = quav::state::parseSafeXmlFile (kitFile))
    {
        int position = 0;
        const auto folder = kitFile.getParentDirectory();
        for (const auto* child : root->getChildIterator())
        {
            if (! child->hasTagName ("TRACK"))
                continue;
            const int pad = quav::browser::kitElementTrack (*child, position++);
            if (pad < 0)
                continue;
            const auto file = trackElementSample (*child, folder);
            card.push_back ({ pad, file == juce::File() ? juce::String() : file.getFileNameWithoutExtension(), file });
        }
    }
    // Stable, so of two entries for one pad the first in the file is the one looked up.
    std::stable_sort (card.begin(), card.end(), [] (const auto& a, const auto& b) { return a.pad < b.pad; });
    kitCard = std::move (card);

    previewFile = kitFile;
    previewInfo.clear();
    previewMin.clear();
    previewMax.clear();
    retireNoKitLine();
    repaintPreviewArea();
}

int QuavBrowser::kitPadAt (juce::Point<int> point) const
{
    if (mode != modeKits || kitCardFile == juce::File() || ! kitCardFile.existsAsFile())
        return -1;
    const int W = getWidth(), C = columnWidths[2];
    if (point.x < W - C || point.x >= W - 12 || point.y < 40 || point.y >= 190)
        return -1;
    for (int pad = 0; pad < kKitPads; ++pad)
        if (kitPadBounds (W, C, pad).contains (point))
            return pad;
    return -1;
}

void QuavBrowser::mouseDown (const juce::MouseEvent& e)
{
    kitPadDragging = false;
    pressedKitPad = kitPadAt (e.getPosition());
    if (pressedKitPad < 0)
        return;
    if (juce::File file; padHasFile (kitCard, pressedKitPad, file))
    {
        if (quav::platform::isCloudPlaceholder (file.getFullPathName()))
            quav::platform::pinCloudFile (file);
        else
            quav::browser::previewOpenerOf (*this).open (file, false, {});
    }
    repaintPreviewArea();
}

void QuavBrowser::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedKitPad < 0 || kitPadDragging || e.getDistanceFromDragStart() < kDragStartDistance)
        return;
    juce::File file;
    if (! padHasFile (kitCard, pressedKitPad, file))
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;
    kitPadDragging = true;
    quav::drag::DragTextWriter writer;
    writer.addFile (file.getFullPathName());
    const auto head = "DRAG T" + juce::String (pressedKitPad + 1);
    if (writer.numLines() == 0)
    {
        statusText = head + quav::drag::leftOutNote (writer.numLeftOut());
        repaint();
        return;
    }
    container->startDragging (writer.description(), this, juce::ScaledImage(), false);
    statusText = head + "  |  ONTO A QUAV PAD, THE POOL, ANOTHER KIT PAD OR THE DAW";
    repaint();
}

void QuavBrowser::mouseUp (const juce::MouseEvent&)
{
    pressedKitPad = -1;
    repaintPreviewArea();
}

void QuavBrowser::dropOnKitPad (const juce::File& file, int pad)
{
    if (kitCardFile == juce::File() || ! kitCardFile.existsAsFile() || ! hasAudioExtension (file))
        return;
    if (quav::platform::isCloudPlaceholder (file.getFullPathName()))
    {
        quav::platform::pinCloudFile (file);
        statusText = "DOWNLOADING " + file.getFileName().toUpperCase() + " - DROP IT AGAIN WHEN IT IS HERE";
    }
    else
    {
        if (quav::state::setKitPadSample (kitCardFile, pad, file))
            statusText = "KIT " + kitCardFile.getFileNameWithoutExtension().toUpperCase() + "  |  T" +
                         juce::String (pad + 1) + " = " + file.getFileNameWithoutExtension().toUpperCase();
        else
            statusText = "COULD NOT CHANGE THE KIT FILE";
        readKitCard (kitCardFile);
    }
    repaint();
}

void QuavBrowser::fillKitFromFolder (const juce::File& folder)
{
    if (kitCardFile == juce::File() || ! kitCardFile.existsAsFile() || ! folder.isDirectory())
        return;
    juce::Array<juce::File> files;
    for (const auto& file : folderAudioFiles (folder))
        if (! quav::platform::isCloudPlaceholder (file.getFullPathName()))
            files.add (file);

    int next = 0, filled = 0;
    for (int pad = 0; pad < kKitPads && next < files.size(); ++pad)
    {
        if (padIsFilled (kitCard, pad))
            continue;
        // A file that cannot be written is used up all the same: the next pad gets the next one.
        if (quav::state::setKitPadSample (kitCardFile, pad, files[next++]))
            ++filled;
    }
    readKitCard (kitCardFile);
    statusText =
        juce::String (filled) + (filled == 1 ? " PAD" : " PADS") + " FILLED FROM " + folder.getFileName().toUpperCase();
    repaint();
}

void QuavBrowser::makeNewKit (const juce::String& name)
{
    if (name.isEmpty())
        return;
    auto folder = currentFolder;
    if (! folder.isDirectory())
    {
        folder = quav::getUserLibraryFolder().getChildFile ("Kits");
        folder.createDirectory();
    }
    const auto file = folder.getNonexistentChildFile (name, ".quavkit", false);

    juce::XmlElement kit ("QUAV_KIT");
    kit.setAttribute ("quavVersion", kKitVersion);
    for (int pad = 0; pad < kKitPads; ++pad)
        kit.createNewChildElement ("TRACK")->setAttribute ("sample", juce::String());
    // Through the checked writer, so a full disk or a read-only folder is told, not passed over.
    if (! quav::files::replaceFileText (file, kit.toString()))
    {
        statusText = "COULD NOT WRITE THE KIT FILE " + file.getFileNameWithoutExtension().toUpperCase();
        repaint();
        return;
    }

    openFolder (folder);
    {
        // Shown below, not heard through the list's AUTO. Only the new kit is lit: the kit
        // the card showed until now may have been lit again as the folder was listed.
        const juce::ScopedValueSetter<bool> quiet (reselecting, true);
        fileList.deselectAllRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].file.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
                fileList.selectRow (static_cast<int> (i), true, true);
    }
    readKitCard (file);
    statusText = "NEW KIT " + file.getFileNameWithoutExtension().toUpperCase() + "  |  DROP SAMPLES ON ITS PADS";
    repaint();
}

void QuavBrowser::sayNoKitLit()
{
    statusText = kNoKitLine;
    if (onStatusLine)
        onStatusLine (kNoKitLine);
    repaint();
}

void QuavBrowser::retireNoKitLine()
{
    if (statusText != kNoKitLine)
        return;
    statusText =
        "KIT " + kitCardFile.getFileNameWithoutExtension().toUpperCase() + "  |  ON THE CARD  |  LOAD KIT LOADS IT";
    if (onStatusLineReplaced)
        onStatusLineReplaced (kNoKitLine, statusText);
    repaint();
}
