#include "platform/FileDialog.h"

namespace quav::platform
{
namespace
{
// The framework's file browser with a name box that keeps what the user typed. In open mode
// the framework sets the box back to the highlighted list entry whenever the box loses the
// keyboard; a click on Open takes the keyboard before Open reads the box, so a typed name
// (or a whole path) gave way to the highlighted file. A click on a list entry still writes
// its name into the box, as before.
class TypedNameBrowser final : public juce::FileBrowserComponent
{
public:
    TypedNameBrowser (int browserFlags, const juce::File& start, const juce::FileFilter* filter)
        : juce::FileBrowserComponent (browserFlags, start, filter, nullptr)
    {
        auto* box = nameBox();
        if (box == nullptr)
            return;
        box->onFocusLost = nullptr;
        // Return with a plain name chooses it already; with a path the framework only opens
        // the path's folder in the list. A path that names a file is chosen as Open chooses
        // it; a folder is still opened in the list.
        box->onReturnKey = [this, frameworkReturn = box->onReturnKey]
        {
            const auto* typed = nameBox();
            const auto file = getSelectedFile (0);
            if (typed != nullptr && typed->getText().containsChar (juce::File::getSeparatorChar()) &&
                ! file.isDirectory() && currentFileIsValid())
                fileDoubleClicked (file);
            else if (frameworkReturn)
                frameworkReturn();
        };
    }

private:
    juce::TextEditor* nameBox() const
    {
        for (auto* child : getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child))
                return box;
        return nullptr;
    }
};
} // namespace

// The framework's dialog around the browser, as the framework's own chooser builds it.
struct FileDialog::FrameworkDialog
{
    FrameworkDialog (const juce::String& title, const juce::File& start, const juce::String& patterns, int flags)
        : filter ((flags & juce::FileBrowserComponent::canSelectFiles) != 0 ? patterns : juce::String(),
                  (flags & juce::FileBrowserComponent::canSelectDirectories) != 0 ? "*" : juce::String(), {})
        , browser (flags, start, &filter)
        , box (title, {}, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0,
               browser.findColour (juce::AlertWindow::backgroundColourId))
    {
    }

    juce::WildcardFileFilter filter;
    TypedNameBrowser browser;
    juce::FileChooserDialogBox box;
};

FileDialog::FileDialog (const juce::String& t, const juce::File& s, const juce::String& p, int f)
    : title (t)
    , patterns (p.containsNonWhitespaceChars() ? p : juce::String ("*"))
    , start (s)
    , flags (f)
{
}

FileDialog::~FileDialog()
{
    if (frameworkDialog != nullptr)
        frameworkDialog->box.exitModalState (0);
}

bool FileDialog::usesDesktopDialog()
{
    return juce::FileChooser::isPlatformDialogAvailable();
}

void FileDialog::launch (Done done, juce::Component* panel)
{
    onDone = std::move (done);
    keysReturn = KeysReturn (panel);
    if (usesDesktopDialog())
    {
        desktopDialog = std::make_unique<juce::FileChooser> (title, start, patterns);
        desktopDialog->launchAsync (flags, [this] (const juce::FileChooser& chooser) { finish (chooser.getResult()); });
        return;
    }

    frameworkDialog = std::make_shared<FrameworkDialog> (title, start, patterns, flags);
    frameworkDialog->box.centreWithDefaultSize (nullptr);
    const std::weak_ptr<FrameworkDialog> opened = frameworkDialog;
    frameworkDialog->box.enterModalState (true,
                                          juce::ModalCallbackFunction::create (
                                              [this, opened] (int result)
                                              {
                                                  // Expired when this object went first, closing the dialog unanswered.
                                                  auto dialog = opened.lock();
                                                  if (dialog == nullptr)
                                                      return;
                                                  juce::File chosen;
                                                  if (result != 0 && dialog->browser.getNumSelectedFiles() > 0)
                                                      chosen = dialog->browser.getSelectedFile (0);
                                                  // The dialog's window goes before the keyboard is handed back.
                                                  frameworkDialog.reset();
                                                  dialog.reset();
                                                  finish (chosen);
                                              }),
                                          false);
}

void FileDialog::finish (const juce::File& chosen)
{
    // The answer may open the next dialog in this one's place and delete this object.
    auto done = std::move (onDone);
    onDone = nullptr;
    keysReturn.giveBack();
    if (done)
        done (chosen);
}
} // namespace quav::platform
