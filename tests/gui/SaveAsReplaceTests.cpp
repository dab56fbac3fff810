// Guards Save Project As against replacing a project nobody was asked about: the dialog warns
// about the file its name box names, but the save gives the name the project extension, so
// with beatC.quavproj in the folder, typing beatC or beatC.v2 wrote over beatC.quavproj
// without a word, while typing beatC.quavproj asked. The file that will be written is asked
// about, once, whichever dialog chose the name; CANCEL leaves its bytes and writes nothing.
#include "tests/gui/DialogTestSupport.h"

using namespace quav::test;

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}
} // namespace

TEST_F (StandaloneDialogs, SaveAsAsksAboutTheFileItWrites)
{
    const struct
    {
        const char* what;
        const char* existing;
        const char* typed;
        const char* written;
        const char* question; // the alert's title; nullptr: no question
        const char* cancelKey;
        const char* replaceKey;
    } cases[] = {
        { "a name without the extension", "beatC.quavproj", "beatC", "beatC.quavproj", "REPLACE FILE", "CANCEL",
          "REPLACE" },
        { "a name with another extension", "beatC.quavproj", "beatC.v2", "beatC.quavproj", "REPLACE FILE", "CANCEL",
          "REPLACE" },
        // The name box names the file itself: the dialog's own warning is the one question.
        { "the file's own name, its extension in capitals", "beatC.QUAVPROJ", "beatC.QUAVPROJ", "beatC.QUAVPROJ",
          "File already exists", "Cancel", "Overwrite" },
        { "a name whose project does not exist yet", "beatC.quavproj", "beatD", "beatD.quavproj", nullptr, nullptr,
          nullptr },
    };
    processor->sequenceLength[0].store (9);
    const auto work = blobOf (*processor);
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto place = folder.file ("case " + juce::String (++n));
        ASSERT_TRUE (place.createDirectory());
        const auto existing = writeState (place.getChildFile (c.existing), 5);
        const auto written = place.getChildFile (c.written);
        const auto oldBytes = bytesOf (existing);
        openProjectsIn (place);

        // The typed name, saved; the question that comes, answered with `key`.
        const auto saveAs = [&] (const char* key)
        {
            ASSERT_TRUE (pickFromMenu ("Save Project As..."));
            auto dialog = FrameworkFileDialog::find();
            ASSERT_NE (dialog, nullptr);
            dialog->typeName (c.typed);
            ASSERT_TRUE (dialog->clickKey ("Save"));
            if (key != nullptr)
            {
                auto* alert = frontAlertWindow();
                ASSERT_NE (alert, nullptr) << "no question before " << c.written << " was replaced";
                EXPECT_EQ (alert->getName(), c.question);
                ASSERT_TRUE (clickAlertKey (*alert, key));
            }
            // The dialog's own warning, cancelled, leaves the dialog open once the answer ran.
            ASSERT_TRUE (postedMessagesRan());
            if (FrameworkFileDialog::isOpen())
                if (auto open = FrameworkFileDialog::find())
                    open->clickKey ("Cancel");
            ASSERT_TRUE (FrameworkFileDialog::waitUntilClosed());
            ASSERT_TRUE (postedMessagesRan());
            EXPECT_EQ (frontAlertWindow (0), nullptr) << "a second question";
        };

        if (c.question != nullptr)
        {
            saveAs (c.cancelKey);
            EXPECT_EQ (bytesOf (existing), oldBytes) << "CANCEL changed the file";
            EXPECT_EQ (namesIn (place), juce::StringArray (c.existing)) << "CANCEL wrote a file";
            EXPECT_TRUE (editor->projectPath.isEmpty());
        }

        saveAs (c.replaceKey);
        EXPECT_EQ (bytesOf (written), work) << "the work was not saved";
        EXPECT_EQ (editor->projectPath, written.getFullPathName());
        EXPECT_EQ (editor->statusLabel.getText(),
                   "PROJECT  |  " + written.getFileNameWithoutExtension() + "  |  SAVED");
        if (written != existing)
        {
            EXPECT_EQ (bytesOf (existing), oldBytes);
        }
        editor->setCurrentProject ({});
    }
}

// What either dialog hands over, the desktop's included: the save asks through the panel's
// own question box about the file it writes, and only then.
TEST (EditorSaveAsReplace, TheAnswerOfEitherDialogIsAskedAboutTheFileWritten)
{
    TempFolder folder;
    const auto beatC = writeState (folder.file ("beatC.quavproj"), 5);
    const auto oldBytes = bytesOf (beatC);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.sequenceLength[0].store (9);
    const auto work = blobOf (p);

    std::vector<quav::project::QuestionBox> asked;
    quav::project::QuestionDone answer;
    e.questionHook = [&] (const quav::project::QuestionBox& box, quav::project::QuestionDone done)
    {
        asked.push_back (box);
        answer = std::move (done);
    };

    for (const auto* typed : { "beatC", "beatC.v2" })
    {
        SCOPED_TRACE (typed);
        for (const int reply : { 0, 1 })
        {
            asked.clear();
            ASSERT_TRUE (beatC.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
            e.setCurrentProject ({});
            e.finishSaveAs (folder.file (typed));
            ASSERT_EQ (asked.size(), 1u) << "no question before beatC.quavproj was replaced";
            EXPECT_EQ (asked[0].title, "REPLACE FILE");
            EXPECT_EQ (asked[0].message, "beatC.quavproj already exists. Replace it?");
            ASSERT_EQ (asked[0].buttons.size(), 2u);
            EXPECT_EQ (asked[0].buttons[0].caption, "REPLACE");
            EXPECT_EQ (asked[0].buttons[0].result, 1);
            EXPECT_EQ (asked[0].buttons[1].caption, "CANCEL");
            EXPECT_EQ (bytesOf (beatC), oldBytes) << "written before the answer";
            answer (reply, {});
            EXPECT_EQ (bytesOf (beatC), reply == 1 ? work : oldBytes);
            EXPECT_EQ (e.projectPath, reply == 1 ? beatC.getFullPathName() : juce::String());
            EXPECT_EQ (namesIn (folder.path()), juce::StringArray ("beatC.quavproj"));
        }
    }

    // The dialog asked about the very file, or there is none to replace: no question.
    asked.clear();
    e.finishSaveAs (beatC);
    e.finishSaveAs (folder.file ("beatD"));
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (bytesOf (folder.file ("beatD.quavproj")), work);
}
