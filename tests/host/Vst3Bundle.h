/*
 * Loads a plug-in bundle with dlopen and drives it from module entry to module exit inside one
 * object's lifetime. The LoadedBundle constructor goes from the factory to the component, from the
 * component to its controller, and then connects the two; the destructor undoes this in reverse
 * dependency order. Both halves are initialized with the same HostApplication, a member of the
 * bundle object, so it is still there when they are terminated. A failure on the way up ends the
 * process through cannotLoad, so a LoadedBundle that exists is complete.
 */
#pragma once

// What the hosts that drive the bundle through the VST3 interfaces alone share: the bundle
// loaded, its component and controller made and connected as every host does, and let go of
// in the host's order. The test's own translation unit defines the interfaces' ids
// (DEF_CLASS_IID) for IComponent, IEditController, IConnectionPoint and IHostApplication.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quav::vst3host
{
namespace sb = Steinberg;

[[noreturn]] inline void cannotLoad (const std::string& why)
{
    // The flush matters because _Exit runs no destructors or atexit handlers and may drop buffered
    // output.
    std::printf ("  FAIL  %s\n", why.c_str());
    std::fflush (stdout);
    std::_Exit (1);
}

// Gives null for a null object or an unsupported interface. A non-null result carries the
// reference queryInterface added, which the caller must release.
template <typename Interface> Interface* queryFrom (sb::FUnknown* object)
{
    void* found = nullptr;
    if (object == nullptr || object->queryInterface (Interface::iid, &found) != sb::kResultOk)
        return nullptr;
    return static_cast<Interface*> (found);
}

// The host application object, which the host owns: reference counts stay at one.
class HostApplication final : public sb::Vst::IHostApplication
{
public:
    // Only the pointer is kept, so the string must outlive this object.
    explicit HostApplication (const char* hostName) : name (hostName) {}

    sb::tresult PLUGIN_API queryInterface (const sb::TUID wanted, void** obj) override
    {
        if (sb::FUnknownPrivate::iidEqual (wanted, sb::Vst::IHostApplication::iid) ||
            sb::FUnknownPrivate::iidEqual (wanted, sb::FUnknown::iid))
        {
            *obj = this;
            return sb::kResultOk;
        }
        *obj = nullptr;
        return sb::kNoInterface;
    }
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }

    sb::tresult PLUGIN_API getName (sb::Vst::String128 text) override
    {
        // String128 holds 128 units, so the copy stops at 127 to leave room for the terminator: a
        // name of 200 characters is cut to indices 0 to 126, with the zero at 127.
        size_t i = 0;
        for (; name[i] != 0 && i < 127; ++i)
            text[i] = static_cast<sb::char16> (name[i]);
        text[i] = 0;
        return sb::kResultOk;
    }
    // This host makes no objects for the plug-in; a request gets null and kResultFalse.
    sb::tresult PLUGIN_API createInstance (sb::TUID, sb::TUID, void** obj) override
    {
        *obj = nullptr;
        return sb::kResultFalse;
    }

private:
    const char* name;
};

struct LoadedBundle
{
    LoadedBundle (const char* path, const char* hostName) : hostApplication (hostName)
    {
        // RTLD_NOW makes an unresolved symbol fail here rather than at a later call, and
        // RTLD_LOCAL keeps the bundle's symbols out of global lookup.
        library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            cannotLoad (std::string ("cannot load the bundle: ") + dlerror());
        using ModuleEntryFunction = bool (*) (void*);
        using FactoryFunction = sb::IPluginFactory* (*)();
        auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (dlsym (library, "ModuleEntry"));
        moduleExit = reinterpret_cast<ModuleExitFunction> (dlsym (library, "ModuleExit"));
        auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));
        // The order of the tests counts: moduleEntry is called only once the three symbols are
        // known to exist.
        if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr || ! moduleEntry (library))
            cannotLoad ("the bundle has no VST3 module entry");

        factory = getFactory();
        sb::TUID componentId {};
        bool found = false;
        // Takes the first class of the category. A null factory skips the loop and ends in the
        // same failure as a list without a match.
        for (sb::int32 i = 0; factory != nullptr && i < factory->countClasses() && ! found; ++i)
        {
            sb::PClassInfo info;
            if (factory->getClassInfo (i, &info) == sb::kResultOk &&
                std::strcmp (info.category, "Audio Module Class") == 0)
            {
                std::memcpy (componentId, info.cid, sizeof (sb::TUID));
                found = true;
            }
        }
        if (! found)
            cannotLoad ("the bundle's factory lists no audio module");

        factory->createInstance (componentId, sb::Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        if (component == nullptr || component->initialize (&hostApplication) != sb::kResultOk)
            cannotLoad ("the component cannot be made");
        // The controller is a class of its own, named by the component. If either call fails,
        // controller stays null and the next test catches it.
        sb::TUID controllerId {};
        if (component->getControllerClassId (controllerId) == sb::kResultOk)
            factory->createInstance (controllerId, sb::Vst::IEditController::iid,
                                     reinterpret_cast<void**> (&controller));
        if (controller == nullptr || controller->initialize (&hostApplication) != sb::kResultOk)
            cannotLoad ("the edit controller cannot be made");
        componentPoint = queryFrom<sb::Vst::IConnectionPoint> (component);
        controllerPoint = queryFrom<sb::Vst::IConnectionPoint> (controller);
        if (componentPoint == nullptr || controllerPoint == nullptr)
            cannotLoad ("component and controller have no connection points");
        controllerPoint->connect (componentPoint);
        componentPoint->connect (controllerPoint);
    }

    // The pointers need no null checks, since the constructor returns only with them set.
    // Disconnecting comes first, while both ends are alive, and each half is terminated before its
    // last release here. moduleExit comes last because the objects' code belongs to the module.
    ~LoadedBundle()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
        controller->terminate();
        controller->release();
        component->terminate();
        component->release();
        factory->release();
        moduleExit();
    }

    // A copy would release the same references and call moduleExit a second time.
    LoadedBundle (const LoadedBundle&) = delete;
    LoadedBundle& operator= (const LoadedBundle&) = delete;

    using ModuleExitFunction = bool (*)();
    void* library = nullptr;
    ModuleExitFunction moduleExit = nullptr;
    HostApplication hostApplication;
    sb::IPluginFactory* factory = nullptr;
    sb::Vst::IComponent* component = nullptr;
    sb::Vst::IEditController* controller = nullptr;
    sb::Vst::IConnectionPoint* componentPoint = nullptr;
    sb::Vst::IConnectionPoint* controllerPoint = nullptr;
};
} // namespace quav::vst3host
