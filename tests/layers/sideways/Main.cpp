// Directly in the checked folder: its own folder is the root, so this is written from the root.
#include "platform/desktop/Window.h"
