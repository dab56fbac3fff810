#pragma once

// A main-menu choice runs once the panel has painted over the closed menu (MainMenuBuild.cpp);
// until then a see-through child of the panel with this component id holds it. Tests that
// choose from the real menu wait for that child to go.
namespace quav::mainmenu
{
inline constexpr const char* kChoiceWaitId = "quavMenuChoiceWait";
} // namespace quav::mainmenu
