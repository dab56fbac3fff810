// Guards the writing of a settings file: every value is saved as the text it holds. Saving
// once ran each value through the framework's XML parser (as its own settings file does),
// though nothing judged those texts as XML: a template list the gate had accepted, holding a
// self-referring entity or a deep nesting inside its quotes, ended QUAV at its first save,
// and a text that begins with a whole element (an FX template named "<x/>") came back as
// that element alone. A file written earlier, with such a value as an element of its own,
// still reads as before, and the standalone window still finds its audio device.
#include "editor/shell/UiSettings.h"
#include "pages/FxTemplates.h"
#include "project/SettingsFiles.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SettingsFileText.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <gtest/gtest.h>

using namespace quav;

using quav::test::inChild;
using quav::test::setAside;

namespace
{
// The VALUE elements of a settings file as written, by name: whether each holds its value
// as text (the attribute) and no element of its own.
bool allValuesAreText (const juce::File& file)
{
    const auto doc = juce::parseXML (file);
    if (doc == nullptr)
        return false;
    for (const auto* v : doc->getChildIterator())
        if (v->getNumChildElements() != 0 || ! v->hasAttribute ("val"))
            return false;
    return true;
}
} // namespace

TEST (SettingsSaveText, AValueThatParsesWithoutEndDoesNotEndTheSave)
{
    // Each is a plain value to the settings (a template list) that the gate takes: a
    // self-referring entity, escaped as the framework writes a value, and a nesting 100,000
    // deep inside the value's quotes, where the framework's reader takes "<" as it stands.
    // Only a save that parses the value would recurse without end.
    const juce::String entity = "<!DOCTYPE D [<!ENTITY a \"x&a;\">]><D v=\"&a;\"/>";
    const juce::String nested = juce::String::repeatedString ("<a>", 100000);
    const auto withValue = [] (const juce::String& value, const char* skin)
    {
        juce::StringPairArray v;
        v.set (uiKeys::fxUserTemplates, value);
        if (skin != nullptr)
            v.set (uiKeys::skin, skin);
        return v;
    };
    struct Case
    {
        juce::String value, file;
    };
    const Case cases[] = {
        { entity, test::settingsText (withValue (entity, nullptr)) },
        { nested, "<PROPERTIES><VALUE name=\"fxUserTemplates\" val=\"" + nested + "\"/></PROPERTIES>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.substring (0, 40));
        ScopedTempHome home;
        ASSERT_TRUE (uiSettingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (uiSettingsFile().replaceWithText (c.file));
        ASSERT_TRUE (readUiSettings().fxUserTemplates == c.value) << "the gate does not take the value";

        // A change the panel saves at once, in a child: a crash there is not the runner's.
        EXPECT_EQ (inChild ([] { writeUiSetting (uiKeys::skin, 5); }), 0);

        // The value is written as its text, beside the change.
        EXPECT_TRUE (uiSettingsFile().loadFileAsString() == test::settingsText (withValue (c.value, "5")));
        EXPECT_TRUE (allValuesAreText (uiSettingsFile()));
    }

    // And read back as it was.
    ScopedTempHome home;
    ASSERT_TRUE (uiSettingsFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (uiSettingsFile().replaceWithText (cases[0].file));
    EXPECT_EQ (inChild ([] { writeUiSetting (uiKeys::skin, 5); }), 0);
    const auto read = readUiSettings();
    EXPECT_EQ (read.skin, 5);
    EXPECT_EQ (read.fxUserTemplates, entity);
    EXPECT_TRUE (setAside (uiSettingsFile()).isEmpty());
}

TEST (SettingsSaveText, ValuesComeBackAsThePanelsWroteThem)
{
    ScopedTempHome home;

    // An FX template list as the FX page stores it, names that read as XML among them.
    std::vector<fx::FxTemplate> templates (3);
    templates[0].name = "<x/> my kit";
    templates[1].name = "<x/>";
    templates[2].name = "<a>b</a> & \"c\"";
    templates[2].insert1 = 4;
    const auto list = fx::formatFxUserTemplates (templates);
    // Texts the other panels keep, written beside it in one save.
    const juce::String others[] = { "<DEVICESETUP deviceType=\"ALSA\"/>", "  <x/>\n<y/>", "<x/>\r\n<3 DUB|", "&amp;" };
    updateUiSettings (
        [&] (juce::PropertySet& file)
        {
            file.setValue (uiKeys::fxUserTemplates, list);
            file.setValue (uiKeys::xyUserTemplates, others[0]);
            file.setValue (uiKeys::randomDock, others[1]);
            file.setValue (uiKeys::browserFolders, others[2]);
            file.setValue (uiKeys::browserColumns, others[3]);
        });
    EXPECT_TRUE (allValuesAreText (uiSettingsFile()));

    // Read back through the start's own path, the gate included.
    const auto read = readUiSettings();
    EXPECT_EQ (read.fxUserTemplates, list);
    const auto names = fx::parseFxUserTemplates (read.fxUserTemplates);
    ASSERT_EQ (names.size(), templates.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ (names[i].name, templates[i].name);
    EXPECT_EQ (read.xyUserTemplates, others[0]);
    EXPECT_EQ (read.randomDock, others[1]);
    EXPECT_EQ (read.browserFolders, others[2]);
    EXPECT_EQ (read.browserColumns, others[3]);
    EXPECT_TRUE (setAside (uiSettingsFile()).isEmpty());
}

TEST (SettingsSaveText, AValueWrittenAsAnElementStillReadsAndIsSavedAsText)
{
    // The framework's own layout for a value that reads as XML, as earlier builds wrote it.
    ScopedTempHome home;
    const auto file = standaloneSettingsFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP deviceType=\"ALSA\" "
                                       "audioDeviceRate=\"48000\"/></VALUE><VALUE name=\"windowX\" val=\"12\"/>"
                                       "</PROPERTIES>"));
    {
        const auto settings = openStandaloneSettings();
        ASSERT_NE (settings, nullptr);
        const auto setup = settings->getXmlValue ("audioSetup");
        ASSERT_NE (setup, nullptr);
        EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");
        settings->setValue ("windowX", 30);
        EXPECT_TRUE (settings->save());
    }
    EXPECT_TRUE (allValuesAreText (file));
    const auto settings = openStandaloneSettings();
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getValue ("audioSetup"), "<DEVICESETUP deviceType=\"ALSA\" audioDeviceRate=\"48000\"/>");
    EXPECT_EQ (settings->getIntValue ("windowX"), 30);
}

namespace
{
// An audio device type with two devices that never run: the device manager chooses, opens
// and reports them as it does real ones.
class StillDevice final : public juce::AudioIODevice
{
public:
    explicit StillDevice (const juce::String& name)
        : juce::AudioIODevice (name, "QUAV TEST")
    {
    }
    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0, 96000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 128, 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }
    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double rate, int size) override
    {
        active = outputs;
        sampleRate = rate > 0 ? rate : 44100.0;
        bufferSize = size > 0 ? size : 512;
        opened = true;
        return {};
    }
    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return false; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return active; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::BigInteger active;
    double sampleRate = 44100.0;
    int bufferSize = 512;
    bool opened = false;
};

class StillDeviceType final : public juce::AudioIODeviceType
{
public:
    StillDeviceType()
        : juce::AudioIODeviceType ("QUAV TEST")
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : juce::StringArray ("First", "Second");
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        return device == nullptr ? -1 : getDeviceNames (asInput).indexOf (device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& output, const juce::String&) override
    {
        return getDeviceNames (false).contains (output) ? new StillDevice (output) : nullptr;
    }
};

std::unique_ptr<juce::AudioDeviceManager> deviceManager()
{
    auto manager = std::make_unique<juce::AudioDeviceManager>();
    manager->addAudioDeviceType (std::make_unique<StillDeviceType>());
    return manager;
}
} // namespace

TEST (SettingsSaveText, TheStandaloneWindowFindsItsAudioDeviceAgain)
{
    ScopedTempHome home;
    {
        // The window's own steps: it keeps the device manager's state under "audioSetup" and
        // the settings are saved as the program quits.
        const auto chosen = deviceManager();
        ASSERT_TRUE (chosen->initialise (0, 2, nullptr, true).isEmpty());
        auto setup = chosen->getAudioDeviceSetup();
        setup.outputDeviceName = "Second";
        setup.sampleRate = 96000.0;
        setup.bufferSize = 128;
        ASSERT_TRUE (chosen->setAudioDeviceSetup (setup, true).isEmpty());
        const auto settings = openStandaloneSettings();
        ASSERT_NE (settings, nullptr);
        const auto state = chosen->createStateXml();
        ASSERT_NE (state, nullptr);
        settings->setValue ("audioSetup", state.get());
        EXPECT_TRUE (settings->save());
        chosen->closeAudioDevice();
    }
    EXPECT_TRUE (allValuesAreText (standaloneSettingsFile()));

    // The next start: the settings read through the gate, the device set up from what the
    // window reads back as XML.
    const auto settings = openStandaloneSettings();
    ASSERT_NE (settings, nullptr);
    const auto saved = settings->getXmlValue ("audioSetup");
    ASSERT_NE (saved, nullptr);
    const auto restored = deviceManager();
    ASSERT_TRUE (restored->initialise (0, 2, saved.get(), true).isEmpty());
    auto* device = restored->getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getName(), "Second");
    EXPECT_EQ (device->getCurrentSampleRate(), 96000.0);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), 128);
    restored->closeAudioDevice();
}
