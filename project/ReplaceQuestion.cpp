/*
 * Lets a save go ahead at once or holds it back until the replace question is answered.
 */
#include "project/ReplaceQuestion.h"

namespace quav::project
{
bool replacesUnaskedFile (const juce::File& chosen, const juce::File& written)
{
    // When both names are equal the dialog has already asked, so an existing file does not raise a
    // second question.
    return written != chosen && written.existsAsFile();
}

QuestionBox replaceFileQuestion (const juce::File& file)
{
    QuestionBox box;
    box.title = "REPLACE FILE";
    box.message = file.getFileName() + " already exists. Replace it?";
    box.buttons = { { "REPLACE", 1, juce::KeyPress (juce::KeyPress::returnKey) },
                    { "CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey) } };
    return box;
}

void writeAfterAsking (const juce::File& chosen, const juce::File& written, const QuestionHook& ask,
                       std::function<void()> write)
{
    if (! replacesUnaskedFile (chosen, written))
    {
        if (write)
            write();
        return;
    }
    // Without a way to ask, nothing is replaced unasked.
    if (! ask)
        return;
    // The callback takes ownership of write, so it stays valid if the answer comes after this
    // function has returned.
    ask (replaceFileQuestion (written),
         [write = std::move (write)] (int answer, const juce::String&)
         {
             if (answer == 1 && write)
                 write();
         });
}
} // namespace quav::project
