#pragma once

#include <atomic>

// The panel's name for the scene the processor holds as lit. It reads and writes the
// processor's value itself, not a copy: a panel built later, a state read back and the
// song moving on all see and leave the same scene lit, with no copy to fall out of step.
class LitScene
{
public:
    explicit LitScene (std::atomic<int>& processorsScene) noexcept
        : scene (processorsScene)
    {
    }
    LitScene (const LitScene&) = delete;
    LitScene& operator= (const LitScene&) = delete;

    operator int() const noexcept { return scene.load(); }
    LitScene& operator= (int newScene) noexcept
    {
        scene.store (newScene);
        return *this;
    }

private:
    std::atomic<int>& scene;
};
