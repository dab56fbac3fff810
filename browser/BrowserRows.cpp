#include "browser/QuavBrowser.h"

#include "browser/RowKindText.h"
#include "browser/SampleTypeColours.h"
#include "processor/PluginProcessor.h"

// The file list's model: the rows as they are painted in each mode, and what a click, a
// double-click, Enter and a change of selection do. The side pool column's model is here
// too. Types and stars are asked from the library at paint time; the rows keep neither.

using namespace quav::browser;

namespace
{
constexpr juce::uint32 kLit = 0xffc8db45;
constexpr juce::uint32 kStripe = 0xffefeee9;
constexpr juce::uint32 kDim = 0xff57564f;
constexpr juce::uint32 kNameSelected = 0xfff0efec;
constexpr juce::uint32 kName = 0xffcfcdc4;
constexpr juce::uint32 kFolderTag = 0xffe55c2b;
constexpr juce::uint32 kKindTag = 0xff9e9c94;
constexpr juce::uint32 kSize = 0xff77756b;
constexpr juce::uint32 kCloud = 0xff6fc3df;

// What the right of a file row says: what the thing is when it is no plain file (`kind`),
// else its size.
juce::String detailOf (const juce::File& file, const juce::String& kind)
{
    return kind.isNotEmpty() ? kind : fileSizeText (file.getSize());
}
} // namespace

int QuavBrowser::getNumRows()
{
    return static_cast<int> (rows.size());
}

void QuavBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= getNumRows())
        return;
    if (selected)
    {
        g.setColour (skinned (kLit, 0x2e));
        g.fillAll();
        g.setColour (skinned (kLit));
        g.fillRect (0, 0, 3, height);
    }
    else if (row % 2 == 1)
    {
        g.setColour (skinned (kStripe, 0x06));
        g.fillAll();
    }
    g.setFont (juce::Font (10.0f, juce::Font::bold));

    const auto& entry = rows[static_cast<size_t> (row)];
    if (entry.poolSlot >= 1)
        paintPoolRow (g, entry, width, height, selected);
    else
        paintFileRow (g, entry, width, height, selected);
}

void QuavBrowser::paintPoolRow (juce::Graphics& g, const Row& row, int width, int height, bool selected)
{
    const bool empty = row.file == juce::File();
    g.setColour (skinned (empty ? kDim : kLit));
    g.drawText (juce::String (row.poolSlot).paddedLeft ('0', 2), 10, 0, 30, height, juce::Justification::centredLeft,
                true);
    g.setFont (juce::Font (12.5f));
    g.setColour (skinned (empty ? kDim : (selected ? kNameSelected : kName)));
    g.drawText (empty ? juce::String ("-") : row.file.getFileNameWithoutExtension(), 46, 0, width - 130, height,
                juce::Justification::centredLeft, true);
    if (! empty)
        drawTypeTag (g, row.file, width - 8, height, false);
}

void QuavBrowser::paintFileRow (juce::Graphics& g, const Row& row, int width, int height, bool selected)
{
    g.setColour (skinned (row.isFolder ? kFolderTag : kKindTag));
    g.drawText (row.isFolder ? juce::String ("DIR")
                             : row.file.getFileExtension().trimCharactersAtStart (".").toUpperCase(),
                10, 0, 34, height, juce::Justification::centredLeft, true);

    int x = 46;
    const auto kindText = row.isFolder ? juce::String() : rowKindText (row.file);
    // A FIFO or device holds no sound: no type tag guessed from its name, and its kind
    // takes the room the tag and the size would have.
    const bool tagged = mode == modeSamples && ! row.isFolder && kindText.isEmpty();
    if (tagged && library->getType (row.file.getFullPathName()).favourite)
    {
        g.setFont (juce::Font (12.0f));
        g.setColour (skinned (kLit));
        g.drawText (juce::String::charToString (0x2605), 44, 0, 14, height, juce::Justification::centredLeft, false);
        x = 60;
    }

    g.setFont (juce::Font (12.5f));
    g.setColour (skinned (selected ? kNameSelected : kName));
    const bool wideDetail = kindText.isNotEmpty();
    g.drawText (rowDisplayName (row), x, 0, width - x - (tagged || wideDetail ? 150 : 84), height,
                juce::Justification::centredLeft, true);
    if (row.isFolder)
        return;

    g.setFont (juce::Font (10.0f));
    g.setColour (skinned (kSize));
    // The kind was looked up once above: a row is painted often, and each look is a call to
    // the file system.
    const auto detail = detailOf (row.file, kindText);
    if (wideDetail)
        g.drawText (detail, width - 146, 0, 138, height, juce::Justification::centredRight, true);
    else
        g.drawText (detail, width - 80, 0, 72, height, juce::Justification::centredRight, true);
    if (tagged)
        drawTypeTag (g, row.file, width - 84, height, false);
}

juce::String QuavBrowser::rowDetailText (const Row& row) const
{
    return row.isFolder ? juce::String() : detailOf (row.file, rowKindText (row.file));
}

juce::String QuavBrowser::rowDisplayName (const Row& row) const
{
    if (row.isFolder)
        return row.file.getFileName() + "  /";
    auto name = row.file.getFileNameWithoutExtension();
    const auto parent = row.file.getParentDirectory();
    if (typedViewShown() && parent != currentFolder)
        name = parent.getRelativePathFrom (currentFolder) + " / " + name;
    return name;
}

void QuavBrowser::drawTypeTag (juce::Graphics& g, const juce::File& file, int right, int height, bool compact)
{
    const auto info = library->getType (file.getFullPathName());
    const int w = compact ? 44 : 58;
    const juce::Rectangle<float> tag ((float)(right - w), 3.0f, (float)w, (float)(height - 6));
    const float fontHeight = compact ? 8.5f : 9.0f;

    if (info.type == quav::SampleType::none && info.cloud)
    {
        const bool waiting =
            cloudWaitFile != juce::File() && file.getFullPathName().equalsIgnoreCase (cloudWaitFile.getFullPathName());
        g.setColour (skinned (kCloud, waiting ? 0x59 : 0x1f));
        g.fillRoundedRectangle (tag, 3.0f);
        g.setColour (skinned (kCloud, 0xe6));
        g.setFont (juce::Font (fontHeight, juce::Font::bold));
        g.drawText (waiting ? "GETTING" : "CLOUD", tag, juce::Justification::centred, false);
        return;
    }
    if (info.type != quav::SampleType::none)
    {
        const juce::Colour colour (quav::sampleTypeColour (static_cast<int> (info.type)));
        const bool byUser = info.source == quav::TypeSource::user;
        g.setColour (colour.withAlpha ((juce::uint8) (info.source == quav::TypeSource::sound ? 0x29 : 0x3d)));
        g.fillRoundedRectangle (tag, 3.0f);
        const auto text = colour.withAlpha ((juce::uint8) (byUser ? 0xff : 0xd9));
        g.setColour (text);
        if (byUser)
            g.drawRoundedRectangle (tag.reduced (0.5f), 3.0f, 1.0f);
        g.setFont (juce::Font (fontHeight, juce::Font::bold));
        g.drawText (quav::sampleTypeName (info.type), tag, juce::Justification::centred, false);
        return;
    }
    if (info.listening)
    {
        g.setColour (skinned (kDim));
        g.setFont (juce::Font (9.0f));
        g.drawText ("...", right - 54, 0, 50, height, juce::Justification::centredRight, false);
    }
}

void QuavBrowser::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        showRowMenu (row);
}

void QuavBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    returnKeyPressed (row);
}

void QuavBrowser::selectedRowsChanged (int lastRowSelected)
{
    if (lastRowSelected < 0 || lastRowSelected >= getNumRows() || reselecting)
        return;
    const auto& row = rows[static_cast<size_t> (lastRowSelected)];
    // A kit row puts its kit on the card whether AUTO is on or not: a kit is shown, never
    // heard, and the card is what LOAD KIT loads. AUTO decides only whether a sample or a
    // sound is heard as it is selected.
    if (! row.isFolder && (mode == modeKits || autoKey.getToggleState()))
        audition (row.file);
}

void QuavBrowser::returnKeyPressed (int row)
{
    if (row < 0 || row >= getNumRows())
        return;
    const auto& entry = rows[static_cast<size_t> (row)];
    if (entry.isFolder)
    {
        openFolder (juce::File (entry.file));
        return;
    }
    if (mode != modePool)
    {
        loadSelected (false, false);
        return;
    }
    // The first selected slot, not necessarily the row the key or double-click came from.
    if (const auto* first = firstSelectedRow(); first != nullptr && first->poolSlot >= 1 && onUsePoolSlot)
        onUsePoolSlot (first->poolSlot);
}

//==============================================================================
int QuavBrowser::PoolSideModel::getNumRows()
{
    return quav::kNumPoolSlots;
}

void QuavBrowser::PoolSideModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= quav::kNumPoolSlots)
        return;
    if (selected)
    {
        g.setColour (owner.skinned (kLit, 0x2e));
        g.fillAll();
    }
    const auto sample = owner.processor.getPoolSample (row + 1);
    const bool empty = sample == nullptr;
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (owner.skinned (empty ? kDim : kLit));
    g.drawText (juce::String (row + 1).paddedLeft ('0', 2), 8, 0, 24, height, juce::Justification::centredLeft, false);
    g.setFont (juce::Font (11.5f));
    g.setColour (owner.skinned (empty ? kDim : kName));
    if (empty)
    {
        g.drawText ("-", 34, 0, width - 38, height, juce::Justification::centredLeft, true);
        return;
    }
    g.drawText (owner.processor.getPoolSlotName (row + 1), 34, 0, width - 84, height, juce::Justification::centredLeft,
                true);
    if (juce::File::isAbsolutePath (sample->path))
        owner.drawTypeTag (g, juce::File (sample->path), width - 6, height, true);
}
