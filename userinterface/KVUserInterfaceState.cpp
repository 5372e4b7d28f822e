#include "userinterface/KVUserInterfaceState.h"

namespace korvane::userinterface {

UserInterfaceState* UserInterfaceState::getInstance()
{
    static UserInterfaceState* instance = new UserInterfaceState();
    return instance;
}

} // namespace korvane::userinterface
