#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

// A settings file as the gate of outside texts read and judged it, kept and written back as
// the framework's own juce::PropertiesFile keeps and writes it: the same place, the same XML
// layout, a save a few seconds after a change (the options' delay) and when it is let go.
// One difference: every value is written as the text it holds (the VALUE's attribute), never
// parsed into an element of its own; a file whose values were written as elements reads as
// before.
// The framework's class reads its file again as it is made, with no check of its own, so a
// file put in the place between the two reads (by a sync tool, another program, a second
// QUAV starting) would be read unchecked: a FIFO blocks that read for good, a deep nesting
// ends it inside its recursive parser. This one never opens the file to read: its values
// are the ones the gate judged. Message thread.
namespace quav
{
class GatedSettingsFile final : public juce::PropertySet, private juce::Timer
{
public:
    // `judged` is the document the gate read from `file` (nullptr when there was none): its
    // values are taken as the framework's reader takes them. Only the options' XML form is
    // written.
    GatedSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options,
                       const juce::XmlElement* judged);
    ~GatedSettingsFile() override;

    // As juce::PropertiesFile's: writes the values when they changed since the last save;
    // false when that write failed.
    bool saveIfNeeded();
    // Writes the values now; false when the options forbid it or the write failed.
    bool save();
    bool needsToBeSaved() const;
    const juce::File& getFile() const noexcept { return file; }

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;

    const juce::File file;
    const juce::PropertiesFile::Options options;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (GatedSettingsFile)
};
} // namespace quav
