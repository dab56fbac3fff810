// Guards the question a save asks after its dialog: a save that gave the chosen name the
// extension of its kind wrote over an existing file that no dialog had warned about. The
// rule decides without any dialog, so the desktop's dialog, which no test can drive, gets the
// same answer as the framework's: a question exactly when another, existing file is written,
// and a write only after REPLACE.
#include "project/ReplaceQuestion.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quav;

TEST (ReplaceQuestion, AskedExactlyWhenAnotherExistingFileIsWritten)
{
    test::TempFolder folder;
    ASSERT_TRUE (folder.file ("beatC.quavproj").replaceWithText ("work"));
    ASSERT_TRUE (folder.file ("folder.quavproj").createDirectory());
    ASSERT_EQ (::symlink ("beatC.quavproj", folder.file ("linked.quavproj").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("gone.quavproj", folder.file ("dangling.quavproj").getFullPathName().toRawUTF8()), 0);
    const struct
    {
        const char* chosen;
        const char* written;
        bool asked;
    } cases[] = {
        { "beatC", "beatC.quavproj", true },           // the extension added
        { "beatC.v2", "beatC.quavproj", true },        // the extension swapped
        { "linked.wav", "linked.quavproj", true },     // a link to a project is that project
        { "beatC.quavproj", "beatC.quavproj", false }, // the dialog warned about it
        { "beatD", "beatD.quavproj", false },          // nothing to replace
        { "folder", "folder.quavproj", false },        // the write fails and says why
        { "dangling", "dangling.quavproj", false },    // the write makes the file
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chosen);
        const auto chosen = folder.file (c.chosen), written = folder.file (c.written);
        EXPECT_EQ (project::replacesUnaskedFile (chosen, written), c.asked);

        for (const int answer : { 0, 1 })
        {
            int questions = 0, writes = 0;
            project::writeAfterAsking (
                chosen, written,
                [&] (const project::QuestionBox& box, project::QuestionDone done)
                {
                    ++questions;
                    EXPECT_EQ (box.message, written.getFileName() + " already exists. Replace it?");
                    EXPECT_EQ (writes, 0) << "written before the answer";
                    done (answer, {});
                },
                [&] { ++writes; });
            EXPECT_EQ (questions, c.asked ? 1 : 0);
            EXPECT_EQ (writes, ! c.asked || answer == 1 ? 1 : 0) << "answer " << answer;
        }
    }
}
