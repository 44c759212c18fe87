// A file that reaches a front end from beside itself: the check must report it.
#include "desktop/Window.h"
#include "platform/Node.h"
