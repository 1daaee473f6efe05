/*
 * Maps type names to the creators of HUD pieces. The first getInstance call runs the register
 * functions, whose creators call getInstance again and enter themselves through registerSubWindow;
 * later a creator is looked up by name.
 */
#include "ui/CombatSubWindow.h"

namespace ui
{

CombatSubWindowFactory *CombatSubWindowFactory::getInstance()
{
    static CombatSubWindowFactory factory;
    static bool registering = false;
    static bool registered = false;
    // The creators call back in here while they register: the guard keeps
    // that from starting the registration again.
    if (!registered && !registering)
    {
        registering = true;
        registerAmmoWindows();
        registerElaborateHintMessageWindow();
        registerFlashlightWindow();
        registerHealthWindows();
        registerTargetDisplayWindow();
        registerUnitHealthBarWindow();
        registerUpgradeAvailableWindow();
        registerWeaponWindows();
        registerItemWindow();
        registered = true;
        registering = false;
    }
    return &factory;
}

void CombatSubWindowFactory::registerSubWindow(const char *name, ICombatSubWindowCreator *creator)
{
    if (name == nullptr || creator == nullptr)
        return;
    // emplace leaves an existing entry untouched, which is what makes the first creator win. The
    // map holds plain pointers and deletes none of them.
    creators.emplace(name, creator);
}

ICombatSubWindowCreator *CombatSubWindowFactory::getCreator(const std::string &name) const
{
    auto found = creators.find(name);
    return found != creators.end() ? found->second : nullptr;
}

} // namespace ui
