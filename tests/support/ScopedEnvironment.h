#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

// Sets (or unsets) an environment variable for the life of the object and puts the old
// value back afterwards.
struct ScopedEnvironmentVariable
{
    ScopedEnvironmentVariable (const char* n, const std::optional<std::string>& value)
        : name (n)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        set (value);
    }
    ~ScopedEnvironmentVariable() { set (previous); }

    void set (const std::optional<std::string>& value) const
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<std::string> previous;
};

// A fresh, empty home folder and configuration folder (HOME and XDG_CONFIG_HOME point into a
// temporary folder) for as long as the object lives; both are removed afterwards.
struct ScopedTempHome
{
    ScopedTempHome()
    {
        home.createDirectory();
        config.createDirectory();
        homeVariable.emplace ("HOME", home.getFullPathName().toStdString());
        configVariable.emplace ("XDG_CONFIG_HOME", config.getFullPathName().toStdString());
    }
    ~ScopedTempHome()
    {
        configVariable.reset();
        homeVariable.reset();
        root.deleteRecursively();
    }

    juce::TemporaryFile tempRoot;
    juce::File root = tempRoot.getFile();
    juce::File home = root.getChildFile ("home");
    juce::File config = root.getChildFile ("config");
    std::optional<ScopedEnvironmentVariable> homeVariable, configVariable;
};
