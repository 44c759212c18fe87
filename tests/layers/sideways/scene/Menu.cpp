// A file that climbs out of its folder: the check must report it.
#include "scene/Menu.h"

#include "../platform/desktop/Window.h"
