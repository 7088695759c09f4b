#error "<SDL2/SDL_gamecontroller.h> is private to the desktop layer (Framework/Code/Desktop) and the Linux dialogs"
